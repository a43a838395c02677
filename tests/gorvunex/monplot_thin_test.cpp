// Thinning of the monitoring plot's curves (internal C++ API): sparse curves
// are thinned exactly as by DOUPEU alone; dense curves keep every point
// within 1.1 tolerances of the drawn line.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "flib/geometry.h"
#include "gorvunex/monplot.h"

namespace {

using gorvunex::CurveWork;
using gorvunex::MONPLOT_TOL;

TEST(MonplotThin, SparseCurveAsDoupeuAlone) {
  CurveWork w;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 0.1f);
  // One point every 0.0002 page units: at most two in a column of 0.00005.
  for (int k = 0; k < 2000; ++k) {
    w.x.push_back(0.05f + 0.0002f * static_cast<float>(k));
    w.y.push_back(0.3f + u(rng));
  }
  const std::vector<float> x = w.x, y = w.y;
  std::vector<std::int32_t> keep(x.size());
  std::int32_t npt = 0;
  flib::DOUPEU(1, 1, static_cast<std::int32_t>(x.size()), x, y, MONPLOT_TOL, npt, keep);
  const std::size_t nk = w.thin();
  ASSERT_EQ(nk, static_cast<std::size_t>(npt));
  for (std::size_t k = 0; k < nk; ++k) {
    EXPECT_EQ(w.kx[k], x[static_cast<std::size_t>(keep[k] - 1)]);
    EXPECT_EQ(w.ky[k], y[static_cast<std::size_t>(keep[k] - 1)]);
  }
}

TEST(MonplotThin, DenseCurveStaysWithinTheTolerance) {
  CurveWork w;
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 0.002f);
  // 6000 points on 0.06 page units: 5 to a column, a seasonal wave and noise.
  for (int k = 0; k < 6000; ++k) {
    const float x = 0.1f + 0.00001f * static_cast<float>(k);
    w.x.push_back(x);
    w.y.push_back(0.3f + 0.02f * std::sin(static_cast<float>(k) * 0.01f) + noise(rng));
  }
  const std::vector<float> x = w.x, y = w.y;
  const std::size_t nk = w.thin();
  ASSERT_GE(nk, 2u);
  EXPECT_LT(nk, x.size());
  EXPECT_EQ(w.kx.front(), x.front());
  EXPECT_EQ(w.kx.back(), x.back());
  // Every given point within 1.1 tolerances of the kept line (the segment
  // of kept points around its x; x grows along the curve).
  std::size_t seg = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    while (seg + 2 < nk && w.kx[seg + 1] < x[i]) ++seg;
    float d = flib::DISTSEG(x[i], y[i], w.kx[seg], w.ky[seg], w.kx[seg + 1], w.ky[seg + 1]);
    if (seg > 0) d = std::min(d, flib::DISTSEG(x[i], y[i], w.kx[seg - 1], w.ky[seg - 1], w.kx[seg], w.ky[seg]));
    if (seg + 2 < nk) d = std::min(d, flib::DISTSEG(x[i], y[i], w.kx[seg + 1], w.ky[seg + 1], w.kx[seg + 2], w.ky[seg + 2]));
    EXPECT_LE(d, 1.1f * MONPLOT_TOL + 1e-6f) << i;
  }
}

TEST(MonplotThin, FewerThanTwoPointsLeaveNone) {
  CurveWork w;
  EXPECT_EQ(w.thin(), 0u);
  w.x = {0.5f};
  w.y = {0.5f};
  EXPECT_EQ(w.thin(), 0u);
}

}  // namespace
