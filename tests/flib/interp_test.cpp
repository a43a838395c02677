#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "flib/interp.h"

namespace {

using Vec = std::vector<float>;

TEST(Vecintp, FillsGaps) {
  const struct {
    Vec in;
    float xmiss;
    Vec out;
    const char* source;
  } cases[] = {
      {{-198, 4, -198, -198, 10, -198}, -99, {4, 4, 6, 8, 10, 10}, "edge case: lead, inner, trail"},
      {{-99, 5}, -99, {5, 5}, "a value equal to XMISS is missing"},
      {{-1, -1, 7, -1}, -1, {7, 7, 7, 7}, "single valid element: constant"},
      {{1, 2, 3}, -99, {1, 2, 3}, "nothing missing: unchanged"},
      {{0, -5, -5, 3}, -5, {0, 1, 2, 3}, "hand: slope 1"},
      {{10, -999, 11}, 5, {10, 10.5, 11}, "positive XMISS: -999 and anything not above 5 is a gap"},
  };
  for (const auto& c : cases) {
    Vec v = c.in;
    EXPECT_EQ(flib::VECINTP(1, 1, static_cast<int>(v.size()), c.xmiss, v), flib::VECINTP_OK) << c.source;
    EXPECT_EQ(v, c.out) << c.source;
  }
}

TEST(Vecintp, FailuresLeaveTheVector) {
  Vec v = {-5, -5, -5};
  const Vec before = v;
  EXPECT_EQ(flib::VECINTP(1, 1, 3, -5, v), flib::VECINTP_NO_VALID);  // no valid element
  EXPECT_EQ(v, before);
  Vec w = {-5, 2, -5};
  const Vec wbefore = w;
  EXPECT_EQ(flib::VECINTP(1, 0, 3, -5, w), flib::VECINTP_BEFORE_START);  // NBEG < N0
  EXPECT_EQ(flib::VECINTP(1, 3, 2, -5, w), flib::VECINTP_NO_VALID);      // NEND < NBEG
  EXPECT_EQ(flib::VECINTP(1, 1, 4, -5, w), flib::VECINTP_PAST_END);      // beyond the storage
  EXPECT_EQ(w, wbefore);
}

TEST(Vecintp, CallerGivenFirstIndexTouchesOnlyTheRange) {
  // Edge case: N0 = 1990, NBEG = 1995, NEND = 1999; 1994 is valid but not used.
  std::array<float, 12> v{};  // years 1990..2001
  v.fill(-99);
  v[1994 - 1990] = 50;
  v[1996 - 1990] = 6;
  v[1998 - 1990] = 10;
  EXPECT_EQ(flib::VECINTP(1990, 1995, 1999, -99, v), 0);
  const std::array<float, 12> expected = {-99, -99, -99, -99, 50, 6, 6, 8, 10, 10, -99, -99};
  EXPECT_EQ(v, expected);
}

TEST(Tabintp, TableWithWholeAbscissae) {
  const std::array<int32_t, 2> iyv = {1990, 2000};
  const std::array<float, 2> vec = {1, 2};
  // Edge cases.
  EXPECT_EQ(flib::TABINTP(iyv, vec, 1985), 1.0f);
  EXPECT_EQ(flib::TABINTP(iyv, vec, 1995), 1.5f);
  EXPECT_EQ(flib::TABINTP(iyv, vec, 2000), 2.0f);
  EXPECT_EQ(flib::TABINTP(iyv, vec, 2005), 2.0f);
  // An abscissa equal to an inner entry gives that entry's value exactly.
  const std::array<int32_t, 3> x3 = {1, 2, 3};
  const std::array<float, 3> y3 = {10, 20.3f, 40};
  EXPECT_EQ(flib::TABINTP(x3, y3, 2), 20.3f);
  EXPECT_EQ(flib::TABINTP(std::span<const int32_t>(), std::span<const float>(), 5), 0.0f);
}

TEST(Linramp, ClampedRamp) {
  // Edge cases; 64.6 + 3.2 * 25 / 50 = 66.2 by hand.
  EXPECT_FLOAT_EQ(flib::LINRAMP(20, -5, 45, 64.6f, 67.8f), 66.2f);
  EXPECT_EQ(flib::LINRAMP(-10, -5, 45, 64.6f, 67.8f), 64.6f);
  EXPECT_EQ(flib::LINRAMP(-5, -5, 45, 64.6f, 67.8f), 64.6f);
  EXPECT_EQ(flib::LINRAMP(45, -5, 45, 64.6f, 67.8f), 67.8f);
  EXPECT_EQ(flib::LINRAMP(50, -5, 45, 64.6f, 67.8f), 67.8f);
  // X2 <= X1: Y1 up to X1, Y2 above it (lower clamp first).
  EXPECT_EQ(flib::LINRAMP(1, 1, 0, 3, 4), 3.0f);
  EXPECT_EQ(flib::LINRAMP(2, 1, 0, 3, 4), 4.0f);
}

TEST(Nearidx, NearestElement) {
  const std::array<float, 3> vec = {0, 10, 20};
  // Edge cases (positions 1..3).
  EXPECT_EQ(flib::NEARIDX(1, 1, 3, vec, 4), 1);
  EXPECT_EQ(flib::NEARIDX(1, 1, 3, vec, 5), 2);  // tie to the later
  EXPECT_EQ(flib::NEARIDX(1, 1, 3, vec, 16), 3);
  EXPECT_EQ(flib::NEARIDX(1, 1, 3, vec, 25), 3);
  EXPECT_EQ(flib::NEARIDX(1, 1, 3, vec, -5), 1);  // below VEC(I1)
  // Positions as years.
  EXPECT_EQ(flib::NEARIDX(2000, 2000, 2002, vec, 14), 2001);
  EXPECT_EQ(flib::NEARIDX(2000, 2001, 2002, vec, 1), 2001);
  // A range leaving the storage is not read.
  EXPECT_EQ(flib::NEARIDX(1, 1, 5, vec, 25), 0);
  EXPECT_EQ(flib::NEARIDX(1, 0, 3, vec, 25), 0);
}

}  // namespace
