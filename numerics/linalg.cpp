/*
 * Dense linear algebra on caller storage seen as column-major matrices with 1-based indices:
 * Gauss-Jordan inversion and solve, Crout LU with its back substitution, singular value
 * decomposition with its solver, and Jacobi eigenvalues. ludcmp's output A and INDX are the input
 * of lusolve, and svdcmp's U (left in A), W and V are the input of svdsolve. Every routine takes
 * its scratch from the single file-level Work g_work, overwritten by each call and cleared by
 * linalg_detail::reset, so sizes above kGaussjMax or kDenseMax stop the process through the size
 * checks. Numerical trouble such as a singular matrix or no convergence pauses through
 * flib::console_pause and is reported by the return value rather than by stopping.
 */
#include "numerics/linalg.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flib/console.h"
#include "numerics/common.h"

namespace numerics {

namespace {

using Mat = ColMajor<float>;
using CMat = ColMajor<const float>;

// Module work tables, overwritten by every call.
struct Work {
  // ipiv counts how often each column has served as pivot; indxr and indxc record the pivot row
  // and column of each elimination step; entry 0 is unused.
  std::array<int, kGaussjMax + 1> ipiv{}, indxr{}, indxc{};  // 1-based
  std::array<float, kDenseMax + 1> vv{};                     // row scales of ludcmp
  std::array<float, kDenseMax + 1> rv1{};                    // superdiagonal of svdcmp
  std::array<float, kDenseMax + 1> rowdot{};                 // row products of svdcmp
  std::array<float, kDenseMax + 1> tmp{};                    // svdsolve
  std::array<float, kDenseMax + 1> jb{}, jz{};               // jacobi
};
Work g_work;

// Square n x n block of A(np,np): n within [0, limit] and [0, np].
void check_square(const char* routine, std::span<const float> a, int n, int np, int limit) {
  // np must be at least 1 even for n = 0, and A needs np*n floats.
  check_range(routine, "n", n, 0, limit);
  check_range(routine, "np", np, std::max(n, 1), 1LL << 30);
  check_room(routine, "A", a, static_cast<long long>(np) * n);
}

// Hypotenuse of two single values formed in double precision.
float hyp_d(float f, float g) {
  // Squares are formed in double so that, e.g., f = g = 1.0e30f gives about 1.414e30 instead of
  // overflowing to infinity in float.
  const double fd = static_cast<double>(f);
  const double gd = static_cast<double>(g);
  return static_cast<float>(std::sqrt(fd * fd + gd * gd));
}

// Magnitude of a with the sign of b; b = -0.0f compares equal to 0 and gives +|a|.
float sign_of(float a, float b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

}  // namespace

namespace linalg_detail {
void reset() noexcept { g_work = Work{}; }
}  // namespace linalg_detail

// --------------------------------------------------------------------------
// Gauss-Jordan elimination with full pivoting.

bool gaussj(std::span<float> as, int n, int np, std::span<float> bs, int m, int mp) {
  check_range("GAUSSJ", "n", n, 0, kGaussjMax);
  check_range("GAUSSJ", "np", np, std::max(n, 1), 1LL << 30);
  check_range("GAUSSJ", "m", m, 0, 1LL << 30);
  check_range("GAUSSJ", "mp", mp, m, 1LL << 30);
  // The storage must reach element (n,n) of A and (n,m) of B.
  check_room("GAUSSJ", "A", as, n > 0 ? static_cast<long long>(np) * (n - 1) + n : 0);
  // B must reach element (n, m); with no rows or no columns nothing is touched.
  check_room("GAUSSJ", "B", bs, n > 0 && m > 0 ? static_cast<long long>(np) * (m - 1) + n : 0);
  Mat a{as.data(), np};
  Mat b{bs.data(), np};
  auto& ipiv = g_work.ipiv;
  auto& indxr = g_work.indxr;
  auto& indxc = g_work.indxc;
  // Pivot counts must start at zero on every call.
  std::fill(ipiv.begin(), ipiv.end(), 0);
  bool ok = true;

  for (int i = 1; i <= n; ++i) {
    float big = 0.0f;
    int irow = 0;
    int icol = 0;
    for (int j = 1; j <= n; ++j) {
      // A row whose index has already been a pivot column is skipped, since that row now holds the
      // pivot.
      if (ipiv[static_cast<std::size_t>(j)] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        const int pk = ipiv[static_cast<std::size_t>(k)];
        if (pk == 0) {
          // Using >= lets an all-zero remaining block still yield a pivot, which is then caught as
          // zero below; a NaN never compares true, so irow stays 0.
          if (std::fabs(a(j, k)) >= big) {
            big = std::fabs(a(j, k));
            irow = j;
            icol = k;
          }
        } else if (pk > 1) {
          flib::console_pause("singular matrix in gaussj");
          return false;
        }
      }
    }
    if (irow == 0) {  // only NaN entries were left: no pivot at all
      flib::console_pause("singular matrix in gaussj");
      return false;
    }
    ++ipiv[static_cast<std::size_t>(icol)];
    // Moves the pivot onto the diagonal at (icol, icol) by swapping rows of A and B; the implied
    // column swap is undone at the end.
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) std::swap(a(irow, l), a(icol, l));
      for (int l = 1; l <= m; ++l) std::swap(b(irow, l), b(icol, l));
    }
    indxr[static_cast<std::size_t>(i)] = irow;
    indxc[static_cast<std::size_t>(i)] = icol;
    // The step still runs with a zero pivot, so the caller must check the return value.
    if (a(icol, icol) == 0.0f) {
      flib::console_pause("singular matrix in gaussj");
      ok = false;
    }
    const float pivinv = 1.0f / a(icol, icol);
    // Setting the pivot to 1 before scaling leaves pivinv in its place, which builds the inverse
    // in A's own storage.
    a(icol, icol) = 1.0f;
    for (int l = 1; l <= n; ++l) a(icol, l) *= pivinv;
    for (int l = 1; l <= m; ++l) b(icol, l) *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const float dum = a(ll, icol);
      // Clearing the entry before the row update leaves -dum*pivinv there, the inverse's entry for
      // that position.
      a(ll, icol) = 0.0f;
      for (int l = 1; l <= n; ++l) a(ll, l) -= a(icol, l) * dum;
      for (int l = 1; l <= m; ++l) b(ll, l) -= b(icol, l) * dum;
    }
  }
  // Undo the column interchanges in reverse order.
  for (int l = n; l >= 1; --l) {
    const int r = indxr[static_cast<std::size_t>(l)];
    const int c = indxc[static_cast<std::size_t>(l)];
    if (r != c) {
      for (int k = 1; k <= n; ++k) std::swap(a(k, r), a(k, c));
    }
  }
  return ok;
}

