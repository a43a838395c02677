// Solar geometry and radiation. Everything is evaluated in 32-bit floats in
// the order of the formulas; the few steps that need double precision (the
// day angle, the tangent of the latitude, the conversion of hour angles into
// hours) say so.
#include "solar.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "constants.h"

namespace dravlin {

namespace {

constexpr float kSolarConstant = 1365.4f;  // W/m2 at the mean sun-earth distance
constexpr float kParPerWatt = 1.98f;       // umol photons/s of PAR per W of global radiation

// Day angle 2*pi*(d-1)/365, formed in double and rounded to a float. A day
// number outside 1..365 is the day of the year it falls on.
float day_angle(int d) {
  const int day = day_of_year(d);
  return static_cast<float>(static_cast<double>(kTwoPi) * static_cast<double>(day - 1) / static_cast<double>(kDaysPerYear));
}

std::size_t series_length(int ny) { return static_cast<std::size_t>(kDaysPerYear) * static_cast<std::size_t>(ny); }

void require(std::span<const float> s, std::size_t n, const char* what) {
  if (s.size() < n) throw std::length_error(what);
}

bool at_pole(float latitude) { return latitude >= 90.0f || latitude <= -90.0f; }

}  // namespace

float SOLCONST(int d) noexcept {
  const float a = day_angle(d);
  const float a2 = a + a;
  float s = 0.034221f * std::cos(a);
  s = s + 1.00011f;
  s = s + 0.00128f * std::sin(a);
  s = s + 0.000719f * std::cos(a2);
  s = s + 0.000077f * std::sin(a2);
  return kSolarConstant * s;
}

float DECLINAT(int d) noexcept {
  const float a = day_angle(d);
  const float a2 = a + a;
  const float a3 = a2 + a;
  float delta = 0.006918f - 0.399912f * std::cos(a);
  delta = delta + 0.070257f * std::sin(a);
  delta = delta - 0.006758f * std::cos(a2);
  delta = delta + 0.000907f * std::sin(a2);
  delta = delta - 0.002697f * std::cos(a3);
  delta = delta + 0.00148f * std::sin(a3);
  return delta;
}

namespace {

// Cosine of the sunset hour angle, -tan(latitude)*tan(declination); below -1
// the sun does not set, above 1 it does not rise.
float cos_sunset_angle(float latitude, float delta) {
  const double tan_phi = std::tan(static_cast<double>(latitude) * kDegToRad);
  const float tan_delta = std::tan(delta);
  return static_cast<float>(-(tan_phi * static_cast<double>(tan_delta)));
}

}  // namespace

float SUNDOWN(float latitude, int d) noexcept {
  const float delta = DECLINAT(d);
  if (at_pole(latitude)) {
    // At the pole the sun circles the horizon: up all day while the
    // declination is on the pole's side of the equator, down otherwise.
    return (latitude > 0.0f) == (delta > 0.0f) && delta != 0.0f ? 12.0f : 0.0f;
  }
  const float c = cos_sunset_angle(latitude, delta);
  if (c < -1.0f) return 12.0f;
  if (c > 1.0f) return 0.0f;
  return static_cast<float>(kRadToHours * static_cast<double>(std::acos(c)));
}

void TOPENE(float latitude, std::span<float, kDaysPerYear> etopd) noexcept {
  const float phi = static_cast<float>(static_cast<double>(latitude) * kDegToRad);
  const float sin_phi = std::sin(phi);
  const float cos_phi = std::cos(phi);
  for (float& e : etopd) e = 0.0f;
  for (int d = 1; d <= kDaysPerYear; ++d) {
    const float h = SUNDOWN(latitude, d);
    if (h > 0.0f) {
      const float delta = DECLINAT(d);
      // Integral over the daylight hours of S0 times the cosine of the
      // zenith angle, symmetric about solar noon.
      const float vertical = sin_phi * std::sin(delta) * h;
      const float diurnal = cos_phi * std::cos(delta) * std::sin(kHourAngleRate * h) / kHourAngleRate;
      etopd[d - 1] = SOLCONST(d) * 2.0f * (vertical + diurnal);
    }
  }
}

void GRNDENE(float latitude, int ny, std::span<const float> psund, std::span<float> ened) {
  if (ny <= 0) return;
  const std::size_t n = series_length(ny);
  require(psund, n, "GRNDENE: sunshine series shorter than 365*ny");
  require(ened, n, "GRNDENE: radiation series shorter than 365*ny");
  float clearskyv[kDaysPerYear];
  TOPENE(latitude, clearskyv);
  std::size_t k = 0;
  for (int y = 0; y < ny; ++y) {
    for (int d = 0; d < kDaysPerYear; ++d, ++k) {
      const float wh = (kAngstromB * (0.01f * psund[k]) + kAngstromA) * clearskyv[d];
      ened[k] = wh * kKjPerWh;
    }
  }
}

void GRNDSUN(float latitude, int ny, std::span<const float> ened, std::span<float> psund) {
  if (ny <= 0) return;
  const std::size_t n = series_length(ny);
  require(ened, n, "GRNDSUN: radiation series shorter than 365*ny");
  require(psund, n, "GRNDSUN: sunshine series shorter than 365*ny");
  float clearskyv[kDaysPerYear];
  TOPENE(latitude, clearskyv);
  std::size_t k = 0;
  for (int y = 0; y < ny; ++y) {
    for (int d = 0; d < kDaysPerYear; ++d, ++k) {
      float r = ened[k] / kKjPerWh / clearskyv[d];
      // Clamp to the Angstrom range; a ratio that is not a number (no
      // extraterrestrial radiation on the day) counts as full sunshine.
      constexpr float kOvercast = kAngstromA, kClear = kAngstromA + kAngstromB;  // 0.25, 0.75
      if (r < kOvercast) r = kOvercast;
      if (!(r <= kClear)) r = kClear;
      psund[k] = 100.0f * (r - kAngstromA) * 2.0f;
    }
  }
}

void TOPPAR(float latitude, int ny, std::span<const float> ened, std::span<float> parav,
            std::span<float> pard, std::span<float, kDaysPerYear> sunupv) {
  for (int d = 1; d <= kDaysPerYear; ++d) {
    const float h = SUNDOWN(latitude, d);
    sunupv[d - 1] = h > 0.0f ? h + h : 0.0f;
  }
  float daylight_hours = 0.0f;
  for (const float h : sunupv) daylight_hours = daylight_hours + h;
  if (ny <= 0) return;
  const std::size_t n = series_length(ny);
  require(ened, n, "TOPPAR: radiation series shorter than 365*ny");
  require(pard, n, "TOPPAR: PAR series shorter than 365*ny");
  if (parav.size() < static_cast<std::size_t>(ny)) throw std::length_error("TOPPAR: yearly PAR shorter than ny");
  std::size_t k = 0;
  for (int y = 0; y < ny; ++y) {
    float year_wh = 0.0f;
    for (int d = 0; d < kDaysPerYear; ++d, ++k) {
      const float e = ened[k] / kKjPerWh;  // Wh/m2 per day
      const float mean_w = sunupv[d] > 0.0f ? e / sunupv[d] : 0.0f;
      pard[k] = mean_w * kParPerWatt;
      year_wh = year_wh + e;  // days without daylight count too
    }
    parav[y] = year_wh / daylight_hours * kParPerWatt;
  }
}

SunTimes SOLUP(float longitude, float latitude, int d) {
  if (latitude >= 90.0f) {
    const bool summer = d >= 80 && d <= 264;
    return {0.0f, summer ? 24.0f : 0.0f};
  }
  const float delta = DECLINAT(d);
  if (latitude <= -90.0f) return {0.0f, delta < 0.0f ? 24.0f : 0.0f};
  const float c = cos_sunset_angle(latitude, delta);
  if (c < -1.0f) return {0.0f, 24.0f};
  if (c > 1.0f) return {0.0f, 0.0f};
  const float h = static_cast<float>(static_cast<double>(std::acos(c)) / kHourAngleRateD);
  // Offset of the longitude from the nearest multiple of 15 degrees, in
  // [-7.5, 7.5) on both sides of the prime meridian.
  float t = std::fmod(longitude + 7.5f, 15.0f);
  if (t < 0.0f) t = t + 15.0f;
  t = t - 7.5f;
  return {12.0f - t / 15.0f - h, h + h};
}

}  // namespace dravlin
