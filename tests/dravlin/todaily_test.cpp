// Weather generation: spline, daily temperature, wet-day placement, sunshine
// split and the yearly driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "flib/random.h"
#include "todaily.h"

using dravlin::GETDPREC;
using dravlin::GETDPSUN;
using dravlin::GETDTEMP;
using dravlin::MAKDAILY;
using dravlin::MONLEN;

namespace {

std::array<float, 12> monthly_means(const std::array<float, 365>& daily) {
  std::array<float, 12> mean{};
  int k = 0;
  for (int m = 0; m < 12; ++m) {
    double s = 0;
    for (int i = 0; i < MONLEN[m]; ++i) s += daily[k++];
    mean[m] = static_cast<float>(s / MONLEN[m]);
  }
  return mean;
}

std::array<float, 12> filled(float v) {
  std::array<float, 12> a{};
  a.fill(v);
  return a;
}

}  // namespace

// Hand calculation: natural spline through (0,0) (1,1) (2,0) has the second
// derivative -3 at the middle knot, so S(0.5) = 0.5 + 0.375*3/6 = 0.6875.
TEST(Spline, NaturalSplineHandCalculation) {
  const std::array<float, 3> x = {0, 1, 2}, y = {0, 1, 0};
  std::array<float, 3> y2{};
  dravlin::SPLINE(x, y, 1e30f, 1e30f, y2);
  EXPECT_FLOAT_EQ(y2[0], 0.0f);
  EXPECT_FLOAT_EQ(y2[1], -3.0f);
  EXPECT_FLOAT_EQ(y2[2], 0.0f);
  EXPECT_FLOAT_EQ(dravlin::SPLINT(x, y, y2, 0.5f), 0.6875f);
  EXPECT_FLOAT_EQ(dravlin::SPLINT(x, y, y2, 1.5f), 0.6875f);
  EXPECT_FLOAT_EQ(dravlin::SPLINT(x, y, y2, 1.0f), 1.0f);
}

// A straight line with its own slope at both ends is reproduced exactly.
TEST(Spline, ClampedSplineReproducesStraightLine) {
  const std::array<float, 5> x = {0, 1, 3, 4, 7};
  std::array<float, 5> y{};
  for (int i = 0; i < 5; ++i) y[i] = 2.0f * x[i] + 1.0f;
  std::array<float, 5> y2{};
  dravlin::SPLINE(x, y, 2.0f, 2.0f, y2);
  for (float v : y2) EXPECT_NEAR(v, 0.0f, 1e-5f);
  EXPECT_NEAR(dravlin::SPLINT(x, y, y2, 2.5f), 6.0f, 1e-5f);
  EXPECT_NEAR(dravlin::SPLINT(x, y, y2, 5.5f), 12.0f, 1e-5f);
  // Beyond the knots the last interval's cubic is extended.
  EXPECT_NEAR(dravlin::SPLINT(x, y, y2, 8.0f), 17.0f, 1e-4f);
}

// Equal bracketing knots: the console report, then the mean of the two knot
// values (no division by the zero interval).
TEST(Spline, EqualKnotsGiveMeanWithoutNaN) {
  const std::array<float, 2> x = {1, 1}, y = {2, 4}, y2 = {0, 0};
  testing::internal::CaptureStdout();
  const float v = dravlin::SPLINT(x, y, y2, 1.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "bad xa input in splint\n");
  EXPECT_FLOAT_EQ(v, 3.0f);
}

TEST(DailyTemperature, EqualMonthsGiveConstantYear) {
  std::array<float, 365> t{};
  GETDTEMP(filled(7.5f), t);
  for (float v : t) EXPECT_NEAR(v, 7.5f, 1e-5f);
}

// The worked example of the conversion: the curve and the kept monthly means.
TEST(DailyTemperature, WorkedExample) {
  const std::array<float, 12> tm = {0, 1, 4, 8, 12, 15, 17, 17, 14, 10, 5, 1};
  std::array<float, 365> t{};
  GETDTEMP(tm, t);
  EXPECT_NEAR(t[0], 0.09f, 0.005f);
  EXPECT_NEAR(t[15], -0.09f, 0.005f);
  EXPECT_NEAR(t[195], 17.03f, 0.005f);
  const auto mean = monthly_means(t);
  for (int m = 0; m < 12; ++m) EXPECT_NEAR(mean[m], tm[m], 1e-4f) << "month " << m + 1;
}

