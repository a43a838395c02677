// The process-wide uniform random generator: the combined multiplicative
// congruential generator of L'Ecuyer (1988). Two 32-bit state words advance
// with multipliers 40014 and 40692 modulo 2147483563 and 2147483399 (Schrage's
// factorisation keeps every product within 32 bits); a draw is the difference
// of the two words, moved into 1..2147483562, times 4.656613e-10 as a 32-bit
// float, so that it lies between 2^-31 and 1 - 2^-24.
//
// There is one state per build of the library, shared by everything in the
// process that draws from it (the shuffles of the vector routines and the
// engine's wet-day placement). Seeding with the same two words restarts the
// same stream; this is also how tests reset it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Number of 32-bit integers in the seed vector.
constexpr int random_seed_size() noexcept { return 2; }

// Sets the two state words to the seed vector as it stands.
void random_seed(std::span<const std::int32_t, 2> seed) noexcept;

// The current state words (the seed vector that would continue the stream).
std::array<std::int32_t, 2> random_seed() noexcept;

// Next draw r, 0 < r < 1, as a 32-bit float; advances the state by one step.
float random_number() noexcept;

FLIB_NS_END
