#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "flib/random.h"
#include "flib/vectors.h"

namespace {

// The same recurrence written directly with 64-bit products: s1 = 40014*s1
// mod 2147483563, s2 = 40692*s2 mod 2147483399, Z = s1 - s2 moved into
// 1..2147483562, draw = Z * 4.656613e-10 in 32-bit floats.
struct Reference {
  std::int64_t s1, s2;
  float next() {
    s1 = 40014 * s1 % 2147483563;
    s2 = 40692 * s2 % 2147483399;
    std::int64_t z = s1 - s2;
    if (z <= 0) z += 2147483562;
    return static_cast<float>(z) * 4.656613e-10f;
  }
};

struct SeedGuard {
  std::array<std::int32_t, 2> saved = flib::random_seed();
  ~SeedGuard() { flib::random_seed(saved); }
};

TEST(Random, SeedVectorHasTwoWords) {
  SeedGuard g;
  EXPECT_EQ(flib::random_seed_size(), 2);
  flib::random_seed(std::array<std::int32_t, 2>{13, 13});
  EXPECT_EQ(flib::random_seed(), (std::array<std::int32_t, 2>{13, 13}));
}

TEST(Random, FirstDrawsFromSeed13ByHand) {
  SeedGuard g;
  flib::random_seed(std::array<std::int32_t, 2>{13, 13});
  // Hand: s1 = 40014*13 = 520182, s2 = 40692*13 = 528996, Z = -8814 + 2147483562
  // = 2147474748, which as a float is 2147474688 = 16777146 * 128, so the draw
  // is 16777146 / 2^24.
  EXPECT_EQ(flib::random_number(), 16777146.0f / 16777216.0f);
  EXPECT_EQ(flib::random_seed(), (std::array<std::int32_t, 2>{520182, 528996}));
  // Hand: 40014*520182 = 20814562548 = 9*2147483563 + 1487210481;
  //       40692*528996 = 21525905232 = 10*2147483399 + 51071242.
  flib::random_number();
  EXPECT_EQ(flib::random_seed(), (std::array<std::int32_t, 2>{1487210481, 51071242}));
}

TEST(Random, MatchesIndependentRecurrence) {
  SeedGuard g;
  const std::array<std::array<std::int32_t, 2>, 4> seeds = {
      {{13, 13}, {1, 30000}, {2147483562, 2147483398}, {123456789, 987654321}}};
  for (const auto& seed : seeds) {
    flib::random_seed(seed);
    Reference ref{seed[0], seed[1]};
    // A generator of the caller's own runs the same stream beside it.
    flib::Random own(seed);
    for (int i = 0; i < 5000; ++i) {
      const float r = flib::random_number();
      const float want = ref.next();
      ASSERT_EQ(r, want) << "seed " << seed[0] << "," << seed[1] << " draw " << i;
      ASSERT_EQ(own.draw(), want) << "own generator, seed " << seed[0] << "," << seed[1] << " draw " << i;
      ASSERT_GT(r, 0.0f);
      ASSERT_LT(r, 1.0f);
    }
    EXPECT_EQ(own.state(), flib::random_seed());
  }
}

// Modular inverse by the extended Euclidean algorithm.
std::int64_t inverse(std::int64_t a, std::int64_t m) {
  std::int64_t t = 0, nt = 1, r = m, nr = a;
  while (nr != 0) {
    const std::int64_t q = r / nr;
    std::tie(t, nt) = std::make_pair(nt, t - q * nt);
    std::tie(r, nr) = std::make_pair(nr, r - q * nr);
  }
  return t < 0 ? t + m : t;
}

// A seed whose next step gives s1 = s2 = 1, so that Z = 0 becomes 2147483562:
// the largest draw.
std::array<std::int32_t, 2> seed_of_largest_draw() {
  return {static_cast<std::int32_t>(inverse(40014, 2147483563)),
          static_cast<std::int32_t>(inverse(40692, 2147483399))};
}

TEST(Random, DrawsStayBelowOne) {
  SeedGuard g;
  flib::random_seed(seed_of_largest_draw());
  // 2147483562 rounds to the float 2147483520 = 2^31 - 128: the draw is 1 - 2^-24.
  EXPECT_EQ(flib::random_number(), 1.0f - 1.0f / 16777216.0f);
  // Smallest: Z = 1 (s1 - s2 = 1), the draw is 2^-31.
  flib::random_seed(std::array<std::int32_t, 2>{static_cast<std::int32_t>(2 * inverse(40014, 2147483563) % 2147483563),
                                                static_cast<std::int32_t>(inverse(40692, 2147483399))});
  EXPECT_EQ(flib::random_number(), 4.656613e-10f);
}

TEST(Shuffle, LargestDrawPicksTheElementItself) {
  SeedGuard g;
  for (const std::size_t n : {2u, 3u, 7u, 31u, 1000u}) {
    flib::random_seed(seed_of_largest_draw());
    std::vector<std::int32_t> v(n);
    std::iota(v.begin(), v.end(), 1);
    flib::SHUFFLEI(v);  // first step i = n: r*n truncates to n-1, so j = n
    std::vector<std::int32_t> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(v.back(), static_cast<std::int32_t>(n)) << n;
  }
}

TEST(Shuffle, PermutationFromIndependentDraws) {
  SeedGuard g;
  for (const std::size_t n : {2u, 10u, 31u}) {
    // The expected permutation, built from the reference draws.
    Reference ref{13, 13};
    std::vector<std::int32_t> expected(n);
    std::iota(expected.begin(), expected.end(), 1);
    for (std::size_t i = n; i >= 2; --i) {
      const float p = ref.next() * static_cast<float>(i);
      std::swap(expected[i - 1], expected[static_cast<std::size_t>(p)]);
    }
    flib::random_seed(std::array<std::int32_t, 2>{13, 13});
    std::vector<std::int32_t> v(n);
    std::iota(v.begin(), v.end(), 1);
    flib::SHUFFLEI(v);
    EXPECT_EQ(v, expected) << n;
    // N - 1 draws were taken.
    EXPECT_EQ(flib::random_seed(), (std::array<std::int32_t, 2>{static_cast<std::int32_t>(ref.s1),
                                                              static_cast<std::int32_t>(ref.s2)}));
    // The real shuffle moves the same places.
    flib::random_seed(std::array<std::int32_t, 2>{13, 13});
    std::vector<float> r(n);
    std::iota(r.begin(), r.end(), 1.0f);
    flib::SHUFFLER(r);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(r[i], static_cast<float>(expected[i]));
    // With a generator of its own: the same places, and the process-wide
    // generator is not touched.
    const std::array<std::int32_t, 2> before = flib::random_seed();
    flib::Random own(std::array<std::int32_t, 2>{13, 13});
    std::iota(v.begin(), v.end(), 1);
    flib::SHUFFLEI(v, own);
    EXPECT_EQ(v, expected) << n;
    EXPECT_EQ(own.state(), (std::array<std::int32_t, 2>{static_cast<std::int32_t>(ref.s1),
                                                        static_cast<std::int32_t>(ref.s2)}));
    EXPECT_EQ(flib::random_seed(), before);
  }
}

}  // namespace
