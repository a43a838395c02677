// Box plots, ellipses, braces and line labels.
#include <cmath>

#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;

class Figures : public EpsFile {};

const std::array<float, 7> kQ{1, 2, 3, 4, 5, 6, 7};

TEST_F(Figures, BoxPlotInsideTheRange) {
  open();
  // x = 0.1 + value * 0.1: the values 1..7 at 0.2..0.8.
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.1f, kQ, 0.1f, {255, 0, 0}, 0.01f, 0.0f, 8.0f);
  EXPECT_EQ(body(), (Lines{
                        "  0.2000  0.4900 M  0.2000  0.5100 L S",  // tick
                        " 1.00000 Th",
                        "  0.2000  0.5000 M  0.4000  0.5000 L S",  // solid whisker
                        " 0.24000 Th",
                        "  0.3000  0.5000  0.0100 CF",  // dot
                        " 0.50000 Th",
                        " 1.000 0.000 0.000 RGB",
                        "  0.4000  0.5000  0.5000  0.5500  0.5000  0.4500 TT",  // lower triangle
                        "S 0.12 Th [] 0 setdash 0 SG",
                        " 0.50000 Th",
                        " 1.000 0.000 0.000 RGB",
                        "  0.6000  0.5000  0.5000  0.5500  0.5000  0.4500 TT",  // upper triangle
                        "S 0.12 Th [] 0 setdash 0 SG",
                        " 1.00000 Th",
                        "  0.6000  0.5000 M  0.7000  0.5000 L S",  // solid whisker
                        " 0.24000 Th",
                        "  0.7000  0.5000  0.0100 CF",  // dot
                        " 1.00000 Th",
                        "dA 0  2 Da dA 1  2 Da dA 2  2 Da dA 3  2 Da dA 0 setdash",
                        "  0.7000  0.5000 M  0.8000  0.5000 L S",  // dashed whisker
                        "S 0.12 Th [] 0 setdash 0 SG",
                        "  0.8000  0.4900 M  0.8000  0.5100 L S",  // tick
                    }));
  expect_gs_ok();
}

TEST_F(Figures, BoxPlotCutAtTheRangeEnd) {
  open();
  // vmax 3.5: xe = 0.45; the lower half ends there with half-height
  // 0.05 * (0.45 - 0.4) / (0.5 - 0.4) = 0.025.
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.1f, kQ, 0.1f, {255, 0, 0}, 0.01f, 0.0f, 3.5f);
  EXPECT_EQ(body(), (Lines{"  0.2000  0.4900 M  0.2000  0.5100 L S", " 1.00000 Th",
                           "  0.2000  0.5000 M  0.4000  0.5000 L S", " 0.24000 Th", "  0.3000  0.5000  0.0100 CF",
                           " 0.50000 Th", " 1.000 0.000 0.000 RGB",
                           "  0.4000  0.5000  0.4500  0.5250  0.4500  0.4750 TT", "S 0.12 Th [] 0 setdash 0 SG"}));
}

TEST_F(Figures, BoxPlotCutAtTheRangeStart) {
  open();
  // vmin 3.5 at x 0.1: lower half a quadrilateral from 0.1 (half-height
  // 0.05 * 0.05 / 0.1 = 0.025) to the middle value at 0.15.
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.1f, kQ, 0.1f, {0, 0, 255}, 0.01f, 3.5f, 10.0f);
  const Lines b = body();
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[2], "  0.1000  0.4750  0.1000  0.5250  0.1500  0.5500  0.1500  0.4500 QQ");
  expect_gs_ok();
}

TEST_F(Figures, BoxPlotOutsideTheRangeOrWithoutWidth) {
  open();
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.1f, kQ, 0.1f, {255, 0, 0}, 0.01f, 7.5f, 9.0f);
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.1f, kQ, 0.1f, {255, 0, 0}, 0.01f, -3.0f, 0.5f);
  EXPECT_EQ(body(), Lines{});
  // A zero scale: the box has no width; its edge keeps the full height.
  open("zero.eps");
  eps::PSBOXPLOT(ps_, 0.1f, 0.5f, 0.0f, kQ, 0.1f, {255, 0, 0}, 0.01f, 0.0f, 3.5f);
  const Lines z = body();
  EXPECT_EQ(z[7], "  0.1000  0.5000  0.1000  0.5500  0.1000  0.4500 TT");
}

TEST_F(Figures, Ellipse) {
  open();
  eps::PSELLIPSE(ps_, 0.5f, 0.5f, 30.0f, 0.1f, 0.5f, 0);
  eps::PSELLIPSE(ps_, 0.5f, 0.5f, 30.0f, 0.1f, 0.5f, 1);
  eps::PSELLIPSE(ps_, 0.5f, 0.5f, 30.0f, 0.1f, 0.5f, 9);
  eps::PSELLIPSE(ps_, 0.5f, 0.5f, 30.0f, 0.1f, 0.5f, -1);
  EXPECT_EQ(body(), (Lines{"GS  0.5000  0.5000 translate   30.000 rotate", "1  0.5000 scale 0 0  0.1000 CS GR",
                           "GS  0.5000  0.5000 translate   30.000 rotate", "1  0.5000 scale 0 0  0.1000 CF GR",
                           "GS  0.5000  0.5000 translate   30.000 rotate", "1  0.5000 scale 0 0  0.1000 CC GR",
                           "GS  0.5000  0.5000 translate   30.000 rotate", "1  0.5000 scale 0 0  0.1000 CS GR"}));
  expect_gs_ok();
}

