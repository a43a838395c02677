#include "flib/random.h"

FLIB_NS_BEGIN

namespace {

// L'Ecuyer (1988): two multiplicative generators, each with modulus m, and
// multiplier a, stepped with Schrage's factorisation m = a*q + r (r < q) so
// that a*(s mod q) and r*(s div q) never leave 32 bits.
constexpr std::int32_t M1 = 2147483563, A1 = 40014, Q1 = 53668, R1 = 12211;
constexpr std::int32_t M2 = 2147483399, A2 = 40692, Q2 = 52774, R2 = 3791;
// Spacing of the draws: 2^-31 as a 32-bit float.
constexpr float SCALE = 4.656613e-10f;

// The process-wide state of this build of the library (constant-initialised).
std::int32_t state1 = 1;
std::int32_t state2 = 1;

constexpr std::int32_t schrage_step(std::int32_t s, std::int32_t a, std::int32_t m, std::int32_t q,
                                    std::int32_t r) noexcept {
  const std::int32_t k = s / q;
  s = a * (s - k * q) - k * r;
  if (s < 0) s += m;
  return s;
}

}  // namespace

void random_seed(std::span<const std::int32_t, 2> seed) noexcept {
  state1 = seed[0];
  state2 = seed[1];
}

std::array<std::int32_t, 2> random_seed() noexcept { return {state1, state2}; }

float random_number() noexcept {
  state1 = schrage_step(state1, A1, M1, Q1, R1);
  state2 = schrage_step(state2, A2, M2, Q2, R2);
  std::int32_t z = state1 - state2;
  if (z <= 0) z += M1 - 1;
  return static_cast<float>(z) * SCALE;
}

FLIB_NS_END
