// Empirical quantiles of an ascending sample (plain or weighted, one
// probability or several ascending ones), the positions where cumulative
// weights first exceed fractions of their total, and class frequencies.
// Nothing interpolates: a quantile is always one of the sample's values. The
// later build (dravlin) adds the distribution of the number of successes
// among independent events (SUCCDIST, in 64-bit floats).
//
// 32-bit floats throughout (SUCCDIST apart), every product and sum rounded to
// float in the order stated. Counts above a span's size are cut to it.
#pragma once

#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Error codes of the quantile routines: the first test that fails, in this
// order; the results are written only on QUANT_OK.
enum : std::int32_t {
  QUANT_OK = 0,
  QUANT_EMPTY = 1,         // N <= 0
  QUANT_NOT_SORTED = 2,    // some VEC(i) < VEC(i-1)
  QUANT_BAD_P = 3,         // QUANTILE, QUANTW: P outside [0, 1] or NaN;
                           // QUANTS, QUANTSW: some QV(i) < QV(i-1), or a NaN in QV
  QUANT_QV_OUTSIDE = 4,    // QUANTS, QUANTSW: QV(1) < 0 or QV(NQ) > 1
};

// XQ = VEC(k + 1) with k = trunc(float(P * float(N))), at most N - 1: the
// element at position floor(P*N) + 1, so P = 1 gives the largest and, where
// P*N is whole, the element after it is taken (N = 4, P = 0.5: the third).
std::int32_t QUANTILE(float p, std::int32_t n, std::span<const float> vec, float& xq) noexcept;

// The first element whose cumulative weight exceeds P times the total weight
// (strictly); VEC(N) when none does. Weights are not tested.
std::int32_t QUANTW(float p, std::int32_t n, std::span<const float> vec, std::span<const float> wei,
                    float& xq) noexcept;

// XQV(k) = what QUANTILE (QUANTW) gives for QV(k), k = 1..NQ, in one merged
// pass over the sample and the ascending probabilities. NQ <= 0 writes
// nothing.
std::int32_t QUANTS(std::int32_t nq, std::span<const float> qv, std::int32_t n, std::span<const float> vec,
                    std::span<float> xqv) noexcept;
std::int32_t QUANTSW(std::int32_t nq, std::span<const float> qv, std::int32_t n, std::span<const float> vec,
                     std::span<const float> wei, std::span<float> xqv) noexcept;

// IBINQV(k) = the first position whose cumulative weight exceeds QV(k) times
// the total of WVEC(1..NLAST), NLAST being the position of the last positive
// weight. Misuse by the calling program ends the process with a message: no
// weights, QV(1) < 0, QV(NQ) > 1, QV not ascending, no positive weight.
void PVECBIN(std::int32_t nq, std::span<const float> qv, std::int32_t nw, std::span<const float> wvec,
             std::span<std::int32_t> ibinqv, std::int32_t& nlast);

// BINV(j) = fraction of XV(1..N) in class j, j = 1..NCL+1: a value belongs to
// the first class j whose upper limit XCL(j) exceeds it, else to class
// NCL+1 (so a value equal to a limit, or a NaN, goes on). All 0 for N <= 0.
// Counting is exact; each count is multiplied by the float 1/N at the end.
// NCL is cut to XCL's size and to BINV's room minus one. More than 64
// classes are counted in memory of the call's own: no memory for it is
// thrown (std::bad_alloc) before BINV is written.
void VECHIST(std::int32_t n, std::span<const float> xv, std::int32_t ncl, std::span<const float> xcl,
             std::span<float> binv);

// Where the builds differ: SUCCDIST is in the later build (dravlin) only; the
// earlier build has no distribution of success counts.
#if FLIB_LATE
// SUCCDIST: probv(k), k = 0..NP, the probability of exactly k successes among
// NP independent events of probabilities pv(1..NP) (each event folded into
// the distribution in turn). NP < 0 writes nothing; pv shorter than NP or
// probv shorter than NP + 1 is misuse that ends the process.
void SUCCDIST(std::int32_t np, std::span<const double> pv, std::span<double> probv);
#endif

FLIB_NS_END
