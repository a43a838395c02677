// Minimisation by the downhill simplex method of Nelder and Mead, and
// non-linear least-squares fitting by the Levenberg-Marquardt method with
// selected parameters held fixed. 32-bit floats; matrices column by column.
#pragma once

#include <cstdint>
#include <span>

#include "numerics/common.h"

namespace numerics {

inline constexpr int kAmoebaMaxDim = 20;
inline constexpr int kMarqMaxPar = 20;

// Function to minimise, called with ndim coordinates.
using Funk = FunctionRef<float(std::span<const float> p)>;

// Model: value yfit at abscissa x and its derivatives dyda(ma) with respect
// to the parameters a(ma).
using Model = FunctionRef<void(float x, std::span<const float> a, float& yfit, std::span<float> dyda)>;

// Downhill simplex on the ndim+1 vertices in the rows of P(mp,np) with
// their values in y(mp); on return the best vertex is row 1. iter counts
// the evaluations. Returns false after 5000 evaluations (pause "ITMAX
// exceeded in amoeba"; the best vertex reached is then row 1).
bool amoeba(std::span<float> p, std::span<float> y, int mp, int np, int ndim, float ftol, Funk funk, int& iter);

// Moves vertex ihi through the opposite face by fac and keeps the new point
// when its value is lower; returns the value there.
float amoeba_try(std::span<float> p, std::span<float> y, std::span<float> psum, int mp, int np, int ndim, Funk funk,
                 int ihi, float fac);

// Curvature matrix alpha(nalp,nalp) (mfit x mfit), gradient beta(mfit) and
// chi-square of the model with parameters a(ma) against the data (x, y,
// sig). ia(j) = 0 holds parameter j.
float marq_coef(std::span<const float> x, std::span<const float> y, std::span<const float> sig,
                std::span<const float> a, std::span<const int32_t> ia, std::span<float> alpha, int nalp,
                std::span<float> beta, Model funcs);

// One Levenberg-Marquardt iteration: alamda < 0 starts a fit, later calls
// try a step and adjust alamda, alamda = 0 leaves the covariance in
// covar(nca,nca). Returns false when the augmented system was singular.
bool marq_step(std::span<const float> x, std::span<const float> y, std::span<const float> sig, std::span<float> a,
               std::span<const int32_t> ia, std::span<float> covar, std::span<float> alpha, int nca, float& chisq,
               Model funcs, float& alamda);

// Spreads the mfit x mfit covariance over the ma x ma positions of all
// parameters, zero rows and columns for the held ones.
void covar_expand(std::span<float> covar, int npc, int ma, std::span<const int32_t> ia, int mfit);

namespace fitting_detail {
void reset() noexcept;
}

}  // namespace numerics
