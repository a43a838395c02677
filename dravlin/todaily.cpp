// Weather generation: monthly values to daily values of a 365-day year.
#include "todaily.h"

#include <array>
#include <cmath>
#include <limits>

#include "flib/console.h"
#include "flib/random.h"
#include "flib/vectors.h"

namespace dravlin {

namespace {

// Spline knots of the temperature year: mid-month day numbers (the month's
// last day minus 15), with October to December before and January to March
// after the year, so the curve runs smoothly over the turn of the year.
constexpr std::array<float, 18> kTempKnots = {-75.f, -45.f, -15.f, 16.f,  44.f,  75.f,
                                              105.f, 136.f, 166.f, 197.f, 228.f, 258.f,
                                              289.f, 319.f, 350.f, 380.f, 410.f, 440.f};
constexpr float kSlopeStart = 0.0f;  // end slopes of the temperature spline
constexpr float kSlopeEnd = 0.0f;
constexpr std::size_t kSplineMax = 500;

// Nearest whole number, halves away from zero, kept inside the int range.
int32_t nearest_int(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

void SPLINE(std::span<const float> x, std::span<const float> y, float yp1, float ypn,
            std::span<float> y2) {
  const std::size_t n = x.size();
  if (n < 2 || y.size() < n || y2.size() < n || n > kSplineMax) {
    flib::fatal_stop("SPLINE: between 2 and 500 knots needed!");
  }
  std::array<float, kSplineMax> u{};
  if (yp1 > 0.99e30f) {
    y2[0] = 0.0f;
    u[0] = 0.0f;
  } else {
    y2[0] = -0.5f;
    u[0] = (3.0f / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const float p = sig * y2[i - 1] + 2.0f;
    y2[i] = (sig - 1.0f) / p;
    u[i] = (6.0f * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            sig * u[i - 1]) /
           p;
  }
  float qn, un;
  if (ypn > 0.99e30f) {
    qn = 0.0f;
    un = 0.0f;
  } else {
    qn = 0.5f;
    un = (3.0f / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
  }
  y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0f);
  for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

float SPLINT(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
             float x) {
  // Bisection with 1-based knot numbers, as the bracketing rule is stated.
  std::size_t klo = 1, khi = xa.size();
  while (khi - klo > 1) {
    const std::size_t k = (khi + klo) / 2;
    if (xa[k - 1] > x)
      khi = k;
    else
      klo = k;
  }
  const float xlo = xa[klo - 1], xhi = xa[khi - 1];
  const float h = xhi - xlo;
  if (h == 0.0f) {
    flib::console_pause("bad xa input in splint");
    return 0.5f * (ya[klo - 1] + ya[khi - 1]);
  }
  const float a = (xhi - x) / h;
  const float b = (x - xlo) / h;
  return a * ya[klo - 1] + b * ya[khi - 1] +
         ((a * a * a - a) * y2a[klo - 1] + (b * b * b - b) * y2a[khi - 1]) * (h * h) / 6.0f;
}

void GETDTEMP(std::span<const float, 12> tempm, std::span<float, kDaysPerYear> temp) {
  std::array<float, 18> yv{};
  yv[0] = tempm[9];
  yv[1] = tempm[10];
  yv[2] = tempm[11];
  for (int m = 0; m < 12; ++m) yv[3 + m] = tempm[m];
  yv[15] = tempm[0];
  yv[16] = tempm[1];
  yv[17] = tempm[2];
  std::array<float, 18> y2{};
  SPLINE(kTempKnots, yv, kSlopeStart, kSlopeEnd, y2);

  int k = 0;  // running day number, 0-based
  for (int m = 0; m < 12; ++m) {
    const int first = k;
    float sum = 0.0f;
    for (int i = 0; i < MONLEN[m]; ++i, ++k) {
      temp[k] = SPLINT(kTempKnots, yv, y2, static_cast<float>(k + 1));
      sum += temp[k];
    }
    const float mean = sum / static_cast<float>(MONLEN[m]);
    for (int d = first; d < k; ++d) temp[d] = temp[d] - mean + tempm[m];
  }
}

void GETDPREC(std::span<const float, 12> precm, std::span<const float, 12> wetdm,
              std::span<float, kDaysPerYear> prec, flib::Random& draws) {
  std::array<int32_t, 31> idv{};
  int k = 0;
  for (int m = 0; m < 12; ++m) {
    const int n = MONLEN[m];
    int32_t nw = nearest_int(wetdm[m]);
    // A month with rain keeps all of it: at least one, at most n wet days.
    if (precm[m] > 0.0f) nw = nw < 1 ? 1 : (nw > n ? n : nw);
    for (int i = 0; i < n; ++i) idv[i] = i + 1;
    flib::SHUFFLEI(std::span<int32_t>(idv.data(), n), draws);
    for (int i = 0; i < n; ++i, ++k)
      prec[k] = idv[i] <= nw ? precm[m] / static_cast<float>(nw) : 0.0f;
  }
}

void GETDPSUN(std::span<const float, 12> psunm, std::span<const float, kDaysPerYear> prec,
              std::span<float, kDaysPerYear> psun) {
  int k = 0;
  for (int m = 0; m < 12; ++m) {
    const int first = k;
    int nwet = 0;
    for (int i = 0; i < MONLEN[m]; ++i)
      if (prec[first + i] > 0.0f) ++nwet;
    const float c = static_cast<float>(MONLEN[m]);
    const float nf = static_cast<float>(nwet);
    const float a = c / (nf + 2.0f * (c - nf));  // share of a wet day
    for (int i = 0; i < MONLEN[m]; ++i, ++k)
      psun[k] = prec[k] == 0.0f ? 2.0f * a * psunm[m] : a * psunm[m];
  }
}

void MAKDAILY(int32_t ny, std::span<const int32_t, 3> jres, std::span<const float> tempv,
              std::span<const float> precv, std::span<const float> wetdv,
              std::span<const float> psunv, std::span<float> tempd, std::span<float> precd,
              std::span<float> psund) {
  // The conversion's own generator, started afresh: the wet days of equal
  // input fall on the same days in every call, on any thread.
  flib::Random draws(kConversionSeed);
  if (ny <= 0) return;

  std::array<float, 12> tempm{}, precm{}, wetdm{}, psunm{};
  std::array<float, kDaysPerYear> temp{}, prec{}, psun{};
  for (std::size_t y = 0; y < static_cast<std::size_t>(ny); ++y) {
    const std::size_t m0 = 12 * y, d0 = static_cast<std::size_t>(kDaysPerYear) * y;
    if (jres[0] == 1) {
      for (int m = 0; m < 12; ++m) tempm[m] = tempv[m0 + m];
      GETDTEMP(tempm, temp);
      for (int d = 0; d < kDaysPerYear; ++d) tempd[d0 + d] = temp[d];
    } else {
      for (int d = 0; d < kDaysPerYear; ++d) tempd[d0 + d] = tempv[d0 + d];
    }
    if (jres[1] == 1) {
      for (int m = 0; m < 12; ++m) {
        precm[m] = precv[m0 + m];
        wetdm[m] = wetdv[m0 + m];
      }
      GETDPREC(precm, wetdm, prec, draws);
    } else {
      for (int d = 0; d < kDaysPerYear; ++d) prec[d] = precv[d0 + d];
    }
    for (int d = 0; d < kDaysPerYear; ++d) precd[d0 + d] = prec[d];
    if (jres[2] == 1) {
      for (int m = 0; m < 12; ++m) psunm[m] = psunv[m0 + m];
      GETDPSUN(psunm, prec, psun);
      for (int d = 0; d < kDaysPerYear; ++d) psund[d0 + d] = psun[d];
    } else {
      for (int d = 0; d < kDaysPerYear; ++d) psund[d0 + d] = psunv[d0 + d];
    }
  }
}

// The engine's own shuffles: the library's shuffle of integers and reals.
void PERMUTI(std::span<int32_t> ivec) { flib::SHUFFLEI(ivec); }
void PERMUTR(std::span<float> vec) { flib::SHUFFLER(vec); }

}  // namespace dravlin
