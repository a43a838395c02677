// Index sorts, inverse permutation, heapsorts with companions, table position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "flib/sorting.h"

namespace {

using IVec = std::vector<std::int32_t>;

constexpr std::int32_t kGuard = -777;

TEST(IndexSort, SmallCases) {
  const std::vector<double> d = {3.0, 1.0, 2.0};
  IVec indx(3);
  flib::INDEXD(3, d, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
  EXPECT_EQ(d, (std::vector<double>{3.0, 1.0, 2.0}));  // data stay in place
  IVec irank(3);
  flib::INVPERM(3, indx, irank);
  EXPECT_EQ(irank, (IVec{3, 1, 2}));

  const std::vector<float> one = {5.0f};
  IVec i1 = {kGuard, kGuard};
  flib::INDEXR(1, one, i1);
  EXPECT_EQ(i1, (IVec{1, kGuard}));
  IVec i0 = {kGuard};
  flib::INDEXR(0, one, i0);
  flib::INDEXR(-4, one, i0);
  EXPECT_EQ(i0, (IVec{kGuard}));
}

// numpy.argsort(a, kind='stable') + 1 on these 14 distinct float32 values.
TEST(IndexSort, DistinctValuesAgreeWithArgsort) {
  const std::vector<float> a = {0.5f,   -2.25f, 7.0f, 3.5f,  1e-3f, -0.75f, 12.5f,
                                2.0f,   -9.0f,  4.25f, 6.0f, 0.25f, -1.5f,  8.75f};
  const IVec expect = {9, 2, 13, 6, 5, 12, 1, 8, 4, 10, 11, 3, 14, 7};
  IVec ir(14), id(14), ii(14);
  flib::INDEXR(14, a, ir);
  EXPECT_EQ(ir, expect);
  const std::vector<double> ad(a.begin(), a.end());
  flib::INDEXD(14, ad, id);
  EXPECT_EQ(id, expect);
  // The same order on integers (values scaled by 1000 keep their order).
  IVec ai;
  for (float x : a) ai.push_back(static_cast<std::int32_t>(std::lround(x * 1000.0f)));
  flib::INDEXI(14, ai, ii);
  EXPECT_EQ(ii, expect);
}

// Hand trace on eight equal values: l = 1, r = 8, k = 4 swaps positions 4
// and 2 (1 4 3 2 5 6 7 8); no median swap on equal keys; pivot t = 1. The
// scans stop at every element: swap 3<->7 (1 4 7 2 5 6 3 8), swap 4<->6
// (1 4 7 6 5 2 3 8), 5 with itself, then i = 6 > j = 4; INDX(1) = INDX(4) = 6,
// INDX(4) = 1: 6 4 7 1 5 2 3 8. Both parts hold three elements and insertion
// moves no equal element.
TEST(IndexSort, TieOrderOfEqualKeys) {
  const std::vector<float> a(8, 1.0f);
  IVec indx(8);
  flib::INDEXR(8, a, indx);
  EXPECT_EQ(indx, (IVec{6, 4, 7, 1, 5, 2, 3, 8}));
  // Insertion (seven elements or fewer) keeps equal keys in their order.
  IVec small(7);
  flib::INDEXR(7, a, small);
  EXPECT_EQ(small, (IVec{1, 2, 3, 4, 5, 6, 7}));
}

// Every length from 1 to 60 in sorted, reversed, organ-pipe and few-distinct
// shapes comes out ascending as a permutation; std::stable_sort of the values
// is the reference for the value sequence.
TEST(IndexSort, ShapesComeOutAscending) {
  for (int n = 1; n <= 60; ++n) {
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<double> a(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        switch (shape) {
          case 0: a[static_cast<std::size_t>(i)] = i; break;
          case 1: a[static_cast<std::size_t>(i)] = n - i; break;
          case 2: a[static_cast<std::size_t>(i)] = std::min(i, n - i); break;
          default: a[static_cast<std::size_t>(i)] = (i * 7) % 3; break;
        }
      }
      IVec indx(static_cast<std::size_t>(n));
      flib::INDEXD(n, a, indx);
      std::vector<double> got;
      for (std::int32_t p : indx) got.push_back(a[static_cast<std::size_t>(p - 1)]);
      std::vector<double> ref = a;
      std::stable_sort(ref.begin(), ref.end());
      EXPECT_EQ(got, ref) << "n=" << n << " shape=" << shape;
      IVec sorted = indx;
      std::sort(sorted.begin(), sorted.end());
      IVec iota(static_cast<std::size_t>(n));
      std::iota(iota.begin(), iota.end(), 1);
      EXPECT_EQ(sorted, iota);
    }
  }
}

TEST(IndexSort, LargeRandomVectorWithTies) {
  std::mt19937 gen(42);
  std::uniform_int_distribution<int> dist(0, 999);
  std::vector<float> a(100000);
  for (float& x : a) x = static_cast<float>(dist(gen)) * 0.5f;
  IVec indx(a.size());
  flib::INDEXR(static_cast<std::int32_t>(a.size()), a, indx);
  std::vector<float> got;
  for (std::int32_t p : indx) got.push_back(a[static_cast<std::size_t>(p - 1)]);
  std::vector<float> ref = a;
  std::sort(ref.begin(), ref.end());
  EXPECT_EQ(got, ref);
  IVec irank(a.size());
  flib::INVPERM(static_cast<std::int32_t>(a.size()), indx, irank);
  for (std::size_t i = 0; i < indx.size(); ++i)
    ASSERT_EQ(irank[static_cast<std::size_t>(indx[i] - 1)], static_cast<std::int32_t>(i + 1));
}

// A NaN key goes after every number and never drives a scan past the ends
// (run under the sanitizers): as pivot candidate, as first and as last value.
TEST(IndexSort, NanKeysGoLast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t at : {std::size_t{0}, std::size_t{6}, std::size_t{19}}) {
    std::vector<float> a = {4, 8, 1, 9, 3, 7, 2, 6, 5, 0, 14, 18, 11, 19, 13, 17, 12, 16, 15, 10};
    a[at] = nan;
    IVec indx(a.size() + 1, kGuard);
    flib::INDEXR(20, a, indx);
    EXPECT_EQ(indx[19], static_cast<std::int32_t>(at + 1));
    EXPECT_EQ(indx[20], kGuard);
    for (std::size_t i = 1; i < 19; ++i)
      EXPECT_LT(a[static_cast<std::size_t>(indx[i - 1] - 1)], a[static_cast<std::size_t>(indx[i] - 1)]);
  }
  // All NaN: any order, but a permutation.
  const std::vector<double> all(12, std::nan(""));
  IVec indx(12);
  flib::INDEXD(12, all, indx);
  IVec sorted = indx;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (IVec{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(IndexSort, CountsBeyondTheStorageAreCut) {
  const std::vector<float> a = {3, 2, 1};
  IVec indx(5, kGuard);
  flib::INDEXR(100, a, indx);  // the data hold three
  EXPECT_EQ(indx, (IVec{3, 2, 1, kGuard, kGuard}));
  IVec two(2);
  flib::INDEXR(3, a, two);  // the index holds two
  EXPECT_EQ(two, (IVec{2, 1}));
}

TEST(IndexC, KeysFromLeadingCharacters) {
  IVec indx(3);
  const std::vector<std::string> t = {"B", "AB", "A"};
  flib::INDEXC(4, 3, t, indx);
  EXPECT_EQ(indx, (IVec{3, 2, 1}));
  // NC = 1: 'AB' and 'A' have equal keys; insertion keeps them in order.
  flib::INDEXC(1, 3, t, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
  // NC below 1: the first character still counts.
  flib::INDEXC(0, 3, t, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
  // Fixed fields of 6: with NC = 6 only characters 3..6 decide.
  const char f[3][6] = {{'Z', 'Z', 'a', 'b', 'c', 'e'}, {'A', 'A', 'a', 'b', 'c', 'd'},
                        {'Q', 'Q', 'a', 'b', 'c', 'd'}};
  flib::INDEXC(6, 3, f, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
  // NC = 2 orders by the first two.
  flib::INDEXC(2, 3, f, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
  // A first character of 128 or more makes a negative key with four
  // characters: it sorts first.
  const std::vector<std::string> hi = {"abcd", "\xE9" "bcd", "Abcd"};
  flib::INDEXC(4, 3, hi, indx);
  EXPECT_EQ(indx, (IVec{2, 3, 1}));
}

TEST(Invperm, SkipsIndicesOutsideTheRange) {
  const IVec indx = {2, 0, 9, 1};
  IVec irank(5, kGuard);
  flib::INVPERM(4, indx, irank);
  EXPECT_EQ(irank, (IVec{4, 1, kGuard, kGuard, kGuard}));
  IVec small(1, kGuard);
  flib::INVPERM(4, indx, small);  // rank 1 of element 2 has no room
  EXPECT_EQ(small, (IVec{4}));
}

TEST(Heapsort, CompanionsFollow) {
  std::vector<float> ra = {3, 1, 2}, rb = {30, 10, 20}, rc = {-3, -1, -2};
  flib::HPSORTR(3, ra, rb);
  EXPECT_EQ(ra, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(rb, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(rc, (std::vector<float>{-3, -1, -2}));  // absent companion untouched
  ra = {3, 1, 2};
  flib::HPSORTR(3, ra);
  EXPECT_EQ(ra, (std::vector<float>{1, 2, 3}));
  ra = {3, 1, 2};
  rb = {30, 10, 20};
  flib::HPSORTR(3, ra, {}, rc);  // second companion alone
  EXPECT_EQ(rc, (std::vector<float>{-1, -2, -3}));
  EXPECT_EQ(rb, (std::vector<float>{30, 10, 20}));
  ra = {3, 1, 2};
  flib::HPSORTR(1, ra, rb, rc);
  EXPECT_EQ(ra, (std::vector<float>{3, 1, 2}));

  std::vector<double> da = {2.5, -1, 0}, db = {1, 2, 3}, dc = {4, 5, 6};
  flib::HPSORTD(3, da, db, dc);
  EXPECT_EQ(da, (std::vector<double>{-1, 0, 2.5}));
  EXPECT_EQ(db, (std::vector<double>{2, 3, 1}));
  EXPECT_EQ(dc, (std::vector<double>{5, 6, 4}));
}

// numpy.sort of the 14 values of DistinctValuesAgreeWithArgsort; the
// companion carries the original positions, so it must equal the argsort.
TEST(Heapsort, AgreesWithNumpySort) {
  std::vector<float> a = {0.5f,   -2.25f, 7.0f, 3.5f,  1e-3f, -0.75f, 12.5f,
                          2.0f,   -9.0f,  4.25f, 6.0f, 0.25f, -1.5f,  8.75f};
  std::vector<float> pos(14);
  std::iota(pos.begin(), pos.end(), 1.0f);
  flib::HPSORTR(14, a, pos);
  EXPECT_EQ(a, (std::vector<float>{-9.0f, -2.25f, -1.5f, -0.75f, 1e-3f, 0.25f, 0.5f, 2.0f, 3.5f, 4.25f,
                                   6.0f, 7.0f, 8.75f, 12.5f}));
  EXPECT_EQ(pos, (std::vector<float>{9, 2, 13, 6, 5, 12, 1, 8, 4, 10, 11, 3, 14, 7}));
}

// Hand trace on four equal keys, companion (1 2 3 4): building the heap moves
// nothing; then out 4 / 1->4 / 4 at 1: (4 2 3 1); out 3 / 1->3 / 3 at 1:
// (3 2 4 1); out 2 / 1->2 / 2 at 1: (2 3 4 1).
TEST(Heapsort, TieOrderOfEqualKeys) {
  std::vector<std::int32_t> ia = {1, 1, 1, 1}, ib = {1, 2, 3, 4};
  flib::HPSORTI(4, ia, ib);
  EXPECT_EQ(ib, (IVec{2, 3, 4, 1}));
}

TEST(Heapsort, LargeRandomAndNan) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::int32_t> dist(-500, 500);
  IVec ia(20001), ib(20001);
  for (std::size_t i = 0; i < ia.size(); ++i) {
    ia[i] = dist(gen);
    ib[i] = ia[i] * 3;
  }
  IVec ref = ia;
  std::sort(ref.begin(), ref.end());
  flib::HPSORTI(20001, ia, ib);
  EXPECT_EQ(ia, ref);
  for (std::size_t i = 0; i < ia.size(); ++i) ASSERT_EQ(ib[i], ia[i] * 3);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> ra = {5, nan, 1, 4, nan, 2, 3};
  flib::HPSORTR(7, ra);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ra[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
  EXPECT_TRUE(std::isnan(ra[5]) && std::isnan(ra[6]));
}

TEST(Heapsort, CountCutToTheShortestSpan) {
  std::vector<float> ra = {3, 2, 1, 0}, rb = {30, 20};
  flib::HPSORTR(4, ra, rb);  // rb holds two rows: only they take part
  EXPECT_EQ(ra, (std::vector<float>{2, 3, 1, 0}));
  EXPECT_EQ(rb, (std::vector<float>{20, 30}));
}

struct BinposCase {
  std::vector<float> vlim;
  float x;
  std::int32_t expect;
};

TEST(Binpos, Table) {
  const std::vector<float> asc = {-5, -1, 0, 0.5f, 2, 2, 3.5f, 10};
  const std::vector<float> desc = {10, 3.5f, 2, 2, 0.5f, 0, -1, -5};
  const std::vector<BinposCase> cases = {
      // Worked examples.
      {{1, 2, 3}, 0.5f, 0}, {{1, 2, 3}, 1, 1}, {{1, 2, 3}, 2.5f, 2}, {{1, 2, 3}, 3, 3}, {{1, 2, 3}, 4, 3},
      {{3, 2, 1}, 3.5f, 0}, {{3, 2, 1}, 3, 0}, {{3, 2, 1}, 2.5f, 1}, {{3, 2, 1}, 0.5f, 3},
      {{2, 2, 2}, 2, 0}, {{2, 2, 2}, 1, 3}, {{7}, 6, 1}, {{7}, 7, 0}, {{7}, 8, 0},
      // Ascending with a tie: numpy.searchsorted(asc, x, side='right').
      {asc, -6, 0}, {asc, -5, 1}, {asc, -1.5f, 1}, {asc, 0, 3}, {asc, 0.25f, 3}, {asc, 2, 6},
      {asc, 2.5f, 6}, {asc, 3.5f, 7}, {asc, 9.99f, 7}, {asc, 10, 8}, {asc, 11, 8},
      // Descending: 8 - numpy.searchsorted(asc, x, side='right').
      {desc, -6, 8}, {desc, -5, 7}, {desc, -1.5f, 7}, {desc, 0, 5}, {desc, 0.25f, 5}, {desc, 2, 2},
      {desc, 2.5f, 2}, {desc, 3.5f, 1}, {desc, 9.99f, 1}, {desc, 10, 0}, {desc, 11, 0},
  };
  for (const BinposCase& c : cases)
    EXPECT_EQ(flib::BINPOS(c.x, static_cast<std::int32_t>(c.vlim.size()), c.vlim), c.expect)
        << "x=" << c.x << " first=" << c.vlim.front();
  EXPECT_EQ(flib::BINPOS(1.0f, 0, asc), 0);
  EXPECT_EQ(flib::BINPOS(1.0f, -3, asc), 0);
  EXPECT_EQ(flib::BINPOS(100.0f, 50, asc), 8);  // count cut to the table
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(flib::BINPOS(nan, 8, asc), 0);
  EXPECT_EQ(flib::BINPOS(nan, 8, desc), 8);
}

}  // namespace
