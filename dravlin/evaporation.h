// Potential evaporation from net radiation with its daily cycle: the hourly
// rate follows u + v*cos(hour angle), the daily sum is its integral over the
// hours in which it is positive.
#pragma once

namespace dravlin {

struct PotentialEvaporation {
  float pet;  // daily potential evaporation, mm
  float uv;   // mean of the hourly rate, mm/h
  float vv;   // amplitude of its daily cycle, mm/h
};

// One day's potential evaporation from the irradiance outside the atmosphere
// s0 (W/m2), cosine and sine of the declination, latitude (degrees), mean
// temperature (degC), relative sunshine (fraction) and surface albedo.
PotentialEvaporation PETUV(float s0, float cos_delta, float sin_delta, float latitude,
                           float temp, float fsun, float albedo);

// Integral over 24 hours of max(0, u + v*cos(w)), w the hour angle; hours
// times the unit of u.
float COSLIN(float u, float v);

}  // namespace dravlin
