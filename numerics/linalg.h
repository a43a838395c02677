// Dense linear algebra on small real matrices: Gauss-Jordan solution and
// inversion, LU decomposition and substitution, singular value decomposition
// and its back substitution, an overflow-safe hypotenuse and the Jacobi
// eigenvalue method. Matrices are the leading block of caller storage kept
// column by column (element (i,j) of A(np,.) at a[(i-1)+(j-1)*np]); all
// arithmetic is in 32-bit floats except where a routine says otherwise.
#pragma once

#include <cstdint>
#include <span>

namespace numerics {

inline constexpr int kGaussjMax = 50;
inline constexpr int kDenseMax = 500;

// Solves A.X = B for m right-hand sides; A(np,np) becomes its inverse and
// B(np,mp) the solutions. n <= 50. Returns false after the pause
// "singular matrix in gaussj" (the values are then unusable).
bool gaussj(std::span<float> a, int n, int np, std::span<float> b, int m, int mp);

// LU decomposition of a row permutation of A(np,np) in place; indx(n) gets
// the row exchanged at each step, the result is +1 or -1 by the parity of
// the exchanges. n <= 500. A zero row pauses with "singular matrix in
// ludcmp" and is given the scale 1.
float ludcmp(std::span<float> a, int n, int np, std::span<int32_t> indx);

// Solves with the decomposition of ludcmp; b(n) holds the right-hand side
// and receives the solution.
void lusolve(std::span<const float> a, int n, int np, std::span<const int32_t> indx, std::span<float> b);

// A(mp,np) = U.diag(W).V^T for the leading m x n block: U replaces A,
// w(n) the singular values (non-negative, unsorted), v(np,np) gets V.
// n <= 500. Returns false when a value needed 30 iterations (after the
// pause "no convergence in svdcmp").
bool svdcmp(std::span<float> a, int m, int n, int mp, int np, std::span<float> w, std::span<float> v);

// x(n) = V.diag(1/w).U^T.b(m); a singular value of exactly 0 contributes 0.
void svdsolve(std::span<const float> u, std::span<const float> w, std::span<const float> v, int m, int n,
              int mp, int np, std::span<const float> b, std::span<float> x);

// sqrt(a^2 + b^2) without overflow or destructive underflow.
float safe_hypot(float a, float b) noexcept;

// Eigenvalues d(n) and eigenvectors (columns of v(np,np)) of the symmetric
// A(np,np) by Jacobi rotations; the part of A above the diagonal is
// destroyed; nrot counts the rotations. Returns false after 50 sweeps (pause
// "too many iterations in jacobi"; d and v then hold the values reached).
bool jacobi(std::span<float> a, int n, int np, std::span<float> d, std::span<float> v, int& nrot);

namespace linalg_detail {
void reset() noexcept;
}

}  // namespace numerics
