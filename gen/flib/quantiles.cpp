/*
 * Computes empirical quantiles of an ascending float sample, the positions where cumulative
 * weights first pass given fractions of their total, class frequencies and, in the later build,
 * the distribution of success counts. Each public routine first cuts its counts to the spans it
 * received with clip. The quantile routines then run sample_error and, for several probabilities,
 * probs_error, and return the first nonzero code before writing any result. QUANTS, QUANTSW and
 * PVECBIN make one pass over the sample while stepping through the ascending probabilities.
 * PVECBIN and SUCCDIST report misuse through fatal_stop instead of a code.
 */
#include "flib/quantiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "flib/console.h"

FLIB_NS_BEGIN

namespace {

using Pos = std::ptrdiff_t;

// A count of zero or less becomes 0, and a count above the span is cut to its size: n = 10 with 6
// elements gives 6.
inline Pos clip(std::int32_t n, std::size_t size) noexcept {
  if (n <= 0) return 0;
  return static_cast<Pos>(std::min(static_cast<std::size_t>(n), size));
}

// Equal neighbours pass, so ties are allowed; a NaN compares false and never fails the test.
inline bool ascending(const float* v, Pos m) noexcept {
  for (Pos i = 1; i < m; ++i)
    if (v[i] < v[i - 1]) return false;
  return true;
}

// Tests 1 and 2 of every quantile routine.
inline std::int32_t sample_error(std::int32_t n, Pos m, const float* vec) noexcept {
  // m is 0 both for n <= 0 and for an empty span, so an empty vec also gives QUANT_EMPTY.
  if (n <= 0 || m <= 0) return QUANT_EMPTY;
  if (!ascending(vec, m)) return QUANT_NOT_SORTED;
  return QUANT_OK;
}

// Tests 3 and 4 of the routines with several probabilities.
inline std::int32_t probs_error(const float* qv, Pos nq) noexcept {
  if (nq <= 0) return QUANT_OK;
  for (Pos i = 0; i < nq; ++i)
    if (std::isnan(qv[i]) || (i > 0 && qv[i] < qv[i - 1])) return QUANT_BAD_P;
  // Only the two ends are tested, because the loop above has already proved the list ascending.
  if (qv[0] < 0.0f || qv[nq - 1] > 1.0f) return QUANT_QV_OUTSIDE;
  return QUANT_OK;
}

inline float sum(const float* w, Pos m) noexcept {
  float s = 0.0f;
  // A plain left-to-right float sum; this order fixes the rounding that every weighted routine
  // shares.
  for (Pos i = 0; i < m; ++i) s = s + w[i];
  return s;
}

// l > d for a whole number l, decided exactly (float(l) would round above
// 2^24 and step over positions).
inline bool below(float d, Pos l) noexcept { return static_cast<double>(d) < static_cast<double>(l); }

}  // namespace

std::int32_t QUANTILE(float p, std::int32_t n, std::span<const float> vec, float& xq) noexcept {
  const Pos m = clip(n, vec.size());
  if (const std::int32_t e = sample_error(n, m, vec.data())) return e;
  if (!(p >= 0.0f && p <= 1.0f)) return QUANT_BAD_P;
  // Example: N = 4 and P = 0.5 give d = 2 and k = 2, the third element; P = 1 gives d = 4, which
  // is cut to k = 3.
  const float d = p * static_cast<float>(m);
  // float(N) rounds up above 2^24: keep the position inside the sample.
  Pos k = static_cast<Pos>(d);
  if (k >= m) k = m - 1;
  xq = vec[static_cast<std::size_t>(k)];
  return QUANT_OK;
}

std::int32_t QUANTW(float p, std::int32_t n, std::span<const float> vec, std::span<const float> wei,
                    float& xq) noexcept {
  const Pos m = clip(n, std::min(vec.size(), wei.size()));
  if (const std::int32_t e = sample_error(n, m, vec.data())) return e;
  if (!(p >= 0.0f && p <= 1.0f)) return QUANT_BAD_P;
  const float c = p * sum(wei.data(), m);
  float t = 0.0f;
  for (Pos j = 0; j < m; ++j) {
    t = t + wei[static_cast<std::size_t>(j)];
    // The test is strict, so a cumulative weight equal to the target is passed over: weights
    // 1,1,1,1 with P = 0.5 give c = 2, which t reaches at j = 1 but exceeds only at j = 2.
    if (c < t) {
      xq = vec[static_cast<std::size_t>(j)];
      return QUANT_OK;
    }
  }
  // Reached when t never exceeds c, as with P = 1 or with zero weights at the end.
  xq = vec[static_cast<std::size_t>(m - 1)];
  return QUANT_OK;
}

