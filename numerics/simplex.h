// Linear programming by the two-phase simplex method on a tableau:
// maximise c.x over x >= 0 subject to m1 at-most, m2 at-least and m3
// equality constraints. 32-bit floats; the tableau is column by column.
//
// Tableau A(mp,np), rows 1..m+2 and columns 1..n+1 used: row 1 the
// objective (column 1 its constant, 0 on entry and the optimum on return),
// rows 2..m+1 the constraints (column 1 the right-hand side >= 0, then the
// negated coefficients), row m+2 work space.
#pragma once

#include <cstdint>
#include <span>

namespace numerics {

inline constexpr int kSimplexMax = 300;

enum class LpResult : int32_t {
  infeasible = -1,
  optimum = 0,
  unbounded = 1,
  not_solved = 2,  // bad counts or tableau, or the exchange limit reached
};

// izrov(n): the non-basic variables at the end; iposv(m): the basic
// variable of each constraint row (1..n decision variables, then slacks,
// then artificial variables).
LpResult simplx(std::span<float> a, int m, int n, int mp, int np, int m1, int m2, int m3, std::span<int32_t> izrov,
                std::span<int32_t> iposv);

struct Entering {
  int kp;      // variable number, 0 when the list is empty
  float bmax;  // its entry in the row
};
// Over the columns listed in ll: the largest entry of row mm+1 (absolute =
// false) or the entry of largest magnitude (absolute = true).
Entering simplx_maxel(std::span<const float> a, int mp, int np, int mm, std::span<const int32_t> ll, bool absolute);

struct Leaving {
  int ip;    // constraint row, 0 when no row limits column kp
  float q1;  // its ratio
};
// The leaving row for entering column kp by the least ratio over rows l2.
Leaving simplx_pivrow(std::span<const float> a, int m, int n, int mp, int np, std::span<const int32_t> l2, int kp);

// Exchanges the basic variable of row ip and the non-basic variable kp over
// rows 1..i1+1 and columns 1..k1+1.
void simplx_exch(std::span<float> a, int mp, int np, int i1, int k1, int ip, int kp);

namespace simplex_detail {
void reset() noexcept;
}

}  // namespace numerics
