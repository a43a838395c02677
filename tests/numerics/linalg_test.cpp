// Gauss-Jordan, LU, singular value decomposition, hypotenuse and Jacobi
// eigenvalues: through the C interface of the test-only library (guard
// zones behind every output) and, for the status results, the C++ API.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "flib/console.h"
#include "guarded.h"
#include "numerics/common.h"
#include "numerics/linalg.h"
#include "numtest.h"

using numtest::col_major;
using numtest::Guarded;
using numtest::pauses;

namespace {

// Each test starts by resetting the C interface, the numerics state and the flib pause record,
// because the tests compare pause counts and last pause texts exactly; anything left from an
// earlier test would change them.
class Linalg : public ::testing::Test {
 protected:
  void SetUp() override {
    NUM_RESET();
    numerics::reset_all();
    flib::reset_pauses();
  }
};

// The matrices are written in rows as in mathematics and turned column-major by col_major. kA is
// unsymmetric and is used for GAUSSJ and for LU with pivoting. kS is symmetric and serves LUDCMP
// without exchanges and JACOBI. kM53 is 5 x 3 and is used as it stands for the tall SVD and
// transposed for the wide one.
const std::vector<std::vector<double>> kA = {{2, -1, 0, 3}, {1, 4, -2, 0}, {0, 3, 5, 1}, {2, 0, 1, 6}};
const std::vector<std::vector<double>> kS = {{4, 1, 2, 0.5}, {1, 5, 1, 1}, {2, 1, 6, 2}, {0.5, 1, 2, 7}};
const std::vector<std::vector<double>> kM53 = {{1, 2, 3}, {4, 5, 6.5}, {7, 8.5, 9}, {1, -1, 2}, {0.5, 3, -2}};

// Gives exactly a.size() usable elements before the guard zone. Padding rows added by col_major
// lie inside that part, so a guard only catches writes past the whole storage, and padding is
// checked on its own.
Guarded<float> guarded_copy(const std::vector<float>& a) {
  Guarded<float> g(a.size());
  std::copy(a.begin(), a.end(), g.v.begin());
  return g;
}

}  // namespace

// ---------------------------------------------------------------------------
// GAUSSJ

