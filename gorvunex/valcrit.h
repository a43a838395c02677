// Validation criteria of a model state: one value chosen by a code from the
// seven values a soil-model library passes (named by their argument
// positions 2..8).
#pragma once

#include <cstdint>

namespace gorvunex {

// Marker of an undefined criterion.
inline constexpr float VAL_CRIT_UNDEFINED = -999.0f;

// VAL_CRIT: code 1 A6/3 over (A2+A3)/2 + A4; 2 A6; 3 A8; 4 3 - log10(A5)
// (-999 for A5 <= 0 or NaN); 5 A7; 6 (A2+A3)/2 + A4 over A5; 8 A6/3 over
// A2/2; 11 A6 when A6 <= 0.1, else as code 1; any other code -999. A zero
// divisor gives +-0.001 or +-1/0.001. The values are the caller's
// addresses: one the code does not read may be null, one it reads and
// finds null gives -999 as well.
float VAL_CRIT(int32_t code, const float* a2, const float* a3, const float* a4, const float* a5,
               const float* a6, const float* a7, const float* a8) noexcept;

}  // namespace gorvunex