TEST_F(Figures, EllipsePixels) {
  if (!ghostscript::available()) GTEST_SKIP() << "gs not installed";
  open();
  eps::PSRGB(ps_, {0, 0, 255});
  // Semi-axes 0.2 along x (110 points) and 0.05 along y (27.5 points),
  // centred at (275, 275) points.
  eps::PSELLIPSE(ps_, 0.5f, 0.5f, 0.0f, 0.2f, 0.25f, 1);
  drawn();
  expect_gs_ok();
  const ghostscript::Image img = ghostscript::render(path_);
  ASSERT_TRUE(img.ok());
  using P = std::array<int, 3>;
  EXPECT_EQ(img.pixel(275 + 100, 275), (P{0, 0, 255}));
  EXPECT_EQ(img.pixel(275, 275 + 20), (P{0, 0, 255}));
  EXPECT_EQ(img.pixel(275, 275 + 35), (P{255, 255, 255}));
  EXPECT_EQ(img.pixel(275 + 120, 275), (P{255, 255, 255}));
}

TEST_F(Figures, Brace) {
  open();
  eps::PSBRACE(ps_, 0.0f, 0.0f, 1.0f, 0.0f, 0.1f);
  eps::PSBRACE(ps_, 1.0f, 0.0f, 0.0f, 0.0f, 0.1f);
  const Lines b = body();
  ASSERT_EQ(b.size(), 8u);
  // r = 0.1, tip at (0.5, 0.2) above the segment.
  EXPECT_EQ(Lines(b.begin(), b.begin() + 4),
            (Lines{"  0.0000  0.0000 M  0.1000  0.0000  0.1000  180.000   90.000 arcn",
                   "  0.4000  0.2000  0.1000  -90.000    0.000 arc ",
                   "  0.6000  0.2000  0.1000 -180.000  -90.000 arc ",
                   "  0.9000  0.0000  0.1000   90.000    0.000 arcn S"}));
  // Reversed: the tip at (0.5, -0.2).
  EXPECT_EQ(b[5], "  0.6000 -0.2000  0.1000   90.000  180.000 arc ");
  EXPECT_EQ(b[6], "  0.4000 -0.2000  0.1000    0.000   90.000 arc ");
}

TEST_F(Figures, BracePassesGhostscript) {
  open();
  eps::PSBRACE(ps_, 0.1f, 0.5f, 0.9f, 0.7f, 0.05f);
  drawn();
  expect_gs_ok();
}

TEST(EpsLabelAngle, NeverUpsideDown) {
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, 1, 0), 0.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, 0, 1), 90.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, 0, -1), 90.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, -1, 0), 0.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, -1, 1), -45.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(0, 0, -1, -1), 45.0f);
  EXPECT_FLOAT_EQ(eps::label_angle(1, 1, 1, 1), 0.0f);
}

class LineLabels : public EpsFile {
 protected:
  // Line 1: seven points; line 2: a horizontal chord; line 3: one point;
  // line 4: two points.
  const std::vector<float> x{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.0f, 0.1f, 0.2f, 0.3f, 0.9f, 0.1f, 0.2f};
  const std::vector<float> y{0.1f, 0.3f, 0.2f, 0.45f, 0.35f, 0.6f, 0.5f, 0.5f, 0.6f, 0.5f, 0.55f, 0.9f, 1.0f, 1.1f};
  const std::vector<std::int32_t> indv{0, 7, 11, 12, 14};
  Lines labels(std::int32_t iplace, std::int32_t nmin) {
    open();
    eps::PSLINELAB(ps_, 20, 4, indv, x, y, iplace, nmin, 0.02f, "lab");
    Lines out;
    for (const std::string& l : body())
      if (l.rfind("(lab)", 0) == 0) out.push_back(l);
    expect_gs_ok();
    return out;
  }
};

TEST_F(LineLabels, AtTheMiddle) {
  // Point 4 with the direction from point 3: atan2(0.25, 0.1) = 68.199
  // degrees; line 2 at its point 3 from point 2 (-45); line 4 at its point
  // 2; line 3 (one point) none.
  EXPECT_EQ(labels(0, 1), (Lines{"(lab) 0.020 1 1   68.199   0.400   0.450 WRB",
                                 "(lab) 0.020 1 1  -45.000   0.200   0.500 WRB",
                                 "(lab) 0.020 1 1   45.000   0.200   1.100 WRB"}));
}

TEST_F(LineLabels, AtAGivenPoint) {
  // IPLACE 1: point 1 with the direction from point 2 to point 1:
  // atan2(-0.2, -0.1) = -116.565, turned to 63.435.
  EXPECT_EQ(labels(1, 1), (Lines{"(lab) 0.020 1 1   63.435   0.100   0.100 WRB",
                                 "(lab) 0.020 1 1   45.000   0.000   0.500 WRB",
                                 "(lab) 0.020 1 1   45.000   0.100   1.000 WRB"}));
  // IPLACE 5: only the line of seven points reaches it (from point 4 to 5:
  // atan2(-0.1, 0.1) = -45).
  EXPECT_EQ(labels(5, 1), (Lines{"(lab) 0.020 1 1  -45.000   0.500   0.350 WRB"}));
}

TEST_F(LineLabels, AtTheFlattestPlace) {
  // Line 1: the chord from point 1 to 3 (26.565 degrees) is the flattest;
  // line 2: the chord from point 1 to 3 is horizontal and passed over, the
  // chord from 1 to 4 (9.462 degrees) labels point 2; lines of fewer than
  // three points get none.
  EXPECT_EQ(labels(-1, 1), (Lines{"(lab) 0.020 1 1   26.565   0.200   0.300 WRB",
                                  "(lab) 0.020 1 1    9.462   0.100   0.600 WRB"}));
}

TEST_F(LineLabels, FewestPointsAndNoLabels) {
  EXPECT_EQ(labels(0, 5).size(), 1u);
  EXPECT_EQ(labels(-2, 1), Lines{});
}

}  // namespace
