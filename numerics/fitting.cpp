/*
 * Minimises a function with the downhill simplex and fits a model by Levenberg-Marquardt. The
 * simplex side is amoeba, which drives amoeba_try to reflect, expand or contract the worst vertex.
 * The fitting side is marq_step, which calls marq_coef for chi-square, curvature and gradient,
 * gaussj for the step, and covar_expand at the end. All scratch vectors and the state of a fit in
 * progress live in the single file-level Work g_fit, shared by every call and cleared by
 * fitting_detail::reset. A fit must begin with a marq_step call with alamda < 0, which fixes mfit
 * and the reference chi-square that later calls rely on; a final call with alamda = 0 leaves the
 * covariance.
 */
#include "numerics/fitting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "flib/console.h"
#include "numerics/linalg.h"

namespace numerics {

namespace {

// Evaluation cap for amoeba; it is checked before each round, so a round that starts at 4999
// evaluations can end above 5000 before the stop.
constexpr int kItMax = 5000;

using Vec = std::array<float, kMarqMaxPar>;

// Vectors are sized kMarqMaxPar, which equals kAmoebaMaxDim (both 20), so the simplex spans of
// ndim entries also fit.
struct Work {
  Vec psum{}, ptry{};            // amoeba
  Vec dyda{};                    // marq_coef
  Vec atry{}, beta{}, da{};      // marq_step
  // Counted once when a fit starts (alamda < 0); later marq_step calls reuse it and do not recount
  // ia.
  int mfit = 0;                  // the fit in progress
  // Lowest chi-square accepted so far; a trial step is kept only when its chi-square is strictly
  // below this.
  float ochisq = 0.0f;
};
Work g_fit;

std::size_t uz(int i) { return static_cast<std::size_t>(i); }

// P must reach element (ndim+1, ndim) with leading dimension mp, e.g. ndim = 2, mp = 3 needs 3*1 +
// 2 + 1 = 6 floats; mp >= ndim+1 so every vertex has its own row.
void check_simplex(const char* routine, std::span<const float> p, std::span<const float> y, int mp, int np,
                   int ndim) {
  check_range(routine, "ndim", ndim, 1, kAmoebaMaxDim);
  check_range(routine, "mp", mp, ndim + 1, 1LL << 30);
  check_range(routine, "np", np, ndim, 1LL << 30);
  check_room(routine, "P", p, static_cast<long long>(mp) * (ndim - 1) + ndim + 1);
  check_room(routine, "Y", y, ndim + 1);
}

// Number of free parameters, e.g. ia = {1, 0, 1} gives 2.
int fitted(std::span<const int32_t> ia) {
  return static_cast<int>(std::count_if(ia.begin(), ia.end(), [](int32_t v) { return v != 0; }));
}

}  // namespace

namespace fitting_detail {
// Zeroes all scratch and drops any fit in progress, so the next marq_step must start with alamda <
// 0.
void reset() noexcept { g_fit = Work{}; }
}  // namespace fitting_detail

// --------------------------------------------------------------------------

float amoeba_try(std::span<float> ps, std::span<float> y, std::span<float> psum, int mp, int np, int ndim, Funk funk,
                 int ihi, float fac) {
  check_simplex("AMOEBA_TRY", ps, y, mp, np, ndim);
  check_range("AMOEBA_TRY", "ihi", ihi, 1, ndim + 1);
  check_room("AMOEBA_TRY", "PSUM", psum, ndim);
  ColMajor<float> p{ps.data(), mp};
  std::span<float> ptry(g_fit.ptry.data(), uz(ndim));
  // With psum the sum over all vertices, ptry = centroid of the other ndim vertices times (1-fac)
  // plus the old vertex times fac; e.g. vertices (0,0),(2,0),(0,2), ihi at (0,0), fac = -1: f1 =
  // 1, f2 = 2, ptry = (2,2) - 0 = (2,2), the reflection through (1,1).
  const float f1 = (1.0f - fac) / static_cast<float>(ndim);
  const float f2 = f1 - fac;
  for (int j = 1; j <= ndim; ++j) ptry[uz(j - 1)] = psum[uz(j - 1)] * f1 - p(ihi, j) * f2;
  const float ytry = funk(ptry);
  // The point replaces vertex ihi only when strictly better; psum is updated by the difference so
  // later tries see the same sums without re-adding the columns.
  if (ytry < y[uz(ihi - 1)]) {
    y[uz(ihi - 1)] = ytry;
    for (int j = 1; j <= ndim; ++j) {
      psum[uz(j - 1)] += ptry[uz(j - 1)] - p(ihi, j);
      p(ihi, j) = ptry[uz(j - 1)];
    }
  }
  // Returned even when rejected, since amoeba compares it against the best and second-worst
  // values.
  return ytry;
}

bool amoeba(std::span<float> ps, std::span<float> y, int mp, int np, int ndim, float ftol, Funk funk, int& iter) {
  check_simplex("AMOEBA", ps, y, mp, np, ndim);
  ColMajor<float> p{ps.data(), mp};
  // A simplex in ndim dimensions has ndim+1 vertices, rows 1..mpts of P.
  const int mpts = ndim + 1;
  std::span<float> psum(g_fit.psum.data(), uz(ndim));
  auto Y = [&](int i) -> float& { return y[uz(i - 1)]; };
  auto sum_columns = [&] {
    for (int j = 1; j <= ndim; ++j) {
      float s = 0.0f;
      for (int i = 1; i <= mpts; ++i) s += p(i, j);
      psum[uz(j - 1)] = s;
    }
  };
  // Swaps both the value and the whole row, so on every return the best vertex found is in row 1.
  auto best_to_row1 = [&](int ilo) {
    std::swap(Y(1), Y(ilo));
    for (int j = 1; j <= ndim; ++j) std::swap(p(1, j), p(ilo, j));
  };
  iter = 0;
  // psum must hold the column sums before the first amoeba_try, which only updates it
  // incrementally.
  sum_columns();
  for (;;) {
    int ilo = 1;
    int ihi = 1;
    int inhi = 2;
    // Seeds ihi and inhi from the first two vertices so they start as different rows.
    if (!(Y(1) > Y(2))) std::swap(ihi, inhi);
    for (int i = 1; i <= mpts; ++i) {
      // With <= the last of several equal lowest values becomes ilo.
      if (Y(i) <= Y(ilo)) ilo = i;
      if (Y(i) > Y(ihi)) {
        inhi = ihi;
        ihi = i;
      } else if (Y(i) > Y(inhi) && i != ihi) {
        inhi = i;
      }
    }
    // Both ends exactly 0 also means that the simplex has converged.
    const float denom = std::fabs(Y(ihi)) + std::fabs(Y(ilo));
    // Relative spread of the worst and best values, e.g. 1.001 and 1.000 give 2*0.001/2.001, about
    // 0.0009995, which passes ftol = 0.001.
    if (denom == 0.0f || 2.0f * std::fabs(Y(ihi) - Y(ilo)) / denom < ftol) {
      best_to_row1(ilo);
      return true;
    }
    if (iter >= kItMax) {
      flib::console_pause("ITMAX exceeded in amoeba");
      best_to_row1(ilo);
      return false;
    }
    // Counts the reflection plus one more try; the plain reflection branch takes one back and a
    // shrink adds ndim.
    iter += 2;
    float ytry = amoeba_try(ps, y, psum, mp, np, ndim, funk, ihi, -1.0f);
    // The reflection beat the best vertex, so try twice as far from the centroid; amoeba_try has
    // already put the reflected point in row ihi, and fac = 2 is taken from there.
    if (ytry <= Y(ilo)) {
      amoeba_try(ps, y, psum, mp, np, ndim, funk, ihi, 2.0f);
    } else if (ytry >= Y(inhi)) {
      // Value of row ihi after the reflection step; the contraction must beat this or the whole
      // simplex shrinks.
      const float ysave = Y(ihi);
      ytry = amoeba_try(ps, y, psum, mp, np, ndim, funk, ihi, 0.5f);
      if (ytry >= ysave) {  // shrink towards the best vertex
        for (int i = 1; i <= mpts; ++i) {
          if (i == ilo) continue;
          for (int j = 1; j <= ndim; ++j) {
            // psum is borrowed here to hold each midpoint and to pass it to funk, so the column
            // sums are rebuilt afterwards.
            psum[uz(j - 1)] = 0.5f * (p(i, j) + p(ilo, j));
            p(i, j) = psum[uz(j - 1)];
          }
          Y(i) = funk(psum);
        }
        iter += ndim;
        sum_columns();
      }
    } else {
      // The reflected point lies between best and second-worst and was already kept; only one
      // evaluation happened.
      --iter;
    }
  }
}

// --------------------------------------------------------------------------

float marq_coef(std::span<const float> x, std::span<const float> y, std::span<const float> sig,
                std::span<const float> a, std::span<const int32_t> ia, std::span<float> alphas, int nalp,
                std::span<float> beta, Model funcs) {
  // The parameter count comes from a, at most kMarqMaxPar so dyda fits the scratch vector; ia must
  // be at least as long.
  const int ma = static_cast<int>(a.size());
  check_range("MARQ_COEF", "ma", ma, 0, kMarqMaxPar);
  check_room("MARQ_COEF", "IA", ia, ma);
  const int mfit = fitted(ia.first(uz(ma)));
  check_range("MARQ_COEF", "nalp", nalp, std::max(mfit, 1), 1LL << 30);
  // ALPHA must reach element (mfit, mfit) with leading dimension nalp; with no free parameter
  // nothing is written.
  check_room("MARQ_COEF", "ALPHA", alphas, mfit > 0 ? static_cast<long long>(nalp) * (mfit - 1) + mfit : 0);
  check_room("MARQ_COEF", "BETA", beta, mfit);
  // x sets the number of points; y and sig must each be at least that long.
  check_room("MARQ_COEF", "Y", y, static_cast<long long>(x.size()));
  check_room("MARQ_COEF", "SIG", sig, static_cast<long long>(x.size()));
  ColMajor<float> alpha{alphas.data(), nalp};
  std::span<float> dyda(g_fit.dyda.data(), uz(ma));
  // Only the lower triangle and beta are cleared and summed; the upper triangle is copied in after
  // the data loop.
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= j; ++k) alpha(j, k) = 0.0f;
    beta[uz(j - 1)] = 0.0f;
  }
  float chisq = 0.0f;
  for (std::size_t i = 0; i < x.size(); ++i) {
    float ymod = 0.0f;
    funcs(x[i], a, ymod, dyda);
    const float sig2i = 1.0f / (sig[i] * sig[i]);
    const float dy = y[i] - ymod;
    // j and k count only free parameters, so alpha and beta are packed in free-parameter order,
    // e.g. ia = {1, 0, 1} puts parameters 1 and 3 in rows 1 and 2.
    int j = 0;
    for (int l = 1; l <= ma; ++l) {
      if (ia[uz(l - 1)] == 0) continue;
      ++j;
      const float wt = dyda[uz(l - 1)] * sig2i;
      int k = 0;
      for (int m = 1; m <= l; ++m) {
        if (ia[uz(m - 1)] == 0) continue;
        ++k;
        // Sum over points of dyda(l)*dyda(m)/sig^2, with m <= l giving the lower triangle.
        alpha(j, k) += wt * dyda[uz(m - 1)];
      }
      // Gradient term (y - ymod)*dyda(l)/sig^2 summed over points.
      beta[uz(j - 1)] += dy * wt;
    }
    chisq += dy * dy * sig2i;
  }
  // Mirrors the lower triangle so the caller sees a full symmetric mfit x mfit block.
  for (int j = 2; j <= mfit; ++j) {
    for (int k = 1; k < j; ++k) alpha(k, j) = alpha(j, k);
  }
  return chisq;
}