TEST_F(Linalg, GaussjIdentityLeavesRightHandSides) {
  // Exact equality is expected here because every pivot is 1 and every entry to eliminate is
  // already 0, so no rounding arises.
  auto a = guarded_copy(col_major({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  Guarded<float> b{1.5f, -2.0f, 3.0f};
  const int32_t n = 3, np = 3, m = 1, mp = 1;
  GAUSSJ(a.data(), &n, &np, b.data(), &m, &mp);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a[i + 3 * j], i == j ? 1.0f : 0.0f);
  EXPECT_EQ(b[0], 1.5f);
  EXPECT_EQ(b[1], -2.0f);
  EXPECT_EQ(b[2], 3.0f);
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(b.guard_intact());
  EXPECT_EQ(pauses(), 0);
}

TEST_F(Linalg, GaussjSolvesAndInvertsLikeNumpy) {
  // Leading dimension 6 > n: the routine must stay inside the 4 x 4 block.
  const int32_t n = 4, np = 6, m = 2, mp = 3;
  auto a = guarded_copy(col_major(kA, np));
  std::vector<float> bb(static_cast<std::size_t>(np * mp), 7.0f);
  const double b0[4][2] = {{1, 2}, {0, -1}, {3, 0}, {-2, 4}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) bb[i + j * np] = static_cast<float>(b0[i][j]);
  auto b = guarded_copy(bb);
  // On return, a holds the inverse of A and b holds the solution X of AX = B, both in place.
  GAUSSJ(a.data(), &n, &np, b.data(), &m, &mp);
  // numpy.linalg.solve(A, B) and numpy.linalg.inv(A) in float64 on the same
  // float32 input; tolerance 2e-6 relative.
  const double x[4][2] = {{2.341463414634146, -0.2195121951219513},
                          {-0.12195121951219513, -0.2073170731707317},
                          {0.9268292682926829, -0.02439024390243907},
                          {-1.268292682926829, 0.7439024390243903}};
  const double inv[4][4] = {{0.9268292682926829, 0.12195121951219512, 0.14634146341463414, -0.4878048780487804},
                            {-0.1524390243902439, 0.17073170731707318, 0.054878048780487805, 0.06707317073170731},
                            {0.15853658536585363, -0.09756097560975609, 0.18292682926829268, -0.10975609756097561},
                            {-0.33536585365853655, -0.024390243902439022, -0.07926829268292683, 0.3475609756097561}};
  for (int i = 0; i < 4; ++i) {
    // rel_err divides by max(1, |want|), so entries below 1 are compared absolutely. For example,
    // -0.0244 must lie within 2e-6 of the reference.
    for (int j = 0; j < 2; ++j) EXPECT_LT(numtest::rel_err(b[i + j * np], x[i][j]), 2e-6) << i << "," << j;
    for (int j = 0; j < 4; ++j) EXPECT_LT(numtest::rel_err(a[i + j * np], inv[i][j]), 2e-6) << i << "," << j;
  }
  // Rows 5 and 6 of the storage and the third column of B are not touched.
  for (int j = 0; j < 4; ++j) EXPECT_EQ(a[4 + j * np], 0.0f);
  // All np rows of column index 2 keep the fill value 7, showing that GAUSSJ touches only the
  // first m columns of B.
  for (int i = 0; i < np; ++i) EXPECT_EQ(b[i + 2 * np], 7.0f);
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(b.guard_intact());
}

// With rows 1 and 2 equal, the rank is 2. The C++ API reports this by returning false, and it
// records exactly one pause with the text below.
TEST_F(Linalg, GaussjTwoEqualRowsPauseAsSingular) {
  std::vector<float> a = col_major({{1, 2, 3}, {1, 2, 3}, {0, 1, 4}});
  std::vector<float> b = {1, 1, 2};
  EXPECT_FALSE(numerics::gaussj(a, 3, 3, b, 1, 1));
  EXPECT_EQ(flib::pause_count(), 1);
  EXPECT_EQ(flib::last_pause(), "singular matrix in gaussj");
}

TEST_F(Linalg, GaussjNanEntriesFindNoPivotAndReturn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A comparison with NaN is always false, so no entry can be chosen as a pivot. The test expects
  // one pause and no write past either guard.
  auto a = guarded_copy({nan, nan, nan, nan});
  Guarded<float> b{1.0f, 2.0f};
  const int32_t n = 2, np = 2, m = 1, mp = 1;
  GAUSSJ(a.data(), &n, &np, b.data(), &m, &mp);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "singular matrix in gaussj");
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(b.guard_intact());
}

// ---------------------------------------------------------------------------
// LUDCMP and LUSOLVE

TEST_F(Linalg, LudcmpWithoutExchangesMatchesScipyLuFactor) {
  // The scipy reference for kS has piv [0 1 2 3], that is, no exchanges. So indx must be 1..4
  // (one-based, each row swapped with itself), and d, the sign accumulated from exchanges, must
  // stay +1.
  auto a = guarded_copy(col_major(kS));
  Guarded<int32_t> indx(4);
  float d = 0.0f;
  const int32_t n = 4, np = 4;
  // a is overwritten by the combined factor: L below the diagonal with an implied unit diagonal, U
  // on and above it. Column 1 of the reference reads U11 = 4, L21 = 0.25, L31 = 0.5, L41 = 0.125.
  LUDCMP(a.data(), &n, &np, indx.data(), &d);
  // scipy.linalg.lu_factor(S) in float64: piv [0 1 2 3], LU column by column.
  const double lu[16] = {4.0, 0.25, 0.5, 0.125, 1.0, 4.75, 0.10526315789473684, 0.18421052631578946,
                         2.0, 0.5, 4.947368421052632, 0.3351063829787234, 0.5, 0.875, 1.6578947368421053,
                         6.220744680851063};
  for (int k = 0; k < 16; ++k) EXPECT_LT(numtest::rel_err(a[k], lu[k]), 1e-6) << k;
  for (int j = 0; j < 4; ++j) EXPECT_EQ(indx[j], j + 1);
  EXPECT_EQ(d, 1.0f);
  // Right-hand side with leading zeros; numpy.linalg.solve(S, [0, 0, 1, 2]).
  Guarded<float> b{0.0f, 0.0f, 1.0f, 2.0f};
  // LUSOLVE reads the factor and indx from LUDCMP and replaces b with the solution x.
  LUSOLVE(a.data(), &n, &np, indx.data(), b.data());
  const double x[4] = {-0.07439076528430952, -0.061137238135955535, 0.11244121419410003, 0.26763574176998717};
  for (int i = 0; i < 4; ++i) EXPECT_LT(numtest::rel_err(b[i], x[i]), 2e-6) << i;
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(indx.guard_intact());
  EXPECT_TRUE(b.guard_intact());
}

// The loop reuses lu and indx for all three right-hand sides, so the comparison with a fresh
// gaussj also shows that lusolve leaves the factorisation as it found it.
TEST_F(Linalg, LusolveAgreesWithGaussjUnderPivoting) {
  std::vector<float> lu = col_major(kA);
  std::vector<int32_t> indx(4);
  numerics::ludcmp(lu, 4, 4, indx);
  for (const auto& rhs : std::vector<std::vector<float>>{{0, 0, 0, 1}, {0, 2, -1, 3}, {1, 0, 3, -2}}) {
    std::vector<float> b1 = rhs;
    numerics::lusolve(lu, 4, 4, indx, b1);
    std::vector<float> a2 = col_major(kA);
    std::vector<float> b2 = rhs;
    ASSERT_TRUE(numerics::gaussj(a2, 4, 4, b2, 1, 1));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b1[i], b2[i], 2e-6f * std::max(1.0f, std::fabs(b2[i])));
  }
}