std::int32_t QUANTS(std::int32_t nq, std::span<const float> qv, std::int32_t n, std::span<const float> vec,
                    std::span<float> xqv) noexcept {
  const Pos m = clip(n, vec.size());
  const Pos q = clip(nq, std::min(qv.size(), xqv.size()));
  if (const std::int32_t e = sample_error(n, m, vec.data())) return e;
  if (const std::int32_t e = probs_error(qv.data(), q)) return e;
  // Returning here means qv[0] is never read when there are no probabilities.
  if (q <= 0) return QUANT_OK;
  const float fm = static_cast<float>(m);
  Pos k = 0;
  float d = fm * qv[0];
  for (Pos l = 1; l <= m; ++l) {
    // below(d, l) picks the first l with l > d, which is element floor(d), the same one QUANTILE
    // takes; the while loop lets several probabilities land on one element.
    while (below(d, l)) {
      xqv[static_cast<std::size_t>(k)] = vec[static_cast<std::size_t>(l - 1)];
      if (k == q - 1) return QUANT_OK;
      ++k;
      d = fm * qv[static_cast<std::size_t>(k)];
    }
  }
  // Probabilities never placed in the loop (d >= m, as for QV = 1) take the largest element,
  // matching QUANTILE's cut to m - 1.
  for (; k < q; ++k) xqv[static_cast<std::size_t>(k)] = vec[static_cast<std::size_t>(m - 1)];
  return QUANT_OK;
}

std::int32_t QUANTSW(std::int32_t nq, std::span<const float> qv, std::int32_t n, std::span<const float> vec,
                     std::span<const float> wei, std::span<float> xqv) noexcept {
  const Pos m = clip(n, std::min(vec.size(), wei.size()));
  const Pos q = clip(nq, std::min(qv.size(), xqv.size()));
  if (const std::int32_t e = sample_error(n, m, vec.data())) return e;
  if (const std::int32_t e = probs_error(qv.data(), q)) return e;
  if (q <= 0) return QUANT_OK;
  const float s = sum(wei.data(), m);
  Pos k = 0;
  float e = s * qv[0];
  float t = 0.0f;
  for (Pos l = 0; l < m; ++l) {
    t = t + wei[static_cast<std::size_t>(l)];
    while (e < t) {
      xqv[static_cast<std::size_t>(k)] = vec[static_cast<std::size_t>(l)];
      if (k == q - 1) return QUANT_OK;
      ++k;
      e = s * qv[static_cast<std::size_t>(k)];
    }
  }
  for (; k < q; ++k) xqv[static_cast<std::size_t>(k)] = vec[static_cast<std::size_t>(m - 1)];
  return QUANT_OK;
}

