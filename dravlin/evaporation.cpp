// Potential evaporation as the equilibrium evaporation of the net radiation,
// slope/(slope + gamma) * Rn / lambda, hour by hour: the net radiation follows
// a cosine of the hour angle over the day, and only hours with a positive
// rate evaporate.
#include "evaporation.h"

#include <cmath>

#include "constants.h"
#include "flib/interp.h"

namespace dravlin {

namespace {

constexpr float kSecondsPerHour = 3600.0f;

// Temperature range (degC) over which the psychrometric constant and the
// latent heat of vaporisation change linearly.
constexpr float kRampLow = -5.0f;
constexpr float kRampHigh = 45.0f;
constexpr float kGammaLow = 64.6f, kGammaHigh = 67.8f;    // Pa/K
constexpr float kLatentLow = 2.513f, kLatentHigh = 2.394f; // MJ/kg
constexpr float kJoulePerMega = 1.0e6f;

// Slope of the saturation vapour pressure curve (Magnus form), Pa/K.
constexpr float kMagnusB = 17.269f;     // -
constexpr float kMagnusC = 237.3f;      // degC
constexpr float kMagnusSlope = 2502936.0f;  // Pa*K: 610.78 Pa * 17.269 * 237.3 K

// Net long-wave loss, W/m2, from relative sunshine (the absorbed short-wave
// radiation follows the Angstrom relation of constants.h).
constexpr float kLongA = 0.2f, kLongB = 0.8f;
constexpr float kLongOffset = 107.0f;   // W/m2 loss at 0 degC under a clear sky

}  // namespace

PotentialEvaporation PETUV(float s0, float cos_delta, float sin_delta, float latitude,
                           float temp, float fsun, float albedo) {
  const float gamma = flib::LINRAMP(temp, kRampLow, kRampHigh, kGammaLow, kGammaHigh);
  const float lambda = flib::LINRAMP(temp, kRampLow, kRampHigh, kLatentLow, kLatentHigh) * kJoulePerMega;
  const float h = temp + kMagnusC;
  const float slope = kMagnusSlope * std::exp(kMagnusB * temp / h) / (h * h);
  // mm of water per hour per W/m2 of net radiation
  const float c = kSecondsPerHour * slope / (slope + gamma) / lambda;

  const float shortwave = (1.0f - albedo) * (kAngstromB * fsun + kAngstromA) * s0;
  const float longwave = (kLongB * fsun + kLongA) * (kLongOffset - temp);

  const float phi = latitude * kDegToRadF;
  const float sin_phi = std::sin(phi);
  const float cos_phi = std::sqrt(1.0f - sin_phi * sin_phi);

  PotentialEvaporation e;
  e.uv = c * (shortwave * sin_phi * sin_delta - longwave);
  e.vv = c * shortwave * cos_phi * cos_delta;
  e.pet = COSLIN(e.uv, e.vv);
  return e;
}

float COSLIN(float u, float v) {
  // Positive all day or never.
  if (std::abs(u) >= v) return u >= 0.0f ? 24.0f * u : 0.0f;
  // Positive for |w| < arccos(-u/v): integrate u + v*cos(w) over that range.
  const float k = u / v;
  return 2.0f * v * (k * std::acos(-k) + std::sqrt(1.0f - k * k)) / kHourAngleRate;
}

}  // namespace dravlin