bool marq_step(std::span<const float> x, std::span<const float> y, std::span<const float> sig, std::span<float> a,
               std::span<const int32_t> ia, std::span<float> covars, std::span<float> alphas, int nca, float& chisq,
               Model funcs, float& alamda) {
  const int ma = static_cast<int>(a.size());
  check_range("MARQ_STEP", "ma", ma, 0, kMarqMaxPar);
  check_room("MARQ_STEP", "IA", ia, ma);
  Work& w = g_fit;
  std::span<float> atry(w.atry.data(), uz(ma));
  std::span<float> beta(w.beta.data(), uz(ma));
  std::span<float> da(w.da.data(), uz(ma));
  // Start of a fit: fixes mfit, sets alamda to 0.001, computes alpha, beta and chi-square at a,
  // and makes atry a copy of a so held parameters carry over into every trial.
  if (alamda < 0.0f) {
    w.mfit = fitted(ia.first(uz(ma)));
    check_range("MARQ_STEP", "nca", nca, std::max(w.mfit, 1), 1LL << 30);
    alamda = 0.001f;
    chisq = marq_coef(x, y, sig, a, ia, alphas, nca, beta, funcs);
    w.ochisq = chisq;
    std::copy(a.begin(), a.end(), atry.begin());
  }
  const int mfit = w.mfit;
  check_range("MARQ_STEP", "nca", nca, std::max(mfit, 1), 1LL << 30);
  // COVAR and ALPHA need nca*mfit floats, the first mfit columns at leading dimension nca.
  check_room("MARQ_STEP", "COVAR", covars, static_cast<long long>(nca) * mfit);
  check_room("MARQ_STEP", "ALPHA", alphas, static_cast<long long>(nca) * mfit);
  ColMajor<float> covar{covars.data(), nca};
  ColMajor<float> alpha{alphas.data(), nca};
  // Builds the augmented system: alpha with its diagonal multiplied by (1 + alamda), and beta as
  // the right-hand side in da.
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= mfit; ++k) covar(j, k) = alpha(j, k);
    covar(j, j) = alpha(j, j) * (1.0f + alamda);
    da[uz(j - 1)] = beta[uz(j - 1)];
  }
  // gaussj replaces covar by its inverse and da by the step; with no free parameter no right-hand
  // column is passed.
  const bool ok = gaussj(covars, mfit, nca, da, mfit > 0 ? 1 : 0, 1);
  // With alamda = 0 covar is the inverse of the plain alpha, spread to the full ma x ma layout; a
  // and chi-square are left unchanged.
  if (alamda == 0.0f) {
    covar_expand(covars, nca, ma, ia, mfit);
    return ok;
  }
  int j = 0;
  for (int l = 1; l <= ma; ++l) {
    // Only free parameters move; da is packed, so its index advances only on fitted entries.
    if (ia[uz(l - 1)] != 0) atry[uz(l - 1)] = a[uz(l - 1)] + da[uz(j++)];
  }
  // The trial curvature is written into covar and the trial gradient into da, so they can become
  // alpha and beta if the step is kept.
  chisq = marq_coef(x, y, sig, atry, ia, covars, nca, da, funcs);
  // Kept step: alamda shrinks tenfold (0.001 to 0.0001), and a, alpha, beta and the reference
  // chi-square take the trial values.
  if (chisq < w.ochisq) {
    alamda *= 0.1f;
    w.ochisq = chisq;
    for (int jj = 1; jj <= mfit; ++jj) {
      for (int k = 1; k <= mfit; ++k) alpha(jj, k) = covar(jj, k);
      beta[uz(jj - 1)] = da[uz(jj - 1)];
    }
    std::copy(atry.begin(), atry.end(), a.begin());
  } else {
    // Rejected step: alamda grows tenfold (0.001 to 0.01), chi-square reverts, and alpha, beta and
    // a stay for the next try.
    alamda *= 10.0f;
    chisq = w.ochisq;
  }
  return ok;
}

