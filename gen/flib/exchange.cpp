/*
 * Converts exchange constants between a decimal logarithm and its value: each routine turns both
 * integer charges into floats, picks the two exponents by mode, and combines powers of the charges
 * with a power of ten.
 */
#include "flib/exchange.h"

#include <cmath>

FLIB_NS_BEGIN

namespace {

struct Exponents {
  float a;
  float b;
};

Exponents exponents(std::int32_t mode, float zi, float zj) noexcept {
  if (mode == 1) return {zi, zj};
  return {1.0f / zj, 1.0f / zi};
}

}  // namespace

float EFROMLOG(std::int32_t mode, float lgk, std::int32_t zi, std::int32_t zj, std::int32_t n) noexcept {
  const float fi = static_cast<float>(zi);
  const float fj = static_cast<float>(zj);
  const Exponents x = exponents(mode, fi, fj);
  const float power = lgk + static_cast<float>(n) * (x.a - x.b);
  // Example: mode 1, zi=1, zj=2, lgk=0, n=0 gives a=1, b=2 and E = (2^1 / 1^2) * 10^0 = 2.
  return (std::pow(fj, x.a) / std::pow(fi, x.b)) * std::pow(10.0f, power);
}

float LOGFROME(std::int32_t mode, float e, std::int32_t zi, std::int32_t zj, std::int32_t n) noexcept {
  const float fi = static_cast<float>(zi);
  const float fj = static_cast<float>(zj);
  const Exponents x = exponents(mode, fi, fj);
  return std::log10(e * std::pow(fi, x.b) / std::pow(fj, x.a)) + static_cast<float>(n) * (x.b - x.a);
}

FLIB_NS_END
