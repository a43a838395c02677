// Two-phase simplex linear programming through the C interface. Problems
// are written as maximise c.x subject to rows of at-most, at-least and
// equality constraints with x >= 0; the references are
// scipy.optimize.linprog(-c, ..., method='highs') on the same problems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guarded.h"
#include "numtest.h"

using numtest::Guarded;
using numtest::pauses;

namespace {

class Simplex : public ::testing::Test {
 protected:
  void SetUp() override { NUM_RESET(); }
};

using Rows = std::vector<std::vector<float>>;

struct Lp {
  std::vector<float> c;
  Rows le, ge, eq;                 // coefficient rows
  std::vector<float> ble, bge, beq;  // right-hand sides
};

struct Solved {
  int32_t icase = -99;
  float opt = 0.0f;
  std::vector<float> x;
  Guarded<float> a = Guarded<float>(1);
  std::vector<float> before;
};

// Tableau with one spare row and column beyond what the routine needs.
Solved solve(const Lp& p) {
  const int32_t n = static_cast<int32_t>(p.c.size());
  const int32_t m1 = static_cast<int32_t>(p.le.size()), m2 = static_cast<int32_t>(p.ge.size()),
                m3 = static_cast<int32_t>(p.eq.size());
  const int32_t m = m1 + m2 + m3, mp = m + 3, np = n + 2;
  Solved s;
  s.a = Guarded<float>(static_cast<std::size_t>(mp * np));
  auto at = [&](int i, int j) -> float& { return s.a[static_cast<std::size_t>((i - 1) + (j - 1) * mp)]; };
  for (int j = 0; j < n; ++j) at(1, j + 2) = p.c[j];
  int r = 2;
  for (const auto* grp : {&p.le, &p.ge, &p.eq}) {
    const std::vector<float>& b = grp == &p.le ? p.ble : grp == &p.ge ? p.bge : p.beq;
    for (std::size_t i = 0; i < grp->size(); ++i, ++r) {
      at(r, 1) = b[i];
      for (int j = 0; j < n; ++j) at(r, j + 2) = -(*grp)[i][j];
    }
  }
  s.before = s.a.v;
  Guarded<int32_t> izrov(static_cast<std::size_t>(n)), iposv(static_cast<std::size_t>(m));
  SIMPLX(s.a.data(), &m, &n, &mp, &np, &m1, &m2, &m3, &s.icase, izrov.data(), iposv.data());
  EXPECT_TRUE(s.a.guard_intact());
  EXPECT_TRUE(izrov.guard_intact());
  EXPECT_TRUE(iposv.guard_intact());
  s.opt = at(1, 1);
  s.x.assign(static_cast<std::size_t>(n), 0.0f);
  if (s.icase == 0) {
    for (int i = 0; i < m; ++i) {
      if (iposv[i] >= 1 && iposv[i] <= n) s.x[static_cast<std::size_t>(iposv[i] - 1)] = at(i + 2, 1);
    }
  }
  // The spare row m+3 and column n+2 are never written.
  for (int j = 1; j <= np; ++j) EXPECT_EQ(at(mp, j), 0.0f);
  for (int i = 1; i <= mp; ++i) EXPECT_EQ(at(i, np), 0.0f);
  return s;
}

}  // namespace

TEST_F(Simplex, ProblemTable) {
  struct Row {
    const char* what;
    Lp lp;
    int32_t icase;
    double opt;
    std::vector<double> x;
  } const rows[] = {
      {"max x1+x2, x1<=1, x2<=2: no phase 1; linprog 3 at (1, 2)",
       {{1, 1}, {{1, 0}, {0, 1}}, {}, {}, {1, 2}, {}, {}}, 0, 3.0, {1, 2}},
      {"max -x1, x1>=1: linprog -1 at 1", {{-1}, {}, {{1}}, {}, {}, {1}, {}}, 0, -1.0, {1}},
      {"max 2x1+3x2, x1+x2<=4, x1>=1, x1+3x2=6: linprog 9 at (3, 1)",
       {{2, 3}, {{1, 1}}, {{1, 0}}, {{1, 3}}, {4}, {1}, {6}}, 0, 9.0, {3, 1}},
      {"x1<=1 and x1>=2: linprog infeasible", {{1}, {{1}}, {{1}}, {}, {1}, {2}, {}}, -1, 0, {}},
      {"max x1, x1>=1: linprog unbounded", {{1}, {}, {{1}}, {}, {}, {1}, {}}, 1, 0, {}},
      {"max x1, x1=2: linprog 2 at 2 (the emptied candidate list gives no column)",
       {{1}, {}, {}, {{1}}, {}, {}, {2}}, 0, 2.0, {2}},
      {"four variables, all three kinds: linprog 17.025 at (0, 3.325, 4.725, 0.95)",
       {{1, 1, 3, -0.5f},
        {{1, 0, 2, 0}, {0, 2, 0, -7}},
        {{0, 1, -1, 2}},
        {{1, 1, 1, 1}},
        {740, 0},
        {0.5f},
        {9}},
       0, 17.025, {0, 3.325, 4.725, 0.95}},
      {"max 3x1+x2 with x2 = 2x1/3 feasible for any x1: unbounded",
       {{3, 1, 0}, {{2, -3, -2}, {-2, 3, 1}}, {}, {}, {2, 1}, {}, {}}, 1, 0, {}},
  };
  for (const Row& r : rows) {
    const Solved s = solve(r.lp);
    EXPECT_EQ(s.icase, r.icase) << r.what;
    if (r.icase != 0) continue;
    EXPECT_NEAR(s.opt, r.opt, 1e-5 * std::max(1.0, std::fabs(r.opt))) << r.what;
    for (std::size_t j = 0; j < r.x.size(); ++j) EXPECT_NEAR(s.x[j], r.x[j], 1e-5 * std::max(1.0, r.x[j])) << r.what;
  }
  EXPECT_EQ(pauses(), 0);
}

