#include "critload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "flib/sorting.h"

namespace gorvunex {

void EXCEED(float clmaxs, float clminn, float clmaxn, float ndep, float sdep, float& exn,
            float& exs, int32_t& region) noexcept {
  if (clmaxs < 0.0f || clminn < 0.0f || clmaxn < 0.0f) {
    exn = exs = -1.0f;
    region = -1;
    return;
  }
  const float dn = clmaxn - clminn;
  if (sdep <= clmaxs && ndep <= clmaxn && (ndep - clmaxn) * clmaxs <= -dn * sdep) {
    exn = exs = 0.0f;
    region = 0;
  } else if (ndep <= clminn) {
    exn = 0.0f;
    exs = sdep - clmaxs;
    region = 4;
  } else if (clmaxs * sdep <= (ndep - clmaxn) * dn) {
    exn = ndep - clmaxn;
    exs = sdep;
    region = 1;
  } else if (dn * (ndep - clminn) <= clmaxs * (sdep - clmaxs)) {
    exn = ndep - clminn;
    exs = sdep - clmaxs;
    region = 3;
  } else {
    // Perpendicular from the sloping line to the deposition point.
    const float a = -clmaxs;
    const float c = -clmaxs * clmaxn;
    const float q = dn * dn + a * a;
    const float t = dn * ndep + a * sdep;
    exn = ndep - (dn * t + a * c) / q;
    exs = sdep - (a * t - dn * c) / q;
    region = 2;
  }
}

namespace {

// Ordinate of the vertex list (x, y) at xm by linear interpolation, the
// segment found by bisection and kept inside the list.
float interpolate(std::span<const float> x, std::span<const float> y, float xm) {
  const int32_t n = static_cast<int32_t>(x.size());
  if (n == 1) return y[0];
  const int32_t j = std::clamp(flib::BINPOS(xm, n, x), 1, n - 1);
  const std::size_t a = static_cast<std::size_t>(j - 1), b = static_cast<std::size_t>(j);
  return y[a] + (y[b] - y[a]) * (xm - x[a]) / (x[b] - x[a]);
}

}  // namespace

int32_t MINPOLY(std::span<const float> x1, std::span<const float> y1, std::span<const float> x2,
                std::span<const float> y2, std::span<float> xout, std::span<float> yout) {
  const std::size_t n1 = std::min(x1.size(), y1.size());
  const std::size_t n2 = std::min(x2.size(), y2.size());
  x1 = x1.first(n1);
  y1 = y1.first(n1);
  x2 = x2.first(n2);
  y2 = y2.first(n2);
  const std::size_t room = std::min(xout.size(), yout.size());
  if (n1 == 0 || n2 == 0 || room == 0) return 0;

  // Merged abscissae of both lists over their shared range; ordinates not
  // yet known are -1.
  std::vector<float> xm, ya, yb;
  xm.reserve(n1 + n2);
  ya.reserve(n1 + n2);
  yb.reserve(n1 + n2);
  for (std::size_t i = 0; i < n1; ++i) {
    if (x1[i] < x2[0]) continue;
    if (x1[i] > x2[n2 - 1]) break;
    xm.push_back(x1[i]);
    ya.push_back(y1[i]);
    yb.push_back(-1.0f);
  }
  const std::size_t m1 = xm.size();
  for (std::size_t j = 0; j < n2; ++j) {
    if (x2[j] < x1[0]) continue;
    if (x2[j] > x1[n1 - 1]) break;
    // A vertex of the first list at exactly this abscissa takes the second
    // ordinate (the first such vertex; those abscissae ascend).
    const auto it = std::lower_bound(xm.begin(), xm.begin() + static_cast<std::ptrdiff_t>(m1), x2[j]);
    if (it != xm.begin() + static_cast<std::ptrdiff_t>(m1) && *it == x2[j]) {
      yb[static_cast<std::size_t>(it - xm.begin())] = y2[j];
    } else {
      xm.push_back(x2[j]);
      ya.push_back(-1.0f);
      yb.push_back(y2[j]);
    }
  }
  const std::size_t m = xm.size();
  if (m == 0) return 0;  // the ranges do not overlap
  flib::HPSORTR(static_cast<int32_t>(m), xm, ya, yb);
  for (std::size_t i = 0; i < m; ++i) {
    if (ya[i] < 0.0f) ya[i] = interpolate(x1, y1, xm[i]);
    if (yb[i] < 0.0f) yb[i] = interpolate(x2, y2, xm[i]);
  }

  // Lower envelope with the crossing points.
  std::size_t nout = 0;
  auto put = [&](float x, float y) {
    if (nout < room) {
      xout[nout] = x;
      yout[nout] = y;
      ++nout;
    }
  };
  put(xm[0], std::min(ya[0], yb[0]));
  for (std::size_t i = 1; i < m; ++i) {
    const float dp = ya[i - 1] - yb[i - 1];
    const float d = ya[i] - yb[i];
    if (dp * d < 0.0f) {
      put(xm[i - 1] + dp * (xm[i] - xm[i - 1]) / (dp - d), (ya[i - 1] * yb[i] - yb[i - 1] * ya[i]) / (dp - d));
    }
    put(xm[i], std::min(ya[i], yb[i]));
  }

  // Thinning: a point closer than 0.001 to the point before it is removed,
  // and the comparison goes on with the point after the removed one (the
  // kept point is not compared with its new neighbour).
  auto close = [&](std::size_t a, std::size_t b) {
    const double dx = static_cast<double>(xout[b]) - static_cast<double>(xout[a]);
    const double dy = static_cast<double>(yout[b]) - static_cast<double>(yout[a]);
    return std::sqrt(dx * dx + dy * dy) < 0.001;
  };
  std::size_t w = 1;  // points kept so far
  std::size_t r = 0;  // the kept point now compared, as read
  while (r + 1 < nout) {
    std::size_t next = r + 1;
    if (close(r, next)) {
      next = r + 2;
      if (next >= nout) break;
    }
    xout[w] = xout[next];
    yout[w] = yout[next];
    ++w;
    r = next;
  }
  return static_cast<int32_t>(w);
}

int32_t SHFTPOLY(std::span<const float> x, std::span<const float> y, float shift,
                 std::span<float> xout, std::span<float> yout) noexcept {
  const std::size_t n = x.size();
  if (n == 0 || shift > y[0]) return 0;
  if (shift <= 0.0f) {
    for (std::size_t i = 0; i < n; ++i) {
      xout[i] = x[i];
      yout[i] = y[i];
    }
    return static_cast<int32_t>(n);
  }
  xout[0] = x[0];
  yout[0] = y[0] - shift;
  if (n == 1) return 1;
  for (std::size_t i = 1; i < n; ++i) {
    if (y[i] > shift) {
      xout[i] = x[i];
      yout[i] = y[i] - shift;
      continue;
    }
    // Where the segment from vertex i-1 reaches the shift level; a segment
    // lying flat at that level ends at its own vertex.
    xout[i] = y[i - 1] == y[i] ? x[i] : x[i] + (x[i - 1] - x[i]) / (y[i - 1] - y[i]) * (shift - y[i]);
    yout[i] = 0.0f;
    return static_cast<int32_t>(i + 1);
  }
  std::fputs("SHFTPOLY: Impossible!\n", stderr);
  return 0;
}

}  // namespace gorvunex
