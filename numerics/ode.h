// Integration of systems of first-order ordinary differential equations
// dy/dx = f(x, y): an adaptive driver, the Bulirsch-Stoer stepper with its
// modified midpoint sequences and polynomial extrapolation. 32-bit floats.
#pragma once

#include <cstdint>
#include <span>

#include "numerics/common.h"

namespace numerics {

inline constexpr int kOdeMaxVar = 50;
inline constexpr int kOdeMaxPoints = 200;
inline constexpr int kExtrapMax = 13;

// Derivative routine: dydx = f(x, y).
using Derivs = FunctionRef<void(float x, std::span<const float> y, std::span<float> dydx)>;

// Stepper: advances x by the step it took (hdid) from y with trial step
// htry, replaces y by the state there and proposes hnext.
using Stepper = FunctionRef<void(std::span<float> y, std::span<const float> dydx, float& x, float htry, float eps,
                                 std::span<const float> yscal, float& hdid, float& hnext, Derivs derivs)>;

// Points stored by odeint (set kmax 0..200 and dxsav before the call).
// Layout shared with the C interface: yp[k-1][i-1] = y(i) of point k.
struct OdePath {
  int32_t kmax;
  int32_t kount;
  float dxsav;
  float xp[kOdeMaxPoints];
  float yp[kOdeMaxPoints][kOdeMaxVar];
};
OdePath& odepath() noexcept;

// Integrates from x1 to x2; on success ystart holds y(x2). Returns false
// (ystart unchanged) after the pause "too many steps in odeint", or after
// "stepsize smaller than minimum in odeint" when the stepper made no
// progress or proposed a next step of 0 or not finite.
bool odeint(std::span<float> ystart, float x1, float x2, float eps, float h1, float hmin, int& nok, int& nbad,
            Derivs derivs, Stepper stepper);

// One Bulirsch-Stoer step. Returns false when the step underflows or the
// error estimate is not finite (pause "step size underflow in bsstep";
// y and x restored, hdid = hnext = 0).
bool bsstep(std::span<float> y, std::span<const float> dydx, float& x, float htry, float eps,
            std::span<const float> yscal, float& hdid, float& hnext, Derivs derivs);

// Modified midpoint method over htot from xs with nstep (>= 1) substeps.
void midstep(std::span<const float> y, std::span<const float> dydx, float xs, float htot, int nstep,
             std::span<float> yout, Derivs derivs);

// Enters estimate iest (1..13) at abscissa xest and extrapolates the
// estimates of the step to 0: yz the value, dy the error estimate.
void polyextrap(int iest, float xest, std::span<const float> yest, std::span<float> yz, std::span<float> dy);

namespace ode_detail {
void reset() noexcept;
}

}  // namespace numerics
