// Cation-exchange selectivity constants between two ions of charges zi and
// zj: the constant E from its decimal logarithm lgK and back, converting
// between two charge conventions and shifting the decimal exponent by a
// unit term n.
//
// The exponents of the two conventions: mode 1 takes a = zi, b = zj (the
// Gaines-Thomas form); any other mode a = 1/zj, b = 1/zi (the Gapon form of
// the same pair). Everything is computed in 32-bit floats in the order
// written below; a charge of 0 or an E of 0 or below gives IEEE infinity or
// NaN as the arithmetic yields it (nothing is trapped or reported).
#pragma once

#include <cstdint>

#include "flib/ns.h"

FLIB_NS_BEGIN

// E = (zj^a / zi^b) * 10^(lgK + n * (a - b)).
float EFROMLOG(std::int32_t mode, float lgk, std::int32_t zi, std::int32_t zj, std::int32_t n) noexcept;

// lgK = log10(E * zi^b / zj^a) + n * (b - a), the inverse of EFROMLOG.
float LOGFROME(std::int32_t mode, float e, std::int32_t zi, std::int32_t zj, std::int32_t n) noexcept;

FLIB_NS_END
