/*
 * Solves a linear program by the two-phase simplex method on a column-major tableau. simplx checks
 * the counts and the tableau, fills izrov and iposv with the starting non-basic and basic variable
 * numbers, and keeps its lists in g_lists between calls (simplex_detail::reset clears them). Each
 * pivot goes the same way: simplx_maxel picks the entering column, simplx_pivrow picks the leaving
 * row by least ratio, simplx_exch pivots, and the two index entries are swapped. Phase 1 works on
 * the auxiliary row m+2, and phase 2 works on row 1.
 */
#include "numerics/simplex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "flib/console.h"
#include "numerics/common.h"

namespace numerics {

namespace {

// Tolerance around zero for pivot-column entries and the auxiliary objective; smaller values count
// as zero.
constexpr float kEps = 1.0e-6f;

struct Lists {
  std::array<int32_t, kSimplexMax> l1{};  // columns still eligible to enter
  std::array<int32_t, kSimplexMax> l2{};  // rows of the ratio test
  std::array<int32_t, kSimplexMax> l3{};  // at-least slacks not yet left the basis
};
Lists g_lists;

std::size_t uz(int i) { return static_cast<std::size_t>(i); }

// Element (rows, cols) sits at 0-based mp*(cols-1)+rows-1, so the span needs mp*(cols-1)+rows
// elements; for mp=5, rows=4 and cols=3 that is 14.
void check_tableau(const char* routine, std::span<const float> a, int mp, int np, int rows, int cols) {
  check_range(routine, "mp", mp, std::max(rows, 1), 1LL << 30);
  check_range(routine, "np", np, std::max(cols, 1), 1LL << 30);
  check_room(routine, "A", a, static_cast<long long>(mp) * (cols - 1) + rows);
}

}  // namespace

namespace simplex_detail {
void reset() noexcept { g_lists = Lists{}; }
}  // namespace simplex_detail

Entering simplx_maxel(std::span<const float> as, int mp, int np, int mm, std::span<const int32_t> ll, bool absolute) {
  if (ll.empty()) return {0, 0.0f};
  ColMajor<const float> a{as.data(), mp};
  // Column k reads element (mm+1, k+1), which is 0-based index mm+k*mp, so that index is checked
  // against the span along with k <= np-1.
  auto column_ok = [&](int32_t k) {
    return k >= 1 && k + 1 <= np &&
           static_cast<long long>(mm) + static_cast<long long>(k) * mp < static_cast<long long>(as.size());
  };
  if (mm < 0 || mm + 1 > mp) size_stop("SIMPLX_MAXEL", "mm");
  if (!column_ok(ll[0])) size_stop("SIMPLX_MAXEL", "LL");
  Entering e{ll[0], a(mm + 1, ll[0] + 1)};
  // The comparison is strict, so on a tie the column listed first is kept.
  for (std::size_t k = 1; k < ll.size(); ++k) {
    if (!column_ok(ll[k])) size_stop("SIMPLX_MAXEL", "LL");
    const float test = a(mm + 1, ll[k] + 1);
    const bool better = absolute ? std::fabs(test) > std::fabs(e.bmax) : test > e.bmax;
    if (better) e = {ll[k], test};
  }
  return e;
}

Leaving simplx_pivrow(std::span<const float> as, int m, int n, int mp, int np, std::span<const int32_t> l2, int kp) {
  check_tableau("SIMPLX_PIVROW", as, mp, np, m + 1, n + 1);
  check_range("SIMPLX_PIVROW", "kp", kp, 1, n);
  ColMajor<const float> a{as.data(), mp};
  auto row_ok = [&](int32_t r) {
    if (r < 1 || r > m) size_stop("SIMPLX_PIVROW", "L2");
  };
  // Only rows with an entry below -kEps in column kp+1 limit the step; the ratio -A(i,1)/A(i,kp+1)
  // is then >= 0 because right-hand sides are >= 0.
  Leaving best{0, 0.0f};
  std::size_t i = 0;
  for (; i < l2.size(); ++i) {
    row_ok(l2[i]);
    if (a(l2[i] + 1, kp + 1) < -kEps) {
      best = {l2[i], -a(l2[i] + 1, 1) / a(l2[i] + 1, kp + 1)};
      break;
    }
  }
  if (best.ip == 0) return best;
  for (++i; i < l2.size(); ++i) {
    const int ii = l2[i];
    row_ok(ii);
    if (!(a(ii + 1, kp + 1) < -kEps)) continue;
    const float q = -a(ii + 1, 1) / a(ii + 1, kp + 1);
    if (q < best.q1) {
      best = {ii, q};
    } else if (q == best.q1) {
      // Equal ratios: the row whose ratios in the following columns are
      // smaller at the first difference.
      const int ip = best.ip;
      float qp = 0.0f;
      float q0 = 0.0f;
      // If every column gives equal ratios, q0 equals qp after the loop and the earlier row is
      // kept.
      for (int k = 1; k <= n; ++k) {
        qp = -a(ip + 1, k + 1) / a(ip + 1, kp + 1);
        q0 = -a(ii + 1, k + 1) / a(ii + 1, kp + 1);
        if (q0 != qp) break;
      }
      if (q0 < qp) best.ip = ii;
    }
  }
  return best;
}

void simplx_exch(std::span<float> as, int mp, int np, int i1, int k1, int ip, int kp) {
  check_tableau("SIMPLX_EXCH", as, mp, np, i1 + 1, k1 + 1);
  check_range("SIMPLX_EXCH", "ip", ip, 1, i1);
  check_range("SIMPLX_EXCH", "kp", kp, 1, k1);
  ColMajor<float> a{as.data(), mp};
  const int pr = ip + 1;
  const int pc = kp + 1;
  const float piv = 1.0f / a(pr, pc);
  float* pivcol = &a(1, pc);
  // The pivot column is scaled first because the update loop reads these scaled values; the pivot
  // row is changed last because that loop still needs its old entries.
  for (int r = 1; r <= i1 + 1; ++r) {
    if (r != pr) pivcol[r - 1] *= piv;
  }
  // Every other element: A(r,c) -= A(ip+1,c) * A(r,kp+1), column by column.
  for (int c = 1; c <= k1 + 1; ++c) {
    if (c == pc) continue;
    const float prc = a(pr, c);
    float* col = &a(1, c);
    for (int r = 1; r <= i1 + 1; ++r) {
      if (r != pr) col[r - 1] -= prc * pivcol[r - 1];
    }
  }
  for (int c = 1; c <= k1 + 1; ++c) {
    if (c != pc) a(pr, c) = -a(pr, c) * piv;
  }
  a(pr, pc) = piv;
}

LpResult simplx(std::span<float> as, int m, int n, int mp, int np, int m1, int m2, int m3, std::span<int32_t> izrov,
                std::span<int32_t> iposv) {
  check_range("SIMPLX", "m", m, 0, kSimplexMax);
  check_range("SIMPLX", "n", n, 0, kSimplexMax);
  check_tableau("SIMPLX", as, mp, np, m + 2, n + 1);
  check_room("SIMPLX", "IZROV", izrov, n);
  check_room("SIMPLX", "IPOSV", iposv, m);
  ColMajor<float> a{as.data(), mp};
  // The counts must be non-negative and sum to m.
  if (m1 < 0 || m2 < 0 || m3 < 0 || m != m1 + m2 + m3) {
    flib::console_pause("bad input constraint counts in simplx");
    return LpResult::not_solved;
  }
  for (int i = 1; i <= m; ++i) {
    if (a(i + 1, 1) < 0.0f) {
      flib::console_pause("bad input tableau in simplx");
      return LpResult::not_solved;
    }
  }
  auto& l1 = g_lists.l1;
  auto& l2 = g_lists.l2;
  auto& l3 = g_lists.l3;
  int nl1 = n;
  for (int k = 1; k <= n; ++k) {
    l1[uz(k - 1)] = k;
    izrov[uz(k - 1)] = k;
  }
  for (int i = 1; i <= m; ++i) {
    l2[uz(i - 1)] = i;
    iposv[uz(i - 1)] = n + i;
  }
  // A 1 marks an at-least slack that has not yet left the basis.
  for (int i = 1; i <= m2; ++i) l3[uz(i - 1)] = 1;
  std::span<const int32_t> rows(l2.data(), uz(m));
  auto candidates = [&] { return std::span<const int32_t>(l1.data(), uz(nl1)); };

  // Phase 1 runs only when there are at-least or equality constraints.
  bool phase1 = m2 + m3 > 0;
  if (phase1) {
    // Auxiliary objective: minus the sum of the rows of the at-least and
    // equality constraints.
    for (int k = 1; k <= n + 1; ++k) {
      float q1 = 0.0f;
      for (int i = m1 + 1; i <= m; ++i) q1 += a(i + 1, k);
      a(m + 2, k) = -q1;
    }
  }
  // For m=3 and n=2 the limit is 600 exchanges over both phases.
  const long limit = 100L * (m + n) + 100;
  long exchanges = 0;
  auto over_limit = [&] {
    if (++exchanges <= limit) return false;
    flib::console_pause("too many exchanges in simplx");
    return true;
  };
  auto swap_basis = [&](int ip, int kp) { std::swap(izrov[uz(kp - 1)], iposv[uz(ip - 1)]); };

  for (;;) {
    if (phase1) {
      Entering e = simplx_maxel(as, mp, np, m + 1, candidates(), false);
      int ip = 0;
      // The auxiliary objective cannot grow further. If its constant is still below -kEps, no
      // feasible point exists.
      if (e.bmax <= kEps) {
        if (a(m + 2, 1) < -kEps) return LpResult::infeasible;
        // A feasible point: drive out artificial variables still basic at 0.
        bool found = false;
        // These are equality rows whose basic variable is still their own artificial variable
        // (n+ip); the column of largest magnitude in that row enters.
        for (ip = m1 + m2 + 1; ip <= m; ++ip) {
          if (iposv[uz(ip - 1)] != ip + n) continue;
          e = simplx_maxel(as, mp, np, ip, candidates(), true);
          if (e.bmax > 0.0f) {
            found = true;
            break;
          }
        }
        if (!found) {
          phase1 = false;
          // Phase 1 ends here. Each at-least row whose slack never left the basis has its sign
          // flipped over columns 1..n+1.
          for (int i = m1 + 1; i <= m1 + m2; ++i) {
            if (l3[uz(i - m1 - 1)] == 1) {
              for (int k = 1; k <= n + 1; ++k) a(i + 1, k) = -a(i + 1, k);
            }
          }
          continue;
        }
      } else {
        ip = simplx_pivrow(as, m, n, mp, np, rows, e.kp).ip;
        if (ip == 0) return LpResult::infeasible;
      }
      const int kp = e.kp;
      if (over_limit()) return LpResult::not_solved;
      // i1 = m+1 keeps row m+2 up to date during phase 1.
      simplx_exch(as, mp, np, m + 1, n, ip, kp);
      const int leaving = iposv[uz(ip - 1)];
      bool adjust = false;
      // After the exchange, column kp holds the artificial variable that left, so kp is dropped
      // from the candidates.
      if (leaving >= n + m1 + m2 + 1) {  // an artificial variable: never again
        auto end = l1.begin() + nl1;
        auto it = std::find(l1.begin(), end, kp);
        if (it != end) {
          std::copy(it + 1, end, it);
          --nl1;
        }
        adjust = true;
      } else if (leaving >= n + m1 + 1) {  // slack of an at-least constraint
        // kh is the 1-based index of the at-least constraint; the column adjustment is made only
        // the first time its slack leaves.
        const int kh = leaving - m1 - n;
        if (l3[uz(kh - 1)] == 1) {
          l3[uz(kh - 1)] = 0;
          adjust = true;
        }
      }
      if (adjust) {
        a(m + 2, kp + 1) += 1.0f;
        for (int i = 1; i <= m + 2; ++i) a(i, kp + 1) = -a(i, kp + 1);
      }
      swap_basis(ip, kp);
      continue;
    }
    // Phase 2: the original objective.
    const Entering e = simplx_maxel(as, mp, np, 0, candidates(), false);
    if (e.bmax <= 0.0f) return LpResult::optimum;
    const int ip = simplx_pivrow(as, m, n, mp, np, rows, e.kp).ip;
    // If no row limits the entering column, the problem is unbounded, unless its gain is within
    // kEps of zero.
    if (ip == 0) return e.bmax <= kEps ? LpResult::optimum : LpResult::unbounded;
    if (over_limit()) return LpResult::not_solved;
    // i1 = m leaves the phase 1 work row m+2 untouched.
    simplx_exch(as, mp, np, m, n, ip, e.kp);
    swap_basis(ip, e.kp);
  }
}

}  // namespace numerics
