#include "valcrit.h"

#include <cmath>
#include <initializer_list>

#include "flib/vectors.h"

namespace gorvunex {

namespace {

// Every value a criterion uses was given.
bool given(std::initializer_list<const float*> values) noexcept {
  for (const float* v : values)
    if (v == nullptr) return false;
  return true;
}

// (A6/3) / ((A2+A3)/2 + A4).
float ratio_to_mean(float a2, float a3, float a4, float a6) noexcept {
  return flib::SAFEDIV(a6 / 3.0f, (a2 + a3) * 0.5f + a4, 0.001f);
}

}  // namespace

float VAL_CRIT(int32_t code, const float* a2, const float* a3, const float* a4, const float* a5, const float* a6,
               const float* a7, const float* a8) noexcept {
  constexpr float kSmall = 0.001f;
  switch (code) {
    case 1:
      if (!given({a2, a3, a4, a6})) break;
      return ratio_to_mean(*a2, *a3, *a4, *a6);
    case 2:
      if (!given({a6})) break;
      return *a6;
    case 3:
      if (!given({a8})) break;
      return *a8;
    case 4:
      // No logarithm of zero, a negative value or NaN.
      if (!given({a5}) || !(*a5 > 0.0f)) break;
      return 3.0f - std::log10(*a5);
    case 5:
      if (!given({a7})) break;
      return *a7;
    case 6:
      if (!given({a2, a3, a4, a5})) break;
      return flib::SAFEDIV((*a2 + *a3) * 0.5f + *a4, *a5, kSmall);
    case 8:
      if (!given({a2, a6})) break;
      return flib::SAFEDIV(*a6 / 3.0f, 0.5f * *a2, kSmall);
    case 11:
      // A6 up to 0.1 is the criterion itself; above, code 1 uses A2..A4.
      if (!given({a6})) break;
      if (*a6 <= 0.1f) return *a6;
      if (!given({a2, a3, a4})) break;
      return ratio_to_mean(*a2, *a3, *a4, *a6);
    default:
      break;
  }
  return VAL_CRIT_UNDEFINED;
}

}  // namespace gorvunex