// --------------------------------------------------------------------------
// Crout's LU decomposition with implicit partial pivoting.

float ludcmp(std::span<float> as, int n, int np, std::span<int32_t> indx) {
  // n is limited by the vv table; the factors L (unit diagonal, below) and U (on and above)
  // overwrite A.
  check_square("LUDCMP", as, n, np, kDenseMax);
  check_room("LUDCMP", "INDX", indx, n);
  Mat a{as.data(), np};
  auto& vv = g_work.vv;
  // Parity of row interchanges, +1 or -1, e.g. one swap gives -1; times the product of U's
  // diagonal it gives the determinant.
  float d = 1.0f;
  for (int i = 1; i <= n; ++i) {
    float big = 0.0f;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a(i, j)));
    // An all-zero row pauses but gets scale 1 so the decomposition continues.
    if (big == 0.0f) {
      flib::console_pause("singular matrix in ludcmp");
      vv[static_cast<std::size_t>(i)] = 1.0f;
    } else {
      vv[static_cast<std::size_t>(i)] = 1.0f / big;
    }
  }
  for (int j = 1; j <= n; ++j) {
    // Column j is contiguous in storage, so the updates below run down it through a plain pointer.
    float* col = &a(1, j);
    // Column j minus the products with the finished columns. Each element
    // receives its terms in ascending k, as in the row-by-row sums
    // A(i,j) - sum(k < min(i,j)) A(i,k)*A(k,j), but walking down columns.
    for (int k = 1; k < j; ++k) {
      const float akj = col[k - 1];
      const float* colk = &a(1, k);
      for (int i = k + 1; i <= n; ++i) col[i - 1] -= colk[i - 1] * akj;
    }
    float big = 0.0f;
    int imax = j;
    // Pivot chosen by the largest entry scaled by its row's vv; with >= ties go to the later row.
    for (int i = j; i <= n; ++i) {
      const float dum = vv[static_cast<std::size_t>(i)] * std::fabs(col[i - 1]);
      if (dum >= big) {
        big = dum;
        imax = i;
      }
    }
    // The whole row moves, including the finished L entries, and the row scale follows it; vv(j)
    // is not needed again.
    if (j != imax) {
      for (int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      d = -d;
      vv[static_cast<std::size_t>(imax)] = vv[static_cast<std::size_t>(j)];
    }
    // Records the 1-based row swapped with row j, in order, for lusolve to replay.
    indx[static_cast<std::size_t>(j - 1)] = imax;
    // A zero pivot is replaced by 1.0e-20 instead of stopping, so the divisions go ahead.
    if (a(j, j) == 0.0f) a(j, j) = 1.0e-20f;
    if (j != n) {
      const float piv = a(j, j);
      // Dividing the subdiagonal by the pivot turns it into column j of L.
      for (int i = j + 1; i <= n; ++i) col[i - 1] /= piv;
    }
  }
  return d;
}