// The reproducible wet days: 13 wet days in January of the first year with
// the generator seeded 13,13 fall on these days.
TEST(MonthlyToDaily, JanuaryWetDaysOfTheFirstYear) {
  const int32_t ny = 2;
  const std::array<int32_t, 3> jres = {1, 1, 1};
  std::vector<float> tempv(24, 5.0f), precv(24, 65.0f), wetdv(24, 13.0f), psunv(24, 40.0f);
  std::vector<float> td(730), pd(730), sd(730);
  MAKDAILY(ny, jres, tempv, precv, wetdv, psunv, td, pd, sd);
  std::vector<int> wet;
  for (int d = 0; d < 31; ++d)
    if (pd[d] > 0) {
      wet.push_back(d + 1);
      EXPECT_FLOAT_EQ(pd[d], 65.0f / 13.0f);
    }
  EXPECT_EQ(wet, (std::vector<int>{7, 9, 10, 11, 14, 15, 16, 18, 21, 22, 26, 28, 29}));

  // A second call starts the stream afresh and gives the same series.
  std::vector<float> td2(730), pd2(730), sd2(730);
  MAKDAILY(ny, jres, tempv, precv, wetdv, psunv, td2, pd2, sd2);
  EXPECT_EQ(pd, pd2);
  EXPECT_EQ(sd, sd2);
  EXPECT_EQ(td, td2);
}

// Number of wet days from the wet-day value; a month with rain keeps its
// whole total (at least one, at most all of its days wet).
TEST(MonthlyToDaily, WetDayCountsAndMonthlyTotals) {
  struct Row {
    float wetdm;
    int wet_days;  // expected in a 31-day January
    const char* source;
  };
  const Row rows[] = {
      {12.5f, 13, "halves away from zero"},
      {12.49f, 12, "nearest whole number"},
      {0.0f, 1, "rain in a month without wet days keeps its total"},
      {-3.0f, 1, "negative wet days: as zero"},
      {40.0f, 31, "more wet days than days: every day wet, total kept"},
  };
  for (const Row& r : rows) {
    std::array<float, 12> pm = filled(62.0f), wm = filled(10.0f);
    wm[0] = r.wetdm;
    std::array<float, 365> p{};
    flib::Random draws(dravlin::kConversionSeed);
    GETDPREC(pm, wm, p, draws);
    int n = 0;
    double total = 0;
    for (int d = 0; d < 31; ++d) {
      if (p[d] > 0) ++n;
      total += p[d];
    }
    EXPECT_EQ(n, r.wet_days) << r.source;
    EXPECT_NEAR(total, 62.0, 1e-3) << r.source;
  }
}

TEST(MonthlyToDaily, DryMonthStaysDry) {
  std::array<float, 12> pm = filled(30.0f), wm = filled(10.0f);
  pm[1] = 0.0f;
  wm[1] = 0.0f;
  std::array<float, 365> p{};
  flib::Random draws(dravlin::kConversionSeed);
  GETDPREC(pm, wm, p, draws);
  for (int d = 31; d < 59; ++d) EXPECT_EQ(p[d], 0.0f);
}

// Sunshine split: a = c / (n + 2(c - n)) for a wet day, 2a for a dry day.
TEST(MonthlyToDaily, SunshineSplitBetweenWetAndDryDays) {
  std::array<float, 365> p{};
  // January: all wet; February: all dry; March: one dry day (day 60);
  // April: a negative amount on one day, otherwise dry.
  for (int d = 0; d < 31; ++d) p[d] = 1.0f;
  for (int d = 59; d < 90; ++d) p[d] = 2.0f;
  p[59] = 0.0f;
  p[90] = -1.0f;
  std::array<float, 12> sm = filled(60.0f);
  std::array<float, 365> s{};
  GETDPSUN(sm, p, s);
  EXPECT_FLOAT_EQ(s[0], 60.0f);                // all wet
  EXPECT_FLOAT_EQ(s[31], 60.0f);               // all dry
  EXPECT_FLOAT_EQ(s[59], 1.9375f * 60.0f);     // the dry day of March: 2*31/32
  EXPECT_FLOAT_EQ(s[60], 0.96875f * 60.0f);    // its wet days: 31/32
  EXPECT_GT(s[59], 100.0f);                    // not capped at 100
  // April: n = 0 wet days, a = 30/60 = 0.5; the negative day takes a.
  EXPECT_FLOAT_EQ(s[90], 30.0f);
  EXPECT_FLOAT_EQ(s[91], 60.0f);
}

