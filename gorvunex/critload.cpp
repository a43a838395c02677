#include "critload.h"

#include <cstdio>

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
