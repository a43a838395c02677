// Simpson quadrature from successive trapezoidal stages, and an in-place
// ascending quicksort of a real vector. 32-bit floats.
#pragma once

#include <span>

#include "numerics/common.h"

namespace numerics {

using Integrand = FunctionRef<float(float)>;

// Stage n (1..32) of the trapezoidal rule on [a,b]: n = 1 sets s, n >= 2
// refines the previous stage's s by 2^(n-2) new points.
void trapez(Integrand f, float a, float b, float& s, int n);

// Integral of f over [a,b] by Simpson's rule to a relative 1e-6. After 20
// stages without convergence: pause "too many steps in qsimp" and the last
// value.
float qsimp(Integrand f, float a, float b);

// Sorts arr ascending in place (NaN entries end somewhere in the vector).
void sort(std::span<float> arr);

namespace quadsort_detail {
void reset() noexcept;
}

}  // namespace numerics