// Daily input (any resolution other than 1) is copied unchanged, and the
// sunshine split uses the given daily precipitation.
TEST(MonthlyToDaily, DailyInputCopiedThrough) {
  const int32_t ny = 1;
  const std::array<int32_t, 3> jres = {0, 2, 1};
  std::vector<float> tempv(365), precv(365, 0.0f), wetdv(12, 13.0f), psunv(12, 50.0f);
  std::iota(tempv.begin(), tempv.end(), -100.0f);
  precv[0] = 4.0f;
  std::vector<float> td(365), pd(365), sd(365);
  MAKDAILY(ny, jres, tempv, precv, wetdv, psunv, td, pd, sd);
  EXPECT_EQ(td, tempv);
  EXPECT_EQ(pd, precv);
  EXPECT_FLOAT_EQ(sd[0], 50.0f * 31.0f / 61.0f);
  EXPECT_FLOAT_EQ(sd[1], 100.0f * 31.0f / 61.0f);
}

TEST(MonthlyToDaily, NoYearsWritesNothing) {
  const std::array<int32_t, 3> jres = {1, 1, 1};
  std::vector<float> in(12, 1.0f), out(365, -5.0f);
  MAKDAILY(0, jres, in, in, in, in, out, out, out);
  for (float v : out) EXPECT_EQ(v, -5.0f);
}

TEST(Permute, ShufflesArePermutations) {
  std::array<int32_t, 31> iv{};
  std::iota(iv.begin(), iv.end(), 1);
  dravlin::PERMUTI(iv);
  std::array<int32_t, 31> sorted = iv;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 31; ++i) EXPECT_EQ(sorted[i], i + 1);
  std::array<float, 8> rv = {1, 2, 3, 4, 5, 6, 7, 8};
  dravlin::PERMUTR(rv);
  std::sort(rv.begin(), rv.end());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rv[i], i + 1.0f);
  std::array<int32_t, 1> one = {9};
  dravlin::PERMUTI(one);
  EXPECT_EQ(one[0], 9);
}

namespace {

// An independent model of the run time's generator: L'Ecuyer's two
// multiplicative generators stepped in 64-bit arithmetic (no Schrage
// factorisation), started from the seed 13, 13 as MAKDAILY starts it.
struct ReferenceStream {
  int64_t s1 = 13, s2 = 13;
  float draw() {
    s1 = (40014 * s1) % 2147483563;
    s2 = (40692 * s2) % 2147483399;
    int64_t z = s1 - s2;
    if (z <= 0) z += 2147483562;
    return static_cast<float>(z) * 4.656613e-10f;
  }
  // The engine's shuffle: for i = n down to 2, k = int(i*u) + 1, swap i, k.
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i >= 2; --i) {
      const float p = static_cast<float>(i) * draw();
      const std::size_t k = static_cast<std::size_t>(p) + 1;
      std::swap(v[i - 1], v[k - 1]);
    }
  }
};

}  // namespace

