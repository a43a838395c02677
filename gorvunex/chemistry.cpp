/*
 * Each constant function turns the Celsius temperature into kelvin with kT0 and evaluates a fitted
 * exponential; the carbonate and water constants build their base-10 exponent in double and round
 * only the final power to float. ORGALL takes its step count from ORGALL_steps, clears OUT(0..n),
 * the aluminium outputs and z, and returns early for a rejected model or a non-positive total or
 * H. Otherwise it splits the total sites over the dissociation stages by successive ratios
 * P(20+i)/h, adds aluminium terms for two- or three-step acids, and finally turns the species into
 * charges.
 */
#include "chemistry.h"

#include <cmath>

namespace gorvunex {

namespace {
constexpr float kT0 = 273.0f;  // °C to K as the models take it
}

float FKHCO3(float t) noexcept {
  const double tk = static_cast<double>(t + kT0);
  // The float literals are rounded to single before widening, so the exponent uses their float
  // values, not the exact decimals.
  double e = 2386.0 / tk - static_cast<double>(14.018f) + 6.0;
  e = e + (-3404.0 / tk + static_cast<double>(14.844f));
  e = e + -static_cast<double>(0.0175f) * tk;
  return static_cast<float>(std::pow(10.0, e));
}

float FKCO3(float t) noexcept {
  const double tk = static_cast<double>(t + kT0);
  const double e = static_cast<double>(6.53f) - 2906.0 / tk - static_cast<double>(0.0238f) * tk + 3.0;
  return static_cast<float>(2.0 * std::pow(10.0, e));
}

float FKOH(float t) noexcept {
  const double tk = static_cast<double>(t + kT0);
  const double e = static_cast<double>(6.09f) - 4471.0 / tk - static_cast<double>(0.0171f) * tk + 3.0;
  return static_cast<float>(std::pow(10.0, e));
}

float FKCACO3(float t) noexcept {
  const float tk = t + kT0;
  // 0.0033557047 is 1/298, so at 25 °C the exponential is 1.
  return 141263.5f * std::exp(2718.3064f * (0.0033557047f - 1.0f / tk));
}

float FLGKALOX(float lgk, float t) noexcept {
  const float tk = t + kT0;
  // 0.0035335689 is 1/283, so at 10 °C the correction vanishes and lgk comes back unchanged.
  return lgk - 4988.0654f * (0.0035335689f - 1.0f / tk);
}

int ORGALL_steps(float p20) noexcept {
  // Compared as a float first: no conversion of a value outside int's range.
  if (!(p20 > -0.5f && p20 < 10.5f)) return -1;
  return static_cast<int>(std::lround(p20));
}

void ORGALL(float h, float x, std::span<const float, 32> p, std::span<float> out,
            std::span<float, 3> al, float& z) noexcept {
  auto P = [&p](int i) { return p[static_cast<std::size_t>(i - 1)]; };
  auto OUT = [&out](int i) -> float& { return out[static_cast<std::size_t>(i)]; };
  const int n = ORGALL_steps(P(20));
  if (n >= 0) {
    // out must hold max(n,1)+1 elements, since n = 0 also writes OUT(1).
    for (int i = 0; i <= n; ++i) OUT(i) = 0.0f;
  }
  const float total = P(19);
  al[0] = al[1] = al[2] = 0.0f;
  z = 0.0f;
  if (n < 0 || total <= 0.0f || h <= 0.0f) return;

  if (n == 0) {
    // One site type with a pH-dependent constant.
    const float ph = 3.0f - std::log10(h);
    const float k = std::pow(10.0f, 3.0f - P(21) - ph * (P(22) - P(23) * ph));
    // The dissociated fraction k/(h+k) of the total; OUT(1) repeats it as the single charge.
    OUT(0) = total * k / (h + k);
    OUT(1) = OUT(0);
    return;
  }

  // Aluminium terms (di- and triprotic acids only).
  float a = 0.0f, b = 0.0f, c = 0.0f;
  const float a1 = P(31), a2 = P(32);
  const bool complexed = x > 0.0f && (a1 > 0.0f || a2 > 0.0f) && (n == 2 || n == 3);
  if (complexed) {
    const float x3 = x / 3.0f;
    if (n == 2) {
      a = a1 * x3 / (h * h * h);
      b = x3 * a2 / h;
      c = (a + b) * P(21) / h;
    } else {
      a = a1 * x3;
      b = x3 * a2 * h;
      c = P(21) * P(22) * P(23) * (a + b) / (h * h * h);
    }
  }

  float d = 1.0f + c;
  float f = 1.0f;
  for (int i = 1; i <= n; ++i) {
    f = f * P(20 + i) / h;
    d = d + f;
  }
  // g starts as the undissociated part total/d; e.g. total 8, ratios 2 and 0.5, c 0: d = 1+2+1 =
  // 4, g = 2, OUT(1) = 4, OUT(2) = 2.
  float g = total / d;
  for (int i = 1; i <= n; ++i) {
    g = g * P(20 + i) / h;
    OUT(i) = g;
  }

  if (complexed && n == 2) {
    al[0] = a * OUT(1);
    al[2] = b * OUT(1);
    z = al[2] - al[0];
  } else if (complexed && n == 3) {
    al[1] = a * OUT(3);
    al[2] = b * OUT(3);
    z = al[2];
  }

  OUT(0) = OUT(1);
  // Species of step i carry charge i; in the example OUT(2) becomes 4 and OUT(0) = 4 + 4 = 8.
  for (int i = 2; i <= n; ++i) {
    OUT(i) = static_cast<float>(i) * OUT(i);
    OUT(0) = OUT(0) + OUT(i);
  }
}

}  // namespace gorvunex