TEST_F(Linalg, LudcmpTieTakesLaterRowAndZeroPivotBecomesTiny) {
  // Row scales 1/2 and 1/4 give the merits 0.5 and 0.5 in column 1: the
  // later row wins; column 2 then has the pivot 2 - 0.5*4 = 0 exactly.
  std::vector<float> a = col_major({{1, 2}, {2, 4}});
  std::vector<int32_t> indx(2);
  // Worked through: rows 1 and 2 are exchanged once, so d = -1 and indx[0] = 2. The factor is a[0]
  // = 2, a[1] = 1/2 = 0.5 and a[2] = U12 = 4. U22 = 2 - 0.5*4 = 0 is stored as 1e-20, so later
  // divisions by it stay finite, and this records no pause.
  const float d = numerics::ludcmp(a, 2, 2, indx);
  EXPECT_EQ(d, -1.0f);
  EXPECT_EQ(indx[0], 2);
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(a[0], 2.0f);
  EXPECT_EQ(a[1], 0.5f);
  EXPECT_EQ(a[2], 4.0f);
  EXPECT_EQ(a[3], 1.0e-20f);
  EXPECT_EQ(flib::pause_count(), 0);
}

// A zero row or an all-NaN matrix leaves LUDCMP with no usable row scale. The test needs at least
// one pause with the singular text, and indx[j] kept within j+1..3 so that the following LUSOLVE
// reads only inside the arrays.
TEST_F(Linalg, LudcmpZeroRowPausesAndKeepsIndicesInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& rows : std::vector<std::vector<std::vector<double>>>{
           {{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}, {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}}) {
    // NUM_RESET is called per matrix, so the NaN case's pause text is not masked by the zero-row
    // case.
    NUM_RESET();
    auto a = guarded_copy(col_major(rows));
    Guarded<int32_t> indx(3);
    float d = 0.0f;
    const int32_t n = 3, np = 3;
    LUDCMP(a.data(), &n, &np, indx.data(), &d);
    std::string last;
    EXPECT_GE(pauses(&last), 1);
    EXPECT_EQ(last, "singular matrix in ludcmp");
    for (int j = 0; j < 3; ++j) {
      EXPECT_GE(indx[j], j + 1);
      EXPECT_LE(indx[j], 3);
    }
    Guarded<float> b{1.0f, 2.0f, 3.0f};
    // Only the guards are checked after solving with the degenerate factor; the values in b are
    // not.
    LUSOLVE(a.data(), &n, &np, indx.data(), b.data());
    EXPECT_TRUE(a.guard_intact());
    EXPECT_TRUE(indx.guard_intact());
    EXPECT_TRUE(b.guard_intact());
  }
}