TEST_F(Simplex, RoundOffReducedCostWithoutLimitingRowIsOptimal) {
  // max 5e-7 x1 with no constraint: the cost is of round-off size.
  const Solved s = solve({{5e-7f}, {}, {}, {}, {}, {}, {}});
  EXPECT_EQ(s.icase, 0);
  EXPECT_EQ(s.opt, 0.0f);
}

TEST_F(Simplex, BadInputReturnsNotSolvedAndKeepsTheTableau) {
  // A right-hand side below 0.
  const Solved s = solve({{1, 1}, {{1, 0}, {0, 1}}, {}, {}, {1, -2}, {}, {}});
  EXPECT_EQ(s.icase, 2);
  EXPECT_EQ(s.a.v, s.before);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "bad input tableau in simplx");
  // Counts that do not add up to m.
  NUM_RESET();
  std::vector<float> a(16, 0.0f);
  a[1] = 1.0f;
  const std::vector<float> before = a;
  const int32_t m = 2, n = 1, mp = 4, np = 2, m1 = 1, m2 = 0, m3 = 0;
  int32_t icase = -99, izrov[1] = {-7}, iposv[2] = {-7, -7};
  SIMPLX(a.data(), &m, &n, &mp, &np, &m1, &m2, &m3, &icase, izrov, iposv);
  EXPECT_EQ(icase, 2);
  EXPECT_EQ(a, before);
  EXPECT_EQ(izrov[0], -7);
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "bad input constraint counts in simplx");
}

TEST_F(Simplex, FeasiblePointAtRoundOffAuxiliaryObjective) {
  // Phase 1 ends with the largest cost <= 1e-6 and an auxiliary objective a
  // little above +1e-6 in 32-bit floats: a feasible point, solved as
  // linprog solves it (the first problem would otherwise come out
  // infeasible). References: scipy.optimize.linprog(-c, ...,
  // method='highs').fun negated; 1e-5 relative.
  struct Row {
    Lp lp;
    double opt;
  } const rows[] = {
      {{{0.6f, -1.1f}, {{1.2f, -2.1f}}, {{-2.0f, 2.5f}}, {{-0.8f, 0.2f}}, {3.9f}, {2.4f}, {4.7f}}, -25.85},
      {{{-1.7f, -1.6f}, {}, {{1.1f, 2.3f}, {2.6f, -2.5f}}, {{0.8f, 0.2f}, {1.3f, -1.7f}}, {}, {1.6f, 0.2f}, {4.5f, 2.0f}},
       -12.645061728395062},
      {{{-2.4f, -1.5f, -2.0f},
        {{-0.8f, 0.6f, -1.9f}},
        {{-1.1f, -0.6f, 2.7f}},
        {{0.9f, -1.5f, 2.4f}, {2.0f, 0.3f, 0.5f}},
        {1.2f},
        {4.9f},
        {1.0f, 3.0f}},
       -11.929211332312406},
  };
  for (const Row& r : rows) {
    const Solved s = solve(r.lp);
    EXPECT_EQ(s.icase, 0) << r.opt;
    EXPECT_NEAR(s.opt, r.opt, 1e-5 * std::fabs(r.opt));
  }
}

TEST_F(Simplex, ExchangeLimitEndsAnEndlessExchange) {
  // max NaN*x1 + x2 subject to x1 + x2 <= 3: the NaN cost never compares
  // as optimal and x1 enters and leaves again and again.
  const Solved s = solve({{std::nanf(""), 1}, {{1, 1}}, {}, {}, {3}, {}, {}});
  EXPECT_EQ(s.icase, 2);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "too many exchanges in simplx");
  // NaN elsewhere in the tableau ends within the limit as well.
  const Solved t = solve({{1, 1}, {{1, 1}}, {{std::nanf(""), 1}}, {}, {3}, {1}, {}});
  EXPECT_TRUE(t.icase >= -1 && t.icase <= 2);
}

