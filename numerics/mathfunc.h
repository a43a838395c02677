// Special functions and two-sample statistics: ln Gamma, the regularised
// incomplete gamma functions, erfc, the Gauss hypergeometric function of
// complex arguments, and the two-sample Kolmogorov-Smirnov test. 32-bit
// floats; double precision where a routine says so.
#pragma once

#include <complex>
#include <span>

namespace numerics {

using fcomplex = std::complex<float>;

// ln Gamma(x) for x > 0 (Lanczos series in double precision).
float gamma_ln(float x) noexcept;

// P(a,x) and Q(a,x) = 1 - P(a,x); a quiet NaN after the pause "bad
// arguments in gammp" / "... gammq" for x < 0 or a <= 0.
float gammp(float a, float x);
float gammq(float a, float x);

struct GammaPart {
  float value;  // P by the series, Q by the continued fraction
  float gln;    // ln Gamma(a)
};
GammaPart gser(float a, float x);
GammaPart gcf(float a, float x);

// erfc(x); its limits 0 and 2 where x*x is not finite.
float errfc(float x);

// 2F1(a,b;c;z) by its series and its derivative with respect to z.
struct HypSeries {
  fcomplex series;
  fcomplex deriv;
};
HypSeries hypser(fcomplex a, fcomplex b, fcomplex c, fcomplex z);

// Derivative routine of the hypergeometric equation along the path of the
// last hypgeo call: y = (Re F, Im F, Re F', Im F') at path parameter s.
void hypgeo_deriv(float s, std::span<const float> y, std::span<float> dyds);

// 2F1(a,b;c;z): the series near 0, else integration along a path from a
// point where the series converges; NaN when that integration fails.
fcomplex hypgeo(fcomplex a, fcomplex b, fcomplex c, fcomplex z);

// Two-sample Kolmogorov-Smirnov test; sorts both samples ascending.
struct KsResult {
  float d;     // largest distance of the empirical distribution functions
  float prob;  // its significance
};
KsResult kstest2(std::span<float> data1, std::span<float> data2);

// Kolmogorov-Smirnov significance Q(lambda).
float ksprob(float alam) noexcept;

namespace special_detail {
void reset() noexcept;
}

}  // namespace numerics