void covar_expand(std::span<float> covars, int npc, int ma, std::span<const int32_t> ia, int mfit) {
  check_range("COVAR_EXPAND", "ma", ma, 0, 1LL << 30);
  check_range("COVAR_EXPAND", "npc", npc, std::max(ma, 1), 1LL << 30);
  check_room("COVAR_EXPAND", "IA", ia, ma);
  // mfit may not be below the number of free flags in ia nor above ma.
  check_range("COVAR_EXPAND", "mfit", mfit, fitted(ia.first(uz(ma))), ma);
  check_room("COVAR_EXPAND", "COVAR", covars, static_cast<long long>(npc) * ma);
  ColMajor<float> covar{covars.data(), npc};
  // Rows and columns past the packed block are cleared first so held parameters end with zero
  // covariance.
  for (int i = mfit + 1; i <= ma; ++i) {
    for (int j = 1; j <= i; ++j) covar(i, j) = covar(j, i) = 0.0f;
  }
  // Walks parameters from ma down, moving packed row and column k to the parameter's own index j;
  // k <= j throughout, so no packed entry is overwritten before it moves. E.g. ma = 3, ia = {1, 0,
  // 1}, mfit = 2: packed 2 goes to 3, packed 1 stays at 1, and row and column 2 end zero.
  int k = mfit;
  for (int j = ma; j >= 1; --j) {
    if (ia[uz(j - 1)] == 0) continue;
    for (int i = 1; i <= ma; ++i) std::swap(covar(i, k), covar(i, j));
    for (int i = 1; i <= ma; ++i) std::swap(covar(k, i), covar(j, i));
    --k;
  }
}

}  // namespace numerics