TEST_F(Simplex, PivrowTieTakesSmallerFollowingRatio) {
  // Column kp = 1; rows 1 and 2 both give the ratio 1 (2/2 and 1/1). The
  // ratios -A(r+1,k+1)/A(r+1,2) agree for k = 1 (-1) and differ for k = 2:
  // row 1 -(-1)/(-2) = -0.5, row 2 -(-3)/(-1) = -3, smaller: row 2 wins.
  const int32_t m = 2, n = 2, mp = 4, np = 3;
  std::vector<float> a(static_cast<std::size_t>(mp * np), 0.0f);
  auto at = [&](int i, int j) -> float& { return a[static_cast<std::size_t>((i - 1) + (j - 1) * mp)]; };
  at(2, 1) = 2;
  at(2, 2) = -2;
  at(2, 3) = -1;
  at(3, 1) = 1;
  at(3, 2) = -1;
  at(3, 3) = -3;
  const int32_t l2[2] = {1, 2}, nl2 = 2, kp = 1;
  int32_t ip = -1;
  float q1 = -1;
  SIMPLX_PIVROW(a.data(), &m, &n, &mp, &np, l2, &nl2, &ip, &kp, &q1);
  EXPECT_EQ(ip, 2);
  EXPECT_EQ(q1, 1.0f);
  // No row limits column 2 when its entries are not below -1e-6.
  at(2, 3) = -1e-7f;
  at(3, 3) = 0.5f;
  const int32_t kp2 = 2;
  SIMPLX_PIVROW(a.data(), &m, &n, &mp, &np, l2, &nl2, &ip, &kp2, &q1);
  EXPECT_EQ(ip, 0);
}

TEST_F(Simplex, MaxelTable) {
  // Row 1 (mm = 0): entries 0, 3, -5, 3 in columns 1..4 (variables 0..3).
  const int32_t mp = 1, np = 4, mm = 0;
  const float a[4] = {0, 3, -5, 3};
  struct Row {
    std::vector<int32_t> ll;
    int32_t iabf, kp;
    float bmax;
  } const rows[] = {{{1, 2, 3}, 0, 1, 3}, {{3, 1}, 0, 3, 3}, {{1, 2, 3}, 1, 2, -5}, {{}, 0, 0, 0}};
  for (const Row& r : rows) {
    const int32_t nll = static_cast<int32_t>(r.ll.size());
    int32_t kp = -1;
    float bmax = -1;
    SIMPLX_MAXEL(a, &mp, &np, &mm, r.ll.data(), &nll, &r.iabf, &kp, &bmax);
    EXPECT_EQ(kp, r.kp);
    EXPECT_EQ(bmax, r.bmax);
  }
}

TEST_F(Simplex, ExchByHand) {
  // 2 x 2 block [[1, 2], [3, 4]] (rows 1..2, columns 1..2), pivot at row 2,
  // column 2 (ip = 1, kp = 1): piv = 1/4; A(1,2) = 2/4 = 0.5;
  // A(1,1) = 1 - 3*0.5 = -0.5; A(2,1) = -3/4; A(2,2) = 0.25.
  float a[4] = {1, 3, 2, 4};
  const int32_t mp = 2, np = 2, i1 = 1, k1 = 1, ip = 1, kp = 1;
  SIMPLX_EXCH(a, &mp, &np, &i1, &k1, &ip, &kp);
  EXPECT_EQ(a[0], -0.5f);
  EXPECT_EQ(a[1], -0.75f);
  EXPECT_EQ(a[2], 0.5f);
  EXPECT_EQ(a[3], 0.25f);
}

TEST_F(Simplex, SizesOutOfRangeStop) {
  std::vector<float> a(400 * 400);
  std::vector<int32_t> iz(400), ip(400);
  const int32_t m301 = 301, n = 1, mp = 400, np = 400, zero = 0, neg = -1, one = 1, mp2 = 2;
  int32_t icase = 0;
  EXPECT_EXIT(SIMPLX(a.data(), &m301, &n, &mp, &np, &m301, &zero, &zero, &icase, iz.data(), ip.data()),
              ::testing::ExitedWithCode(1), "SIMPLX: m out of range!");
  EXPECT_EXIT(SIMPLX(a.data(), &one, &neg, &mp, &np, &one, &zero, &zero, &icase, iz.data(), ip.data()),
              ::testing::ExitedWithCode(1), "SIMPLX: n out of range!");
  EXPECT_EXIT(SIMPLX(a.data(), &one, &n, &mp2, &np, &one, &zero, &zero, &icase, iz.data(), ip.data()),
              ::testing::ExitedWithCode(1), "SIMPLX: mp out of range!");
}
