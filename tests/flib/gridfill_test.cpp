// Grid gap filling and smoothing with the eight-neighbour distance stencil.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "flib/gridfill.h"

namespace {

using DVec = std::vector<double>;
using FVec = std::vector<float>;

// The diagonal weight of the stencil, from its IEEE bit patterns.
const float kDf = std::bit_cast<float>(std::uint32_t{0x3F3504F3u});
const double kDd = std::bit_cast<double>(std::uint64_t{0x3FE6A09E6CFE779BULL});

TEST(Fillgap, CentreOfThreeByThree) {
  // Edges 1, diagonals 2: (4 + 8d)/(4 + 4d), about 1.41421.
  DVec g = {2, 1, 2, 1, -99, 1, 2, 1, 2};
  flib::FILLGAPD(1, 3, 1, 3, g, -99.0);
  EXPECT_NEAR(g[4], (4 + 8 * kDd) / (4 + 4 * kDd), 1e-15);
  EXPECT_NEAR(g[4], 1.41421, 1e-5);
  FVec r = {2, 1, 2, 1, -99, 1, 2, 1, 2};
  flib::FILLGAPR(1, 3, 1, 3, r, -99.0f);
  EXPECT_NEAR(r[4], (4 + 8 * kDf) / (4 + 4 * kDf), 1e-6f);
}

// The diagonal weights are not the correctly rounded 1/sqrt(2): with a
// single valid edge and a single valid diagonal neighbour the filled value
// shows the weight, (v1 + d*v2)/(1 + d).
TEST(Fillgap, DiagonalWeightBitForBit) {
  EXPECT_NE(kDd, 0.7071067811865476);
  DVec g = {-99, -99, -99, 4, -99, -99, -99, -99, 1};  // 3 x 3, first index fastest
  flib::FILLGAPD(0, 2, 0, 2, g, -99.0);
  // Cell (1,1): neighbours (0,1) = 4 (edge, k = 8) and (2,2) = 1 (diagonal, k = 5).
  EXPECT_EQ(g[4], (kDd * 1.0 + 4.0) / (kDd + 1.0));
}

TEST(Fillgap, CornerFromItsDiagonalAndMissingMarker) {
  // numpy: (float32(d) * float32(3)) / float32(d) == 3 and likewise 2.5.
  FVec r = {-99, -99, -99, 3};  // 2 x 2: (0,0) sees (1,1) only along the diagonal
  r[1] = -99;
  r[2] = -99;
  flib::FILLGAPR(0, 1, 0, 1, r, -99.0f);
  EXPECT_EQ(r, (FVec{3, 3, 3, 3}));
  DVec d = {2.5, -99, -99, -99};
  flib::FILLGAPD(0, 1, 0, 1, d, -99.0);
  EXPECT_EQ(d, (DVec{2.5, 2.5, 2.5, 2.5}));
  // A value equal to XMISS is missing, one just above is valid.
  DVec m = {-99, -98.5};
  flib::FILLGAPD(1, 2, 1, 1, m, -99.0);
  EXPECT_EQ(m, (DVec{-98.5, -98.5}));
}

TEST(Fillgap, NothingToDo) {
  DVec none(6, -99.0);
  flib::FILLGAPD(1, 3, 1, 2, none, -99.0);
  EXPECT_EQ(none, DVec(6, -99.0));
  DVec one = {-99};
  flib::FILLGAPD(5, 5, 7, 7, one, -99.0);
  EXPECT_EQ(one, DVec{-99});
  // Reversed bounds and a span smaller than the grid change nothing.
  DVec g = {1, -99, 1, 1};
  flib::FILLGAPD(2, 1, 1, 2, g, -99.0);
  flib::FILLGAPD(1, 2, 2, 1, g, -99.0);
  flib::FILLGAPD(1, 2, 1, 3, g, -99.0);  // 6 cells, the span holds 4
  EXPECT_EQ(g, (DVec{1, -99, 1, 1}));
  flib::SMOOTHGD(1, 2, 1, 3, g, 0.0, -99.0);
  EXPECT_EQ(g, (DVec{1, -99, 1, 1}));
  // Extreme bounds: the cell count is formed in 64 bits and exceeds the span.
  flib::FILLGAPD(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, g, -99.0);
  flib::FILLGAPD(0, INT32_MAX, 0, 1, g, -99.0);
  EXPECT_EQ(g, (DVec{1, -99, 1, 1}));
}

TEST(Fillgap, WideGapsGrowByOneRingPerCall) {
  // A 5 x 1 row with one valid cell at the left.
  DVec g = {7, -99, -99, -99, -99};
  flib::FILLGAPD(1, 5, 1, 1, g, -99.0);
  EXPECT_EQ(g, (DVec{7, 7, -99, -99, -99}));
  flib::FILLGAPD(1, 5, 1, 1, g, -99.0);
  EXPECT_EQ(g, (DVec{7, 7, 7, -99, -99}));
}

// Normalised convolution with scipy.ndimage.convolve(..., mode='constant'),
// kernel [[d,1,d],[1,0,1],[d,1,d]], on a 6 x 5 grid (first index fastest;
// numpy.random.default_rng(5).uniform(0, 10) rounded to 2 decimals, eight
// cells missing), bounds I = -2..3, J = 10..14.
const DVec kGrid = {-99.0, 8.08, 5.15, 2.86, 0.54, -99.0, 4.08,  0.45, -99.0, 9.99, 6.52, 2.35, 4.35,  9.74, -99.0,
                    -99.0, 3.92, 4.93, -99.0, 0.61, 5.56, 2.71, 8.8,  0.64,  6.79, -99.0, 2.27, 8.95, 8.72,  -99.0};
const DVec kFilled = {4.609422165360213,  8.08, 5.15, 2.86, 0.54, 2.7706096822019397, 4.08, 0.45,
                      5.8994490178719605, 9.99, 6.52, 2.35, 4.35, 9.74, 5.183839080108206, 6.1281832644665135,
                      3.92, 4.93, 5.027430070363769, 0.61, 5.56, 2.71, 8.8, 0.64, 6.79, 3.6690374810103044,
                      2.27, 8.95, 8.72, 5.756159978457536};
// W = 0.3: W * F + (1 - W) * (normalised convolution) on the valid cells.
const DVec kSmoothed = {-99.0,
                        4.618038674926687,
                        5.301512625858,
                        4.689353180944933,
                        3.874125254920638,
                        -99.0,
                        4.7915712226576765,
                        4.67312661813298,
                        -99.0,
                        5.744349479008901,
                        4.840232971990124,
                        3.699126509494841,
                        4.292122211896163,
                        4.860863281816538,
                        -99.0,
                        -99.0,
                        4.940506831577292,
                        4.292641208706273,
                        -99.0,
                        4.392236329539218,
                        4.6502023602621225,
                        5.440141409609601,
                        5.976264688259201,
                        4.83947752437044,
                        2.464,
                        -99.0,
                        4.137232566702042,
                        6.46774343971731,
                        6.7408636247104035,
                        -99.0};

TEST(Fillgap, AgreesWithNormalisedConvolution) {
  DVec g = kGrid;
  flib::FILLGAPD(-2, 3, 10, 14, g, -99.0);
  for (std::size_t c = 0; c < g.size(); ++c) EXPECT_NEAR(g[c], kFilled[c], 1e-12) << c;
  FVec r(kGrid.begin(), kGrid.end());
  flib::FILLGAPR(-2, 3, 10, 14, r, -99.0f);
  for (std::size_t c = 0; c < r.size(); ++c) EXPECT_NEAR(r[c], kFilled[c], 2e-5 * (1 + std::abs(kFilled[c]))) << c;
}

TEST(Smoothgd, AgreesWithNormalisedConvolution) {
  DVec g = kGrid;
  flib::SMOOTHGD(-2, 3, 10, 14, g, 0.3, -99.0);
  for (std::size_t c = 0; c < g.size(); ++c) EXPECT_NEAR(g[c], kSmoothed[c], 1e-12) << c;
}

TEST(Smoothgd, WeightsAndIsolatedCells) {
  DVec g = kGrid;
  flib::SMOOTHGD(-2, 3, 10, 14, g, 1.0, -99.0);
  EXPECT_EQ(g, kGrid);
  flib::SMOOTHGD(-2, 3, 10, 14, g, 1.5, -99.0);
  EXPECT_EQ(g, kGrid);
  // W = 0: the weighted mean of the valid neighbours; an isolated valid
  // cell keeps its value; missing cells are neither changed nor used.
  DVec h = {5, -99, -99, -99, -99, 1, 2, 3, 4};  // 3 x 3
  flib::SMOOTHGD(1, 3, 1, 3, h, 0.0, -99.0);
  EXPECT_EQ(h[0], 5.0);  // (1,1) only touches missing cells
  EXPECT_EQ(h[1], -99.0);
  EXPECT_EQ(h[5], (kDd * 3 + 1.0 * 4) / (kDd + 1.0));  // (3,2): neighbours (2,3)=3 diag, (3,3)=4 edge
}

}  // namespace
