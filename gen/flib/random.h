// The uniform random generator: the combined multiplicative congruential
// generator of L'Ecuyer (1988). Two 32-bit state words advance with
// multipliers 40014 and 40692 modulo 2147483563 and 2147483399 (Schrage's
// factorisation keeps every product within 32 bits); a draw is the difference
// of the two words, moved into 1..2147483562, times 4.656613e-10 as a 32-bit
// float, so that it lies between 2^-31 and 1 - 2^-24.
//
// Random is the generator as a value: its two state words and the draw. Whoever
// draws owns one: each monthly-to-daily conversion seeds its own with 13, 13,
// so conversions on several threads never see each other's draws.
//
// The library's own shuffles (SHUFFLEI, SHUFFLER without a generator, and the
// engine's PERMUTI and PERMUTR) draw from one process-wide instance per build
// of the library, behind its own lock (flib/keptlock.h). Seeding it with the
// same two words restarts the same stream; this is also how tests reset it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Number of 32-bit integers in the seed vector.
constexpr int random_seed_size() noexcept { return 2; }

class Random {
 public:
  // The state words 1, 1 (the process-wide instance at load).
  constexpr Random() noexcept = default;
  // The seed vector becomes the two state words as it stands.
  constexpr explicit Random(std::span<const std::int32_t, 2> seed) noexcept : s1_(seed[0]), s2_(seed[1]) {}

  void seed(std::span<const std::int32_t, 2> seed) noexcept {
    s1_ = seed[0];
    s2_ = seed[1];
  }
  // The current state words (the seed vector that would continue the stream).
  constexpr std::array<std::int32_t, 2> state() const noexcept { return {s1_, s2_}; }

  // Next draw r, 0 < r < 1, as a 32-bit float; advances the state by one step.
  float draw() noexcept {
    s1_ = step(s1_, kA1, kM1, kQ1, kR1);
    s2_ = step(s2_, kA2, kM2, kQ2, kR2);
    std::int32_t z = s1_ - s2_;
    if (z <= 0) z += kM1 - 1;
    return static_cast<float>(z) * kScale;
  }

 private:
  // Each generator: modulus m, multiplier a, stepped with Schrage's
  // factorisation m = a*q + r (r < q), so that a*(s mod q) and r*(s div q)
  // never leave 32 bits.
  static constexpr std::int32_t kM1 = 2147483563, kA1 = 40014, kQ1 = 53668, kR1 = 12211;
  static constexpr std::int32_t kM2 = 2147483399, kA2 = 40692, kQ2 = 52774, kR2 = 3791;
  // Spacing of the draws: 2^-31 as a 32-bit float.
  static constexpr float kScale = 4.656613e-10f;

  static constexpr std::int32_t step(std::int32_t s, std::int32_t a, std::int32_t m, std::int32_t q,
                                     std::int32_t r) noexcept {
    const std::int32_t k = s / q;
    s = a * (s - k * q) - k * r;
    if (s < 0) s += m;
    return s;
  }

  std::int32_t s1_ = 1;
  std::int32_t s2_ = 1;
};

// The process-wide instance, each call under its lock.
// Sets its two state words to the seed vector as it stands.
void random_seed(std::span<const std::int32_t, 2> seed) noexcept;
// Its current state words.
std::array<std::int32_t, 2> random_seed() noexcept;
// Its next draw.
float random_number() noexcept;

// Holds the process-wide instance for a run of draws (a shuffle), so that the
// run is one piece of its stream. The holder draws and does nothing else
// meanwhile: it calls out to nothing.
class ProcessRandom {
 public:
  ProcessRandom() noexcept;
  ~ProcessRandom();
  ProcessRandom(const ProcessRandom&) = delete;
  ProcessRandom& operator=(const ProcessRandom&) = delete;
  Random& operator*() const noexcept { return g_; }

 private:
  Random& g_;
};

FLIB_NS_END
