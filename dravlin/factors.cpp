// Rate modifiers of soil organic matter turnover. Mineralisation and
// nitrification follow the temperature factor times a wetness and a drought
// factor; denitrification needs the wet side instead (1 - wetness factor).
// The monthly RothC factor combines its temperature curve with a moisture
// term between the wilting point and the -1 bar content.
#include "factors.h"

#include <algorithm>
#include <cmath>

namespace dravlin {

namespace {

constexpr float kColdLimit = -15.0f;      // degC: no biological activity at or below
// Temperature response exp(3.36*((T-40)/(T+31.79) + 0.71787506)), 1 at 10 degC.
constexpr float kTempScale = 3.36f;
constexpr float kTempHigh = 40.0f;        // degC
constexpr float kTempShift = 31.79f;      // degC
constexpr float kTempNorm = 0.71787506f;  // -(10-40)/(10+31.79): sets the factor to 1 at 10 degC
// Wetness: above 62 % of saturation the factor falls with a power law.
constexpr float kWetStart = 0.62f;
constexpr float kWetScale = 2.6315789f;   // 1/(1 - 0.62)
constexpr float kWetPower = 1.74f;
// RothC temperature curve a = 47.9/(1 + exp(106/(T + 18.3))).
constexpr float kRothMax = 47.9f;
constexpr float kRothCurve = 106.0f;      // degC
constexpr float kRothShift = 18.3f;       // degC
constexpr float kRothDryMin = 0.2f;       // moisture factor at the wilting point
constexpr float kRothDryRange = 0.8f;

}  // namespace

float F_MITEMP(float temp) {
  if (temp <= kColdLimit) return 0.0f;
  return std::exp(kTempScale * ((temp - kTempHigh) / (temp + kTempShift) + kTempNorm));
}

float F_MIWET(float theta_sat, float theta) {
  const float x = theta / theta_sat - kWetStart;
  if (x <= 0.0f) return 1.0f;
  return 1.0f - std::pow(kWetScale * x, kWetPower);
}

float F_MIDR(float theta_wp, float theta_fc, float theta) {
  float f = 2.0f * (theta - theta_wp) / (theta_fc - theta_wp);
  // Limited to 0..1; a field capacity equal to the wilting point (0/0) makes
  // the soil count as moist at the wilting point.
  if (f < 0.0f) f = 0.0f;
  if (!(f <= 1.0f)) f = 1.0f;
  return f;
}

float F_MIROTH(float theta_1bar, float theta_wp, float temp, float theta) {
  if (temp <= kColdLimit) return 0.0f;
  const float a = kRothMax / (1.0f + std::exp(kRothCurve / (temp + kRothShift)));
  const float b = std::min(1.0f, kRothDryMin + kRothDryRange * std::max(0.0f, theta - theta_wp) /
                                                   (theta_1bar - theta_wp));
  return a * b;
}

}  // namespace dravlin