// ---------------------------------------------------------------------------
// SVDCMP and SVDSOLVE

struct SvdCase {
  // When true, the wide case uses the 3 x 5 transpose of kM53.
  bool transpose;
  const char* name;
};

// Deriving from Linalg gives each parameterised run the same resets in SetUp.
class SvdShapes : public Linalg, public ::testing::WithParamInterface<SvdCase> {};

TEST_P(SvdShapes, ReconstructsWithOrthogonalFactorsAndNumpyValues) {
  const bool tr = GetParam().transpose;
  // mp = m + 1 and np = n + 2 add padding rows to the storage of A and V, so the routine must
  // respect the leading dimensions and not assume packed storage.
  const int32_t m = tr ? 3 : 5, n = tr ? 5 : 3, mp = m + 1, np = n + 2;
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(n)));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) rows[i][j] = tr ? kM53[j][i] : kM53[i][j];
  const std::vector<float> a0 = col_major(rows, mp);
  auto a = guarded_copy(a0);
  Guarded<float> w(static_cast<std::size_t>(n));
  Guarded<float> v(static_cast<std::size_t>(np * n));
  // As the reconstruction below relies on, SVDCMP replaces a with U (m x n), fills w with the n
  // singular values and fills v with V (n x n), without a sign or order convention.
  SVDCMP(a.data(), &m, &n, &mp, &np, w.data(), v.data());
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(w.guard_intact());
  EXPECT_TRUE(v.guard_intact());
  EXPECT_EQ(pauses(), 0);
  // numpy.linalg.svd(M, compute_uv=False) in float64: 17.315479287887133,
  // 4.217438201840113, 1.0664858388236382 (and two zeros for the wide case);
  // relative 2e-6.
  std::vector<float> ws(w.v.begin(), w.v.begin() + n);
  for (float x : ws) EXPECT_GE(x, 0.0f);
  // The values are sorted in descending order because SVDCMP's order is not assumed. In the wide
  // case n = 5 but the rank is at most 3, so the two trailing values must only be below 1e-5.
  std::sort(ws.rbegin(), ws.rend());
  const double want[3] = {17.315479287887133, 4.217438201840113, 1.0664858388236382};
  for (int k = 0; k < 3; ++k) EXPECT_LT(numtest::rel_err(ws[k], want[k]), 2e-6) << k;
  for (int k = 3; k < n; ++k) EXPECT_LT(ws[k], 1e-5f);
  // A = U diag(W) V^T.
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0;
      // Sums U(i,k) w(k) V(j,k) in double, so the 1e-4 absolute tolerance measures the factors
      // rather than the error of the sum.
      for (int k = 0; k < n; ++k) s += double(a[i + k * mp]) * w[k] * v[j + k * np];
      EXPECT_NEAR(s, a0[i + j * mp], 1e-5 * 10) << i << "," << j;
    }
  }
  // V^T V = I; U^T U = I on the columns with non-zero singular values.
  for (int p = 0; p < n; ++p) {
    for (int q = 0; q < n; ++q) {
      double sv = 0, su = 0;
      for (int k = 0; k < n; ++k) sv += double(v[k + p * np]) * v[k + q * np];
      for (int k = 0; k < m; ++k) su += double(a[k + p * mp]) * a[k + q * mp];
      EXPECT_NEAR(sv, p == q ? 1.0 : 0.0, 1e-6 * 5);
      // Columns of U that belong to zero singular values are not tested for orthonormality; only
      // pairs with both w above 1e-3 are.
      if (w[p] > 1e-3f && w[q] > 1e-3f) {
        EXPECT_NEAR(su, p == q ? 1.0 : 0.0, 1e-6 * 5);
      }
    }
  }
}

