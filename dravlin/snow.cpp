// Degree-day snow model: precipitation is snow below -2.8 degC, rain above
// 1.8 degC and a linear mix in between; the store melts at 1.95 mm per degree
// above -0.3 degC and day. Snow that falls on a day can melt on the same day.
#include "snow.h"

namespace dravlin {

namespace {

constexpr float kAllSnowBelow = -2.8f;   // degC: at or below, all precipitation is snow
constexpr float kAllRainAbove = 1.8f;    // degC: at or above, all precipitation is rain
constexpr float kMixRange = 4.6f;        // degC: width of the rain-snow mix
constexpr float kMeltThreshold = -0.3f;  // degC: melt starts above it
constexpr float kDegreeDayFactor = 1.95f;  // mm water per degC and day

}  // namespace

void SNOWAM(float prec, float temp, float& snow, float& water_input) {
  float snowfall = 0.0f;
  if (temp <= kAllSnowBelow) {
    snowfall = prec;
  } else if (temp < kAllRainAbove) {
    snowfall = prec * (kAllRainAbove - temp) / kMixRange;
  }
  snow = snow + snowfall;
  water_input = prec - snowfall;  // rain
  if (temp > kMeltThreshold) {
    float melt = kDegreeDayFactor * (temp - kMeltThreshold);
    if (melt > snow) melt = snow;
    snow = snow - melt;
    water_input = water_input + melt;
  }
}

float FALBEDO(float snow_albedo, float albedo, float snow) {
  if (snow > kFullSnowCover) return snow_albedo;
  if (snow > 0.0f) {
    const float cover = snow / kFullSnowCover;
    return cover * snow_albedo + (1.0f - cover) * albedo;
  }
  return albedo;
}

}  // namespace dravlin