void lusolve(std::span<const float> as, int n, int np, std::span<const int32_t> indx, std::span<float> b) {
  // No work table is used, so only the storage bounds limit n.
  check_square("LUSOLVE", as, n, np, 1 << 30);
  check_room("LUSOLVE", "INDX", indx, n);
  check_room("LUSOLVE", "B", b, n);
  CMat a{as.data(), np};
  // Leading zero entries of the permuted b need no subtraction, e.g. a permuted b of (0, 0, 3,
  // ...) sets first to 3 and the sums start at column 3.
  int first = 0;  // first row with a non-zero sum
  for (int i = 1; i <= n; ++i) {
    const int32_t ip = indx[static_cast<std::size_t>(i - 1)];
    if (ip < 1 || ip > n) size_stop("LUSOLVE", "INDX");
    // Replays ludcmp's interchanges in the same order while solving with the unit lower factor.
    float sum = b[static_cast<std::size_t>(ip - 1)];
    b[static_cast<std::size_t>(ip - 1)] = b[static_cast<std::size_t>(i - 1)];
    if (first != 0) {
      for (int j = first; j < i; ++j) sum -= a(i, j) * b[static_cast<std::size_t>(j - 1)];
    } else if (sum != 0.0f) {
      first = i;
    }
    b[static_cast<std::size_t>(i - 1)] = sum;
  }
  // Back substitution with U; b ends holding the solution.
  for (int i = n; i >= 1; --i) {
    float sum = b[static_cast<std::size_t>(i - 1)];
    for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * b[static_cast<std::size_t>(j - 1)];
    b[static_cast<std::size_t>(i - 1)] = sum / a(i, i);
  }
}

// --------------------------------------------------------------------------
// Singular value decomposition: Householder bidiagonalisation, then
// implicit-shift QR sweeps on the bidiagonal form (Golub and Reinsch).