// Wet days of every month of two years against the reference stream: one
// shuffle of the month's day numbers per month, in month order, the stream
// running on from year to year; day i is wet when its drawn number is at
// most the month's wet days (nearest whole number).
TEST(RandomDraws, WetDaysOfEveryMonthFollowTheStream) {
  const int32_t ny = 2;
  const std::array<int32_t, 3> jres = {1, 1, 1};
  std::vector<float> tempv(24, 3.0f), precv(24), wetdv(24), psunv(24, 30.0f);
  for (int i = 0; i < 24; ++i) {
    precv[i] = 10.0f + 3.0f * static_cast<float>(i);
    wetdv[i] = 1.6f + static_cast<float>((7 * i) % 25);  // 1.6 .. 25.6
  }
  std::vector<float> td(730), pd(730), sd(730);
  MAKDAILY(ny, jres, tempv, precv, wetdv, psunv, td, pd, sd);

  ReferenceStream ref;
  int d0 = 0;
  for (int i = 0; i < 24; ++i) {
    const int n = MONLEN[i % 12];
    const int nw = static_cast<int>(wetdv[i] + 0.5f);  // positive: nearest whole number
    std::vector<int> idv(n);
    std::iota(idv.begin(), idv.end(), 1);
    ref.shuffle(idv);
    for (int d = 0; d < n; ++d) {
      const float want = idv[d] <= nw ? precv[i] / static_cast<float>(nw) : 0.0f;
      EXPECT_EQ(pd[d0 + d], want) << "month " << i + 1 << " day " << d + 1;
    }
    d0 += n;
  }
}

// A year of monthly precipitation takes 365 - 12 = 353 draws from the
// conversion's generator; temperature and sunshine take none; every call
// starts again from 13, 13, and no call touches the process-wide generator.
TEST(RandomDraws, DrawsPerCall) {
  std::vector<float> mon(12, 20.0f), day(365, 1.0f), out1(365), out2(365), out3(365);
  ReferenceStream ref;
  std::vector<float> stream(708);
  for (float& u : stream) u = ref.draw();

  std::array<float, 12> precm, wetdm;
  precm.fill(20.0f);
  wetdm.fill(20.0f);
  std::array<float, 365> prec{};
  flib::Random draws(dravlin::kConversionSeed);
  GETDPREC(precm, wetdm, prec, draws);
  EXPECT_EQ(draws.draw(), stream[353]);  // the 354th draw comes next
  draws.seed(dravlin::kConversionSeed);
  GETDPREC(precm, wetdm, prec, draws);
  GETDPREC(precm, wetdm, prec, draws);
  EXPECT_EQ(draws.draw(), stream[706]);

  // The process-wide generator stays where it was, whatever MAKDAILY draws.
  const std::array<int32_t, 2> elsewhere = {77, 4242};
  flib::random_seed(elsewhere);
  const std::array<int32_t, 3> monthly = {1, 1, 1};
  MAKDAILY(1, monthly, mon, mon, mon, mon, out1, out2, out3);
  const std::vector<float> first = out2;
  std::vector<float> mon2(24, 20.0f), out4(730), out5(730), out6(730);
  MAKDAILY(2, monthly, mon2, mon2, mon2, mon2, out4, out5, out6);
  const std::array<int32_t, 3> daily_prec = {1, 0, 1};
  MAKDAILY(1, daily_prec, mon, day, mon, mon, out1, out2, out3);
  MAKDAILY(0, monthly, mon, mon, mon, mon, out1, out2, out3);
  EXPECT_EQ(flib::random_seed(), elsewhere);
  // Each call starts afresh: the first year of two equals the lone year, and
  // so does a call after others.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), out5.begin()));
  MAKDAILY(1, monthly, mon, mon, mon, mon, out1, out2, out3);
  EXPECT_EQ(out2, first);
}

// The engine's shuffles draw from the same stream as the wet-day placement.
TEST(RandomDraws, PermutationsFollowTheStream) {
  const std::array<int32_t, 2> seed = {13, 13};
  flib::random_seed(seed);
  std::vector<int32_t> iv(17);
  std::iota(iv.begin(), iv.end(), 1);
  std::vector<int32_t> iwant = iv;
  ReferenceStream ref;
  ref.shuffle(iwant);
  dravlin::PERMUTI(iv);
  EXPECT_EQ(iv, iwant);

  // PERMUTR goes on with the stream where PERMUTI left it.
  std::vector<float> rv = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  std::vector<float> rwant = rv;
  ref.shuffle(rwant);
  dravlin::PERMUTR(rv);
  EXPECT_EQ(rv, rwant);
}
