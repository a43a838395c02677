// Physical and angular constants of the engine's radiation and evaporation
// formulas, with their units. The values are the 32-bit (or, where a step is
// evaluated in double, 64-bit) numbers the formulas were calibrated with; each
// is written here once, so that the solar routines and the evaporation agree.
#pragma once

namespace dravlin {

// pi rounded to a 32-bit float, and twice that value (as rounded).
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// Degree to radian. The solar geometry forms it in double from the float pi;
// the hourly evaporation uses the rounded float.
inline constexpr double kDegToRad = static_cast<double>(kPi) / 180.0;  // rad per degree
inline constexpr float kDegToRadF = 0.017453293f;                      // rad per degree

// The earth turns through 15 degrees an hour: pi/12 rad per hour of hour
// angle, as a float and as the same decimal in double; and its inverse in
// double, hours per rad.
inline constexpr float kHourAngleRate = 0.2617994f;  // rad/h
inline constexpr double kHourAngleRateD = 0.2617994;  // rad/h
inline constexpr double kRadToHours = 12.0 / static_cast<double>(kPi);  // h/rad

// Angstrom relation between relative sunshine n/N and the share of the
// extraterrestrial radiation reaching the ground: a + b*n/N (a on a fully
// overcast day, a + b under a clear sky).
inline constexpr float kAngstromA = 0.25f;  // -
inline constexpr float kAngstromB = 0.5f;   // - per unit of relative sunshine

// Energy: 1 Wh = 3.6 kJ.
inline constexpr float kKjPerWh = 3.6f;  // kJ/Wh

}  // namespace dravlin
