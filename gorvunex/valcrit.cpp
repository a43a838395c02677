#include "valcrit.h"

#include <cmath>

#include "flib/vectors.h"

namespace gorvunex {

float VAL_CRIT(int32_t code, float a2, float a3, float a4, float a5, float a6, float a7,
               float a8) noexcept {
  constexpr float kSmall = 0.001f;
  switch (code) {
    case 1:
      return flib::SAFEDIV(a6 / 3.0f, (a2 + a3) * 0.5f + a4, kSmall);
    case 2:
      return a6;
    case 3:
      return a8;
    case 4:
      // No logarithm of zero, a negative value or NaN.
      if (!(a5 > 0.0f)) return VAL_CRIT_UNDEFINED;
      return 3.0f - std::log10(a5);
    case 5:
      return a7;
    case 6:
      return flib::SAFEDIV((a2 + a3) * 0.5f + a4, a5, kSmall);
    case 8:
      return flib::SAFEDIV(a6 / 3.0f, 0.5f * a2, kSmall);
    case 11:
      if (a6 <= 0.1f) return a6;
      return flib::SAFEDIV(a6 / 3.0f, (a2 + a3) * 0.5f + a4, kSmall);
    default:
      return VAL_CRIT_UNDEFINED;
  }
}

}  // namespace gorvunex