// The test names end in the case name, for example
// Shapes/SvdShapes.ReconstructsWithOrthogonalFactorsAndNumpyValues/tall.
INSTANTIATE_TEST_SUITE_P(Shapes, SvdShapes,
                         ::testing::Values(SvdCase{false, "tall"}, SvdCase{true, "wide"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Linalg, SvdsolveGivesLeastSquaresLikeNumpyLstsq) {
  const int32_t m = 5, n = 3, mp = 5, np = 3;
  auto a = guarded_copy(col_major(kM53));
  Guarded<float> w(3), v(9);
  SVDCMP(a.data(), &m, &n, &mp, &np, w.data(), v.data());
  Guarded<float> b{1, 0, 2, -1, 3};
  Guarded<float> x(3);
  // With m > n, the solution from U, w and V is the least-squares solution, matching
  // numpy.linalg.lstsq. b is read and x is written.
  SVDSOLVE(a.data(), w.data(), v.data(), &m, &n, &mp, &np, b.data(), x.data());
  // numpy.linalg.lstsq(M, [1, 0, 2, -1, 3]) in float64; 1e-5 relative.
  const double want[3] = {-0.16332260864861195, 0.7052119906955421, -0.33703158930554045};
  for (int i = 0; i < 3; ++i) EXPECT_LT(numtest::rel_err(x[i], want[i]), 1e-5) << i;
  EXPECT_TRUE(x.guard_intact());
}

TEST_F(Linalg, SvdcmpNanMatrixEndsAfterItsIterations) {
  // NaN never counts as negligible: every value but the first runs its 30
  // iterations, pauses and is left.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In column-major order the three NaNs lie on the diagonal.
  auto a = guarded_copy({nan, 1, 2, nan, 3, 4, 5, 6, nan});
  Guarded<float> w(3), v(9);
  const int32_t m = 3, n = 3;
  SVDCMP(a.data(), &m, &n, &m, &n, w.data(), v.data());
  std::string last;
  // pauses returns the count since SetUp together with the last text, with trailing blanks
  // stripped by the helper.
  EXPECT_EQ(pauses(&last), 2);
  EXPECT_EQ(last, "no convergence in svdcmp");
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(w.guard_intact());
  EXPECT_TRUE(v.guard_intact());
}

// Worked through: x = V diag(1/w) U^T b, with terms whose w is 0 skipped. That gives x0 = 4/2 = 2,
// and x1 = 0 even though b1 = 9, instead of 9/0.
TEST_F(Linalg, SvdsolveIgnoresZeroSingularValue) {
  // diag(2, 3): zeroing the second value drops the second component.
  std::vector<float> u = {1, 0, 0, 1}, w = {2, 0}, v = {1, 0, 0, 1}, b = {4, 9}, x(2);
  // The argument order is u, w, v, m, n, mp, np, b, x, as in SVDSOLVE.
  numerics::svdsolve(u, w, v, 2, 2, 2, 2, b, x);
  EXPECT_EQ(x[0], 2.0f);
  EXPECT_EQ(x[1], 0.0f);
}

// ---------------------------------------------------------------------------
// SAFE_HYPOT

TEST_F(Linalg, SafeHypotTable) {
  // The extreme rows need scaling. 3e38 squared overflows float, whose largest value is about
  // 3.4e38, and 1e-30 squared is 1e-60, which underflows to 0. Summing squares directly would
  // therefore give inf and 0.
  struct Row {
    float a, b;
    double want;
    const char* source;
  } const rows[] = {
      {0.0f, 0.0f, 0.0, "definition"},
      {3.0f, 4.0f, 5.0, "3-4-5 triangle"},
      {-3.0f, 4.0f, 5.0, "3-4-5 triangle"},
      {4.0f, -3.0f, 5.0, "3-4-5 triangle"},
      {3e38f, 1e38f, 3.1622776601683796e38, "math.hypot(3e38, 1e38)"},
      {1e-30f, 1e-30f, 1.4142135623730951e-30, "math.hypot(1e-30, 1e-30)"},
  };
  for (const Row& r : rows) {
    const float got = SAFE_HYPOT(&r.a, &r.b);
    EXPECT_TRUE(std::isfinite(got)) << r.source;
    // The zero case is compared exactly, since the relative error would divide by 0.
    if (r.want == 0) {
      EXPECT_EQ(got, 0.0f) << r.source;
    } else {
      EXPECT_LT(std::fabs(got - r.want) / r.want, 1e-6) << r.source;
    }
  }
}

// ---------------------------------------------------------------------------
// JACOBI

TEST_F(Linalg, JacobiDiagonalReturnsAtOnce) {
  // With no off-diagonal entries, no rotation is applied. d holds the diagonal in its stored
  // order, and v stays the identity.
  auto a = guarded_copy(col_major({{3, 0, 0}, {0, -1, 0}, {0, 0, 2}}));
  Guarded<float> d(3), v(9);
  int32_t nrot = -1;
  const int32_t n = 3, np = 3;
  JACOBI(a.data(), &n, &np, d.data(), v.data(), &nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(d[0], 3.0f);
  EXPECT_EQ(d[1], -1.0f);
  EXPECT_EQ(d[2], 2.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(v[i + 3 * j], i == j ? 1.0f : 0.0f);
  EXPECT_TRUE(d.guard_intact());
  EXPECT_TRUE(v.guard_intact());
}

TEST_F(Linalg, JacobiMatchesNumpyEigh) {
  // np = 5 adds one padding row to A and V.
  const int32_t n = 4, np = 5;
  const std::vector<float> a0 = col_major(kS, np);
  auto a = guarded_copy(a0);
  Guarded<float> d(4), v(static_cast<std::size_t>(np * n));
  int32_t nrot = 0;
  JACOBI(a.data(), &n, &np, d.data(), v.data(), &nrot);
  EXPECT_GT(nrot, 0);
  EXPECT_EQ(pauses(), 0);
  // numpy.linalg.eigh(S)[0] in float64; relative 2e-6.
  const double want[4] = {2.574548080887533, 4.394243137745566, 5.325431941873353, 9.705776839493545};
  std::vector<float> ds(d.v.begin(), d.v.begin() + 4);
  // The values are sorted in ascending order to match the order of eigh's reference.
  std::sort(ds.begin(), ds.end());
  for (int k = 0; k < 4; ++k) EXPECT_LT(numtest::rel_err(ds[k], want[k]), 2e-6) << k;
  // S V(:,k) = D(k) V(:,k), V orthonormal; on and below the diagonal A is kept.
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 4; ++i) {
      double s = 0;
      // The eigen-equation is checked against the copy a0, because JACOBI may change A above the
      // diagonal.
      for (int j = 0; j < 4; ++j) s += double(a0[i + j * np]) * v[j + k * np];
      EXPECT_NEAR(s, double(d[k]) * v[i + k * np], 1e-5);
    }
    for (int q = 0; q < 4; ++q) {
      double s = 0;
      for (int j = 0; j < 4; ++j) s += double(v[j + k * np]) * v[j + q * np];
      EXPECT_NEAR(s, k == q ? 1.0 : 0.0, 1e-6);
    }
  }
  // For each column, rows from the diagonal down, including the padding row, must keep their input
  // values exactly.
  for (int j = 0; j < 4; ++j)
    for (int i = j; i < np; ++i) EXPECT_EQ(a[i + j * np], a0[i + j * np]);
  EXPECT_TRUE(a.guard_intact());
  EXPECT_TRUE(v.guard_intact());
}

TEST_F(Linalg, JacobiNanStopsAfterItsSweeps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These are column-major 2 x 2 symmetric entries. A NaN off-diagonal entry never falls below any
  // threshold, so the sweeps run out, jacobi returns false and records the pause.
  std::vector<float> a = {1, nan, nan, 2};
  std::vector<float> d(2), v(4);
  int nrot = 0;
  EXPECT_FALSE(numerics::jacobi(a, 2, 2, d, v, nrot));
  EXPECT_EQ(flib::last_pause(), "too many iterations in jacobi");
}

// ---------------------------------------------------------------------------
// Sizes outside the work tables are caller misuse.

using LinalgDeath = Linalg;

// Each call runs in a child process. The child must exit with code 1, and its stderr must match
// the message as a pattern. The 600 x 600 buffers are large enough for every size passed.
TEST_F(LinalgDeath, SizesOutOfRangeStop) {
  std::vector<float> a(600 * 600), b(600 * 2), w(600);
  std::vector<int32_t> ix(600);
  int32_t n51 = 51, np51 = 51, one = 1, n3 = 3, np2 = 2, neg = -1, n501 = 501, np501 = 501;
  float d = 0;
  int32_t nrot = 0;
  EXPECT_EXIT(GAUSSJ(a.data(), &n51, &np51, b.data(), &one, &one), ::testing::ExitedWithCode(1),
              "GAUSSJ: n out of range!");
  EXPECT_EXIT(GAUSSJ(a.data(), &n3, &np2, b.data(), &one, &one), ::testing::ExitedWithCode(1),
              "GAUSSJ: np out of range!");
  EXPECT_EXIT(GAUSSJ(a.data(), &n3, &n3, b.data(), &neg, &one), ::testing::ExitedWithCode(1),
              "GAUSSJ: m out of range!");
  EXPECT_EXIT(LUDCMP(a.data(), &n501, &np501, ix.data(), &d), ::testing::ExitedWithCode(1),
              "LUDCMP: n out of range!");
  EXPECT_EXIT(LUDCMP(a.data(), &neg, &n3, ix.data(), &d), ::testing::ExitedWithCode(1), "LUDCMP: n out of range!");
  EXPECT_EXIT(SVDCMP(a.data(), &n3, &n501, &n3, &np501, w.data(), b.data()), ::testing::ExitedWithCode(1),
              "SVDCMP: n out of range!");
  EXPECT_EXIT(SVDCMP(a.data(), &n3, &n3, &np2, &n3, w.data(), b.data()), ::testing::ExitedWithCode(1),
              "SVDCMP: mp out of range!");
  EXPECT_EXIT(SVDSOLVE(a.data(), w.data(), b.data(), &n3, &n501, &n3, &np501, w.data(), w.data()),
              ::testing::ExitedWithCode(1), "SVDSOLVE: n out of range!");
  EXPECT_EXIT(JACOBI(a.data(), &n501, &np501, w.data(), b.data(), &nrot), ::testing::ExitedWithCode(1),
              "JACOBI: n out of range!");
}

// Zero orders return without pausing. LUDCMP still sets d to 1, JACOBI sets nrot to 0, and a[0],
// zero-filled, is left unchanged.
TEST_F(Linalg, ZeroSizesDoNothing) {
  Guarded<float> a(1), b(1), w(1), v(1);
  Guarded<int32_t> ix(1);
  const int32_t zero = 0, one = 1;
  float d = 0;
  int32_t nrot = -1;
  // Both n and m are 0 here, with leading dimensions of 1.
  GAUSSJ(a.data(), &zero, &one, b.data(), &zero, &one);
  LUDCMP(a.data(), &zero, &one, ix.data(), &d);
  EXPECT_EQ(d, 1.0f);
  SVDCMP(a.data(), &zero, &zero, &one, &one, w.data(), v.data());
  JACOBI(a.data(), &zero, &one, w.data(), v.data(), &nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(a[0], 0.0f);
  EXPECT_EQ(pauses(), 0);
}