void PVECBIN(std::int32_t nq, std::span<const float> qv, std::int32_t nw, std::span<const float> wvec,
             std::span<std::int32_t> ibinqv, std::int32_t& nlast) {
  const Pos m = nw < 0 ? nw : clip(nw, wvec.size());
  const Pos q = clip(nq, std::min(qv.size(), ibinqv.size()));
  if (m == 0) fatal_stop("PVECBIN: Quantile of nothing?!");
  if (q > 0) {
    if (qv[0] < 0.0f) fatal_stop("PVECBIN: qv(1) < 0!");
    if (qv[static_cast<std::size_t>(q - 1)] > 1.0f) fatal_stop("PVECBIN: qv(nq) > 1!");
    for (Pos i = 0; i + 1 < q; ++i)
      if (qv[static_cast<std::size_t>(i)] > qv[static_cast<std::size_t>(i + 1)])
        fatal_stop("PVECBIN: q-values not sorted!");
  }
  // Trailing weights of 0 or less (or NaN) are left out.
  Pos nl = m;
  while (nl > 0 && !(wvec[static_cast<std::size_t>(nl - 1)] > 0.0f)) --nl;
  if (nl <= 0) fatal_stop("PVECBIN: All weights zero!");
  Pos j = 0;
  if (q > 0) {
    // The total covers only WVEC(1..NLAST): weights 2,1,0 with QV(1) = 0.5 give s = 3 and d = 1.5,
    // first exceeded at i = 1 (t = 2), so IBINQV(1) = 1.
    const float s = sum(wvec.data(), nl);
    float d = s * qv[0];
    float t = 0.0f;
    for (Pos i = 1; i <= nl; ++i) {
      t = t + wvec[static_cast<std::size_t>(i - 1)];
      while (d < t) {
        // Positions written here are 1-based, unlike the 0-based indexes of the quantile routines.
        ibinqv[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(i);
        if (j == q - 1) {
          nlast = static_cast<std::int32_t>(nl);
          return;
        }
        d = s * qv[static_cast<std::size_t>(j + 1)];
        ++j;
      }
    }
  }
  // Targets that are never exceeded, such as QV = 1, get NLAST.
  for (; j < q; ++j) ibinqv[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(nl);
  nlast = static_cast<std::int32_t>(nl);
}

void VECHIST(std::int32_t n, std::span<const float> xv, std::int32_t ncl, std::span<const float> xcl,
             std::span<float> binv) {
  if (binv.empty()) return;
  // binv.size() - 1 is computed only after the empty case has returned, so it cannot wrap.
  const Pos c = clip(ncl, std::min(xcl.size(), binv.size() - 1));
  const Pos m = clip(n, xv.size());
  // Whole-number counts in 64 bits (a float count stops growing at 2^24);
  // up to 64 classes without allocating.
  constexpr Pos kSmall = 64;
  std::int64_t small[kSmall + 1] = {};
  std::vector<std::int64_t> large;
  std::int64_t* cnt = small;
  if (m > 0 && c > kSmall) {
    large.assign(static_cast<std::size_t>(c + 1), 0);  // no memory: thrown before BINV is touched
    cnt = large.data();
  }
  std::fill_n(binv.begin(), c + 1, 0.0f);
  if (m <= 0) return;
  for (Pos i = 0; i < m; ++i) {
    const float x = xv[static_cast<std::size_t>(i)];
    Pos j = 0;
    while (j < c && !(x < xcl[static_cast<std::size_t>(j)])) ++j;
    ++cnt[j];
  }
  // r is rounded once, so each fraction is a count times float(1/N); with N = 3, one value gives
  // float(1/3).
  const float r = 1.0f / static_cast<float>(m);
  for (Pos j = 0; j <= c; ++j) binv[static_cast<std::size_t>(j)] = static_cast<float>(cnt[j]) * r;
}

#if FLIB_LATE

void SUCCDIST(int32_t np, std::span<const double> pv, std::span<double> probv) {
  const auto usize = [](int64_t v) { return static_cast<std::size_t>(v); };
  if (np < 0) return;
  if (pv.size() < usize(np)) fatal_stop("SUCCDIST: pv shorter than np!");
  if (probv.size() < usize(int64_t{np} + 1)) fatal_stop("SUCCDIST: probv shorter than np+1!");
  // NP = 0 leaves zero successes certain.
  probv[0] = 1.0;
  if (np == 0) return;
  probv[0] = 1.0 - pv[0];
  probv[1] = pv[0];
  // Event i folded in from the top down, so that every k still reads the
  // distribution of the first i-1 events.
  for (std::size_t i = 2; i <= usize(np); ++i) {
    const double p = pv[i - 1];
    const double q = 1.0 - p;
    // k = i means all i events succeed. Example: pv = 0.5, 0.5 turns 0.5, 0.5 into 0.25, 0.5,
    // 0.25.
    probv[i] = probv[i - 1] * p;
    for (std::size_t k = i - 1; k >= 1; --k) probv[k] = probv[k] * q + probv[k - 1] * p;
    probv[0] = probv[0] * q;
  }
}

#endif

FLIB_NS_END