bool svdcmp(std::span<float> as, int m, int n, int mp, int np, std::span<float> w, std::span<float> vs) {
  // n is limited by the rv1 and rowdot tables; m is not, and may be smaller than n.
  check_range("SVDCMP", "n", n, 0, kDenseMax);
  check_range("SVDCMP", "m", m, 0, 1LL << 30);
  check_range("SVDCMP", "mp", mp, std::max(m, 1), 1LL << 30);
  check_range("SVDCMP", "np", np, std::max(n, 1), 1LL << 30);
  check_room("SVDCMP", "A", as, static_cast<long long>(mp) * n);
  check_room("SVDCMP", "W", w, n);
  check_room("SVDCMP", "V", vs, static_cast<long long>(np) * n);
  Mat a{as.data(), mp};
  Mat v{vs.data(), np};
  auto W = [&](int i) -> float& { return w[static_cast<std::size_t>(i - 1)]; };
  auto& rv1 = g_work.rv1;
  // R is 1-based over rv1, entry 0 unused; it holds the superdiagonal of the bidiagonal form.
  auto R = [&](int i) -> float& { return rv1[static_cast<std::size_t>(i)]; };
  auto& rowdot = g_work.rowdot;
  bool ok = true;

  // 1. Reduction to bidiagonal form.
  float g = 0.0f;
  float scale = 0.0f;
  float anorm = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    R(i) = scale * g;
    g = 0.0f;
    float s = 0.0f;
    scale = 0.0f;
    if (i <= m) {
      // Column reflection on A(i..m, i).
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale != 0.0f) {
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const float f = a(i, i);
        // g takes the sign opposite to f so that f - g adds magnitudes instead of cancelling; h =
        // f*g - s equals g*(f - g) and is non-zero.
        g = -sign_of(std::sqrt(s), f);
        const float h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          float sj = 0.0f;
          for (int k = i; k <= m; ++k) sj += a(k, i) * a(k, j);
          const float fj = sj / h;
          for (int k = i; k <= m; ++k) a(k, j) += fj * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    W(i) = scale * g;
    g = 0.0f;
    s = 0.0f;
    scale = 0.0f;
    if (i <= m && i != n) {
      // Row reflection on A(i, l..n).
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0f) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const float f = a(i, l);
        g = -sign_of(std::sqrt(s), f);
        const float h = f * g - s;
        a(i, l) = f - g;
        // R(l..n) holds the row reflection vector divided by h while the rows are updated; later
        // passes overwrite it with the superdiagonal.
        for (int k = l; k <= n; ++k) R(k) = a(i, k) / h;
        // Rows l..m: each row's product with row i, summed in ascending
        // column order, then the update; done for blocks of rows walking
        // down the columns so that storage is read in its own order.
        for (int j0 = l; j0 <= m; j0 += kDenseMax) {
          const int j1 = std::min(m, j0 + kDenseMax - 1);
          for (int j = j0; j <= j1; ++j) rowdot[static_cast<std::size_t>(j - j0)] = 0.0f;
          for (int k = l; k <= n; ++k) {
            const float aik = a(i, k);
            const float* colk = &a(1, k);
            for (int j = j0; j <= j1; ++j) rowdot[static_cast<std::size_t>(j - j0)] += colk[j - 1] * aik;
          }
          for (int k = l; k <= n; ++k) {
            const float rk = R(k);
            float* colk = &a(1, k);
            for (int j = j0; j <= j1; ++j) colk[j - 1] += rowdot[static_cast<std::size_t>(j - j0)] * rk;
          }
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    // Largest |W| + |R| over the bidiagonal, the yardstick for negligible values in the QR phase.
    anorm = std::max(anorm, std::fabs(W(i)) + std::fabs(R(i)));
  }

  // 2a. Right-hand transformations into V.
  {
    int l = n + 1;
    for (int i = n; i >= 1; --i) {
      if (i < n) {
        // g is R(i+1) here, which is zero when row i had no reflection.
        if (g != 0.0f) {
          // Row i of A, read once into contiguous storage.
          for (int k = l; k <= n; ++k) rowdot[static_cast<std::size_t>(k)] = a(i, k);
          const float ail = rowdot[static_cast<std::size_t>(l)];
          // Divided twice to keep clear of underflow.
          for (int j = l; j <= n; ++j) v(j, i) = (rowdot[static_cast<std::size_t>(j)] / ail) / g;
          const float* vi = &v(1, i);
          for (int j = l; j <= n; ++j) {
            float* vj = &v(1, j);
            float s = 0.0f;
            for (int k = l; k <= n; ++k) s += rowdot[static_cast<std::size_t>(k)] * vj[k - 1];
            // Applies the reflection to column j of V using the stored row i and the newly set
            // column i.
            for (int k = l; k <= n; ++k) vj[k - 1] += s * vi[k - 1];
          }
        }
        // Row and column i of V outside the diagonal start at zero before V(i,i) = 1.
        for (int j = l; j <= n; ++j) {
          v(i, j) = 0.0f;
          v(j, i) = 0.0f;
        }
      }
      v(i, i) = 1.0f;
      g = R(i);
      l = i;
    }
  }

  // 2b. Left-hand transformations into A (U).
  for (int i = std::min(m, n); i >= 1; --i) {
    const int l = i + 1;
    g = W(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0.0f;
    if (g != 0.0f) {
      g = 1.0f / g;
      for (int j = l; j <= n; ++j) {
        float s = 0.0f;
        for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        const float f = (s / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      // With a non-zero W(i), column i becomes the reflection vector scaled by 1/W(i); otherwise
      // it is cleared.
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0f;
    }
    // Adding 1 turns the reflection into a column of the orthogonal U.
    a(i, i) += 1.0f;
  }

  // 3. Diagonalisation of the bidiagonal form.
  auto negligible = [&](float x) { return std::fabs(x) + anorm == anorm; };
  // Plane rotation of two columns over rows 1..rows: new c1 = c1*c + c2*s, new c2 = c2*c - c1*s.
  auto rotate_cols = [](Mat& mat, int rows, int c1, int c2, float c, float s) {
    float* p1 = &mat(1, c1);
    float* p2 = &mat(1, c2);
    for (int r = 0; r < rows; ++r) {
      const float y = p1[r];
      const float z = p2[r];
      p1[r] = y * c + z * s;
      p2[r] = z * c - y * s;
    }
  };
  for (int k = n; k >= 1; --k) {
    // Each singular value W(k), taken from the bottom up, gets at most 30 QR sweeps.
    for (int its = 1; its <= 30; ++its) {
      bool cancel = true;
      int l = k;
      int nm = 0;
      // Searches up from k for the top l of the unreduced block; a negligible W(nm) instead needs
      // its R(l) rotated away first.
      for (; l >= 1; --l) {
        nm = l - 1;
        if (l == 1 || negligible(R(l))) {  // R(1) is always 0
          cancel = false;
          break;
        }
        if (negligible(W(nm))) break;
      }
      if (cancel) {
        // W(nm) is negligible: rotate R(l) away.
        float c = 0.0f;
        float s = 1.0f;
        for (int i = l; i <= k; ++i) {
          const float f = s * R(i);
          R(i) = c * R(i);
          if (negligible(f)) break;
          g = W(i);
          float h = hyp_d(f, g);
          W(i) = h;
          h = 1.0f / h;
          c = g * h;
          s = -f * h;
          rotate_cols(a, m, nm, i, c, s);
        }
      }
      float z = W(k);
      // W(k) is final; a negative value is made positive by flipping V's column k.
      if (l == k) {  // converged
        if (z < 0.0f) {
          W(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // After the 30th try the sweep below still runs once, then the loop for k ends with ok
      // false.
      if (its == 30) {
        flib::console_pause("no convergence in svdcmp");
        ok = false;
      }
      // Shift from the trailing 2 x 2 block.
      float x = W(l);
      nm = k - 1;
      float y = W(nm);
      g = R(nm);
      float h = R(k);
      // Shift taken from the trailing 2 x 2 block of the bidiagonal; f becomes the first element
      // the sweep rotates.
      float f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0f * h * y);
      g = hyp_d(f, 1.0f);
      f = ((x - z) * (x + z) + h * ((y / (f + sign_of(g, f))) - h)) / x;
      // One QR sweep from l to k.
      float c = 1.0f;
      float s = 1.0f;
      // Each step rotates V on the right and U on the left, moving the off-diagonal entry down to
      // k.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = R(i);
        y = W(i);
        h = s * g;
        g = c * g;
        z = hyp_d(f, h);
        R(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        rotate_cols(v, n, j, i, c, s);
        z = hyp_d(f, h);
        W(j) = z;
        // A zero z keeps the previous c and s, as any rotation then serves.
        if (z != 0.0f) {
          z = 1.0f / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate_cols(a, m, j, i, c, s);
      }
      R(l) = 0.0f;
      R(k) = f;
      W(k) = x;
    }
  }
  return ok;
}

// Computes x = V * diag(1/w) * U^T * b; entries of w that are zero contribute nothing, so zeroing
// small ones beforehand drops those directions.
void svdsolve(std::span<const float> us, std::span<const float> w, std::span<const float> vs, int m, int n,
              int mp, int np, std::span<const float> b, std::span<float> x) {
  check_range("SVDSOLVE", "n", n, 0, kDenseMax);
  check_range("SVDSOLVE", "m", m, 0, 1LL << 30);
  check_range("SVDSOLVE", "mp", mp, std::max(m, 1), 1LL << 30);
  check_range("SVDSOLVE", "np", np, std::max(n, 1), 1LL << 30);
  check_room("SVDSOLVE", "U", us, static_cast<long long>(mp) * n);
  check_room("SVDSOLVE", "W", w, n);
  check_room("SVDSOLVE", "V", vs, static_cast<long long>(np) * n);
  check_room("SVDSOLVE", "B", b, m);
  check_room("SVDSOLVE", "X", x, n);
  CMat u{us.data(), mp};
  CMat v{vs.data(), np};
  auto& tmp = g_work.tmp;
  // tmp(j) is column j of U dotted with b, divided by w(j).
  for (int j = 1; j <= n; ++j) {
    float s = 0.0f;
    const float wj = w[static_cast<std::size_t>(j - 1)];
    if (wj != 0.0f) {
      const float* uj = &u(1, j);
      for (int i = 1; i <= m; ++i) s += uj[i - 1] * b[static_cast<std::size_t>(i - 1)];
      s /= wj;
    }
    tmp[static_cast<std::size_t>(j)] = s;
  }
  // x(j) = sum over jj of V(j,jj)*tmp(jj), the terms in ascending jj.
  for (int j = 1; j <= n; ++j) x[static_cast<std::size_t>(j - 1)] = 0.0f;
  for (int jj = 1; jj <= n; ++jj) {
    const float t = tmp[static_cast<std::size_t>(jj)];
    const float* vj = &v(1, jj);
    for (int j = 1; j <= n; ++j) x[static_cast<std::size_t>(j - 1)] += vj[j - 1] * t;
  }
}

// Divides by the larger magnitude so the squared ratio stays at most 1, e.g. a = 3, b = 4 gives r
// = 0.75 and 4*sqrt(1.5625) = 5.
float safe_hypot(float a, float b) noexcept {
  const float absa = std::fabs(a);
  const float absb = std::fabs(b);
  if (absa > absb) {
    const float r = absb / absa;
    return absa * std::sqrt(1.0f + r * r);
  }
  // Both zero gives 0 instead of dividing 0 by 0.
  if (absb == 0.0f) return 0.0f;
  const float r = absa / absb;
  return absb * std::sqrt(1.0f + r * r);
}

// --------------------------------------------------------------------------
// Cyclic Jacobi rotations with a threshold.

bool jacobi(std::span<float> as, int n, int np, std::span<float> d, std::span<float> vs, int& nrot) {
  // Only the strict upper triangle of A is read and rotated; on return D holds the eigenvalues and
  // the columns of V the eigenvectors.
  check_square("JACOBI", as, n, np, kDenseMax);
  check_room("JACOBI", "D", d, n);
  check_room("JACOBI", "V", vs, static_cast<long long>(np) * n);
  Mat a{as.data(), np};
  Mat v{vs.data(), np};
  auto D = [&](int i) -> float& { return d[static_cast<std::size_t>(i - 1)]; };
  auto& bb = g_work.jb;
  auto& zz = g_work.jz;
  // V starts as the identity; bb keeps the diagonal at the start of the sweep and zz collects this
  // sweep's changes to it.
  for (int p = 1; p <= n; ++p) {
    for (int q = 1; q <= n; ++q) v(p, q) = 0.0f;
    v(p, p) = 1.0f;
    bb[static_cast<std::size_t>(p)] = D(p) = a(p, p);
    zz[static_cast<std::size_t>(p)] = 0.0f;
  }
  nrot = 0;
  // With tau = s/(1+c) these equal c*g - s*h and c*h + s*g.
  auto turn = [](float& e1, float& e2, float s, float tau) {
    const float g = e1;
    const float h = e2;
    e1 = g - s * (h + g * tau);
    e2 = h + s * (g - h * tau);
  };
  for (int sweep = 1; sweep <= 50; ++sweep) {
    // Sum of magnitudes above the diagonal; exactly zero means A is diagonal and the eigenvalues
    // are final.
    float sm = 0.0f;
    for (int p = 1; p < n; ++p) {
      for (int q = p + 1; q <= n; ++q) sm += std::fabs(a(p, q));
    }
    if (sm == 0.0f) return true;
    // The first three sweeps rotate only entries above 0.2*sm/n^2, e.g. n = 4, sm = 8 gives 0.1;
    // later sweeps rotate every non-zero entry.
    const float tresh = sweep < 4 ? 0.2f * sm / static_cast<float>(n * n) : 0.0f;
    for (int p = 1; p < n; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        const float g = 100.0f * std::fabs(a(p, q));
        // After four sweeps, an entry whose hundredfold value vanishes against both diagonal
        // entries is set to zero without a rotation.
        if (sweep > 4 && std::fabs(D(p)) + g == std::fabs(D(p)) && std::fabs(D(q)) + g == std::fabs(D(q))) {
          a(p, q) = 0.0f;
        } else if (std::fabs(a(p, q)) > tresh) {
          float h = D(q) - D(p);
          float t;
          // When h dwarfs the entry, t = a(p,q)/h replaces theta, whose square could overflow.
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a(p, q) / h;
          } else {
            const float theta = 0.5f * h / a(p, q);
            // Smaller root of t^2 + 2*theta*t - 1 = 0, taking the sign of theta.
            t = 1.0f / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
            if (theta < 0.0f) t = -t;
          }
          const float c = 1.0f / std::sqrt(t * t + 1.0f);
          const float s = t * c;
          const float tau = s / (1.0f + c);
          h = t * a(p, q);
          // zz collects the shifts so the diagonal can be rebuilt from bb at the end of the sweep.
          zz[static_cast<std::size_t>(p)] -= h;
          zz[static_cast<std::size_t>(q)] += h;
          D(p) -= h;
          D(q) += h;
          a(p, q) = 0.0f;
          // The three ranges keep every update inside the upper triangle: for j < p both entries
          // sit in columns p and q, between p and q one sits in row p and one in column q, beyond
          // q both sit in rows p and q.
          for (int j = 1; j < p; ++j) turn(a(j, p), a(j, q), s, tau);
          for (int j = p + 1; j < q; ++j) turn(a(p, j), a(j, q), s, tau);
          for (int j = q + 1; j <= n; ++j) turn(a(p, j), a(q, j), s, tau);
          for (int j = 1; j <= n; ++j) turn(v(j, p), v(j, q), s, tau);
          ++nrot;
        }
      }
    }
    // The sweep's collected shifts are added to bb and D is reset from it.
    for (int p = 1; p <= n; ++p) {
      bb[static_cast<std::size_t>(p)] += zz[static_cast<std::size_t>(p)];
      D(p) = bb[static_cast<std::size_t>(p)];
      zz[static_cast<std::size_t>(p)] = 0.0f;
    }
  }
  // 50 sweeps without the off-diagonal sum reaching zero.
  flib::console_pause("too many iterations in jacobi");
  return false;
}

}  // namespace numerics
