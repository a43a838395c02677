// Symbols, shapes and point styles: exact lines, the 1000-point strokes of
// long lines, the regular polygons, and every primitive and shape in one
// file through ghostscript.
#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;
using P = std::array<int, 3>;

class Shapes : public EpsFile {};

TEST_F(Shapes, RectanglesCirclesAndMarkers) {
  open();
  // PSBOX takes x, y, width and height. The output operands are height, width, x and y. Code 0
  // (and a negative code) outlines the box, code 1 fills it, and codes 2 and 5 give RR.
  eps::PSBOX(ps_, 1, 1, 2, 1, 5);
  eps::PSBOX(ps_, 0.1f, 0.2f, 0.3f, 0.4f, 0);
  eps::PSBOX(ps_, 0.1f, 0.2f, 0.3f, 0.4f, 1);
  eps::PSBOX(ps_, 0.1f, 0.2f, 0.3f, 0.4f, -3);  // a negative code acts as 0
  // The cross arm is size / 1.4142135 = 1, so it spans 0.5 +- 1 = -0.5..1.5.
  eps::PSCROSS(ps_, 0.5f, 0.5f, 1.4142135f);
  eps::PSPLUS(ps_, 0.5f, 0.5f, 0.1f, 0.2f);
  const float tx[] = {0.1f, 0.2f, 0.3f}, ty[] = {0.1f, 0.3f, 0.1f};
  eps::PSTRIANGLE(ps_, tx, ty, 1);
  const float qx[] = {0.1f, 0.2f, 0.3f, 0.2f}, qy[] = {0.5f, 0.4f, 0.5f, 0.6f};
  eps::PSQUAD(ps_, qx, qy, 2);
  eps::PSQUAD(ps_, qx, qy, 0);
  // The arc first moves to its start point, (0.5, 0.6) at 90 degrees, so no line joins it from the
  // previous current point.
  eps::PSARC(ps_, 0.5f, 0.5f, 0.1f, 90.0f, 180.0f);
  // Code 0 strokes the path from the centre, along the arc and back. Code 1 closes and fills it.
  eps::PSSECTOR(ps_, 0.5f, 0.5f, 0.1f, 0.0f, 45.0f, 0);
  eps::PSSECTOR(ps_, 0.5f, 0.5f, 0.1f, 0.0f, 45.0f, 1);
  ps_.xscale = 2.0f;  // the radius is not scaled, the box width is
  eps::PSCIRCLE(ps_, 0.2f, 0.3f, 0.5f, 1);
  // Code 1 fills the circle and code 7 outlines it. With xscale 2 the centre x becomes 0.4, and
  // the box's x and width double to 0.2 and 0.6.
  eps::PSCIRCLE(ps_, 0.2f, 0.3f, 0.5f, 7);
  eps::PSBOX(ps_, 0.1f, 0.2f, 0.3f, 0.4f, 2);
  EXPECT_EQ(body(), (Lines{
                        "  1.0000  2.0000  1.0000  1.0000 RR",
                        "  0.4000  0.3000  0.1000  0.2000 RS",
                        "  0.4000  0.3000  0.1000  0.2000 RF",
                        "  0.4000  0.3000  0.1000  0.2000 RS",
                        " -0.5000 -0.5000 M  1.5000  1.5000 L  1.5000 -0.5000 M -0.5000  1.5000 L S",
                        "  0.4000  0.5000 M  0.2000 0 RL  0.5000  0.3000 M 0   0.4000 RL S",
                        "  0.1000  0.1000  0.2000  0.3000  0.3000  0.1000 TF",
                        "  0.1000  0.5000  0.2000  0.4000  0.3000  0.5000  0.2000  0.6000 QQ",
                        "  0.1000  0.5000  0.2000  0.4000  0.3000  0.5000  0.2000  0.6000 QS",
                        "  0.5000  0.6000 M  0.5000  0.5000  0.1000   90.000  180.000 arc S",
                        "  0.5000  0.5000 M",
                        "  0.5000  0.5000  0.1000    0.000   45.000 arc",
                        "  0.5000  0.5000 L S",
                        "  0.5000  0.5000 M",
                        "  0.5000  0.5000  0.1000    0.000   45.000 arc",
                        "CP F",
                        "  0.4000  0.3000  0.5000 CF",
                        "  0.4000  0.3000  0.5000 CC",
                        "  0.4000  0.6000  0.2000  0.2000 RR",
                    }));
}

TEST_F(Shapes, BlockArrow) {
  open();
  // Along x: tip (1, 0), head base at 1 - 0.2, half widths 0.1 and 0.05.
  eps::PSARROW(ps_, 0.0f, 0.3f, 1.0f, 0.3f, 0.2f, 0.1f, 0.05f, 1);
  // Head as long as the arrow: its base lies at the tail.
  eps::PSARROW(ps_, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.1f, 0.05f, 0);
  const Lines b = body();
  ASSERT_EQ(b.size(), 16u);
  // The points run: tip, one head corner, then the shaft at the base and at the tail on each side,
  // then the other head corner. Code 1 fills the path.
  EXPECT_EQ(Lines(b.begin(), b.begin() + 8),
            (Lines{"  1.0000  0.3000 M", "  0.8000  0.4000 L", "  0.8000  0.3500 L", "  0.0000  0.3500 L",
                   "  0.0000  0.2500 L", "  0.8000  0.2500 L", "  0.8000  0.2000 L", "CP F"}));
  EXPECT_EQ(b[8], "  0.5000  1.0000 M");
  // With a head 0.5 long on an arrow 0.5 long, the base lies at the tail, so each pair of shaft
  // points coincides. Code 0 strokes the closed outline.
  EXPECT_EQ(b[10], b[11]) << "shaft point at the base = shaft point at the tail";
  EXPECT_EQ(b[12], b[13]);
  EXPECT_EQ(b[15], "CP S");
}

TEST_F(Shapes, TickLine) {
  open();
  eps::PSTICKLINE(ps_, 0.0f, 0.0f, 1.0f, 0.0f, 4, 0.01f, 0.02f);
  eps::PSTICKLINE(ps_, 0.1f, 0.1f, 0.1f, 0.6f, 0, 0.01f, 0.02f);
  // The line is drawn after translating to its start and rotating by its angle (0 and 90 degrees).
  // With 4 intervals there are 5 ticks spaced 1/4 apart, each from 0.01 below to 0.02 above the
  // line. With 0 intervals the repeat is left out.
  EXPECT_EQ(body(), (Lines{"GS  0.0000  0.0000 T    0.00 R 0 0 M  1.0000 0 L S",
                           "   5{0 -0.0100 M 0  0.0200 L 0.25000 0 T S}repeat GR",
                           "GS  0.1000  0.1000 T   90.00 R 0 0 M  0.5000 0 L S", "GR"}));
  expect_gs_ok();
}

TEST_F(Shapes, LineStylesJoinThePoints) {
  open();
  std::int32_t pen = -1;
  // A negative start flag moves to the point and resets the flag to 0, so the next 'w' point draws
  // a line to it.
  eps::PSPOINT(ps_, pen, 0.1f, 0.1f, 'w', 0, 0, 0);
  EXPECT_EQ(pen, 0);
  eps::PSPOINT(ps_, pen, 0.2f, 0.2f, 'w', 0, 0, 0);
  // These styles add no vertex, leave the flag at 0 and do not raise the point count.
  for (char style : {'X', '2', ' ', '0', 'W'}) {
    eps::PSPOINT(ps_, pen, 0.9f, 0.9f, style, 0, 0.1f, 1);
    EXPECT_EQ(pen, 0) << style;
  }
  EXPECT_EQ(ps_.points, 2);
  eps::PSENDLINE(ps_);
  EXPECT_EQ(body(), (Lines{"  0.1000  0.1000 M", "  0.2000  0.2000 L", "S 0.12 Th [] 0 setdash 0 SG"}));
}

TEST_F(Shapes, LongLinesAreStrokedEveryThousandPointsWithoutAGap) {
  open();
  std::int32_t pen = 1;
  for (int k = 1; k <= 2001; ++k)
    eps::PSPOINT(ps_, pen, static_cast<float>(k) * 0.0004f, 0.5f, k % 2 ? 's' : 'f', 0, 0, 0);
  EXPECT_EQ(pen, 0);
  eps::PSSTROKE(ps_);
  const Lines b = body();
  // 2001 vertices, and after points 1000 and 2000 a stroke and a move.
  ASSERT_EQ(b.size(), 2001u + 4u + 1u);
  EXPECT_EQ(b[999], "  0.4000  0.5000 L");
  // Point 1000, at x = 1000 * 0.0004 = 0.4, ends the first piece. The next piece starts with a
  // move to it, so no gap appears.
  EXPECT_EQ(b[1000], "S");
  EXPECT_EQ(b[1001], "  0.4000  0.5000 M") << "the next piece starts at the same point";
  EXPECT_EQ(b[1002], "  0.4004  0.5000 L");
  EXPECT_EQ(b[2002], "S");
  EXPECT_EQ(b[2003], "  0.8000  0.5000 M");
  EXPECT_EQ(b[2004], "  0.8004  0.5000 L");
  expect_gs_ok();
}

// The counter belongs to the plot: two plots drawn in turn on one thread, 999
// points each, stroke neither line early.
TEST_F(Shapes, EachPlotCountsItsOwnPoints) {
  open();
  eps::PlotState other;
  other.epsfile = folder_.path("other.eps");
  ASSERT_TRUE(eps::PSOPEN_N(other, "other", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f));
  std::int32_t pen = 1, pen_other = 1;
  for (int k = 1; k <= 999; ++k) {
    eps::PSPOINT(ps_, pen, static_cast<float>(k) * 0.0004f, 0.5f, 's', 0, 0, 0);
    eps::PSPOINT(other, pen_other, static_cast<float>(k) * 0.0004f, 0.25f, 's', 0, 0, 0);
  }
  EXPECT_TRUE(eps::PSCLOSE(other, "none"));
  eps::PSSTROKE(ps_);
  const Lines b = body();
  // The points of the two plots are interleaved, and neither reaches 1000.
  EXPECT_EQ(std::count(b.begin(), b.end(), "S"), 1) << "one stroke at the end of 999 points";
  const Lines o = epstest::read_lines(other.epsfile);
  EXPECT_EQ(std::count(o.begin(), o.end(), "S"), 0) << "no stroke within the other plot's 999 points";
}

TEST_F(Shapes, NineHundredNinetyNinePointsNeedNoStroke) {
  open();
  std::int32_t pen = 1;
  // Style 'd' also joins points. 999 points stay under the limit, so the only stroke comes from
  // PSSTROKE.
  for (int k = 1; k <= 999; ++k) eps::PSPOINT(ps_, pen, static_cast<float>(k) * 0.0004f, 0.5f, 'd', 0, 0, 0);
  eps::PSSTROKE(ps_);
  const Lines b = body();
  EXPECT_EQ(std::count(b.begin(), b.end(), "S"), 1);
}

TEST_F(Shapes, MarkerStyles) {
  open();
  std::int32_t pen = 7;
  // The triangle has height h below and above: its apex is at y + 0.1 and its base at y - 0.05.
  // Style 'n' turns it upside down.
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 't', 0, 0.1f, 1);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'n', 0, 0.1f, 0);
  // Style 'q' draws a square of side 2 * 0.01 centred on the point. Style 'v' draws a diamond with
  // corners 0.1 away, and code 2 gives QQ.
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'q', 0, 0.01f, 0);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'v', 0, 0.1f, 2);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'o', 0, 0.1f, 1);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'c', 0, 0.1f, 1);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'x', 0, 0.1f, 1);
  // Style 'l' draws a vertical line from the point to the given y, which here is 0.2 and 0.7.
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'l', 0.2f, 0.1f, 1);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, 'l', 0.7f, 0.1f, 1);
  EXPECT_EQ(pen, 7) << "markers leave the start flag alone";
  // h = 0.1 * 1.7320508 * 0.5 = 0.0866; the cross arm d = 0.1 / 1.4142135 = 0.0707.
  EXPECT_EQ(body(), (Lines{
                        "  0.4134  0.4500  0.5000  0.6000  0.5866  0.4500 TF",
                        "  0.4134  0.5500  0.5000  0.4000  0.5866  0.5500 TS",
                        "  0.0200  0.0200  0.4900  0.4900 RS",
                        "  0.4000  0.5000  0.5000  0.4000  0.6000  0.5000  0.5000  0.6000 QQ",
                        "  0.5000  0.5000  0.1000 CF",
                        "  0.4000  0.5000 M  0.2000 0 RL  0.5000  0.4000 M 0   0.2000 RL S",
                        "  0.4293  0.4293 M  0.5707  0.5707 L  0.5707  0.4293 M  0.4293  0.5707 L S",
                        "  0.5000  0.5000 M  0.5000  0.2000 L S",
                        "  0.5000  0.5000 M  0.5000  0.7000 L S",
                    }));
}

TEST_F(Shapes, RegularPolygons) {
  open();
  std::int32_t pen = 0;
  // Style '4' puts the corners on the given radius at 45 degrees off the axes, so 1 * 0.7071.
  eps::PSPOINT(ps_, pen, 0.0f, 0.0f, '4', 0, 1.0f, 0);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, '3', 0, 0.1f, 1);
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, '3', 0, 0.1f, 2);
  // Code 0 outlines, and codes 1 and 2 fill. Code 3 fills, then outlines in gray 0 inside a GS/GR
  // pair, so the current colour is kept.
  eps::PSPOINT(ps_, pen, 0.5f, 0.5f, '3', 0, 0.1f, 3);
  eps::PSNGON(ps_, 1, 0.5f, 0.5f, 0.1f, 3);  // no polygon, the two state lines stay
  // Triangle corners at -30, 90 and 210 degrees: (0.5866, 0.45), (0.5, 0.6), (0.4134, 0.45).
  const std::string tri = "  0.5866  0.4500 M  0.5000  0.6000 L  0.4134  0.4500 L";
  EXPECT_EQ(body(), (Lines{"  0.7071 -0.7071 M  0.7071  0.7071 L -0.7071  0.7071 L -0.7071 -0.7071 L", "CP S",
                           tri, "CP S", tri, "CP F", tri, "CP F", "GS 0 SG", tri, "CP S", "GR", "GS 0 SG", "GR"}));
}

TEST_F(Shapes, EveryPrimitiveAndShapeInOneFile) {
  open("all.eps");
  eps::PSWIDTH(ps_, 1.0f);
  eps::PSDASH(ps_, {3, 2, 1, 2});
  eps::PSSEGMENT(ps_, 0.05f, 1.35f, 0.95f, 1.35f);
  eps::PSSEGMENT2(ps_, 0.05f, 1.3f, 0.5f, 1.25f, 0.95f, 1.3f);
  eps::PSSOLID(ps_);
  std::int32_t pen = 1;
  eps::PSPEN(ps_, pen, 0.05f, 1.2f);
  eps::PSPEN(ps_, pen, 0.95f, 1.2f);
  eps::PSSTROKE(ps_);
  eps::PSMOVE(ps_, 0.05f, 1.15f);
  eps::PSDRAW(ps_, 0.95f, 1.15f);
  eps::PSENDLINE(ps_);
  eps::PSRGB(ps_, {255, 0, 0});
  eps::PSBOX(ps_, 0.05f, 0.05f, 0.2f, 0.1f, 1);  // red from 27.5..137.5, 27.5..82.5 points
  eps::PSRGB(ps_, {0, 255, 0});
  eps::PSCIRCLE(ps_, 0.5f, 0.5f, 0.05f, 2);  // green disc at 275, 275, radius 27.5
  eps::PSGRAY(ps_, 128);
  const float tx[] = {0.7f, 0.9f, 0.8f}, ty[] = {0.1f, 0.1f, 0.3f};
  eps::PSTRIANGLE(ps_, tx, ty, 0);
  const float qx[] = {0.1f, 0.3f, 0.3f, 0.1f}, qy[] = {0.9f, 0.9f, 1.0f, 1.0f};
  eps::PSQUAD(ps_, qx, qy, 1);
  eps::PSBLACK(ps_);
  eps::PSPLUS(ps_, 0.2f, 0.7f, 0.02f, 0.02f);
  eps::PSCROSS(ps_, 0.3f, 0.7f, 0.02f);
  eps::PSARC(ps_, 0.4f, 0.7f, 0.03f, 0, 270);
  eps::PSSECTOR(ps_, 0.5f, 0.7f, 0.03f, 0, 90, 0);
  eps::PSSECTOR(ps_, 0.6f, 0.7f, 0.03f, 0, 90, 1);
  eps::PSARROW(ps_, 0.1f, 0.6f, 0.4f, 0.6f, 0.05f, 0.02f, 0.01f, 1);
  eps::PSARROW(ps_, 0.5f, 0.6f, 0.9f, 0.6f, 0.05f, 0.02f, 0.01f, 0);
  eps::PSTICKLINE(ps_, 0.1f, 0.4f, 0.9f, 0.4f, 8, 0.01f, 0.01f);
  eps::PSWHITE(ps_);
  eps::PSBLACK(ps_);
  for (char st : {'o', 'c', 'x', 'n', 't', 'q', 'v', 'l', '3', '5', '9'})
    eps::PSPOINT(ps_, pen, 0.1f + 0.07f * static_cast<float>(st % 11), 0.2f, st, 0.15f, 0.02f, 3);
  eps::PSSTYLE(ps_, 0.5f, {4, 2, 4, 2}, {0, 0, 255});
  pen = 1;
  // Setting the flag back to 1 makes the first 'w' point a move, so the styled blue dashed line
  // does not join the earlier points.
  for (int k = 0; k < 5; ++k) eps::PSPOINT(ps_, pen, 0.1f + 0.2f * static_cast<float>(k), 1.0f, 'w', 0, 0, 0);
  eps::PSENDLINE(ps_);
  const Lines b = body();
  // Every body line must pass epstest::plain_numbers.
  for (const std::string& l : b) EXPECT_TRUE(epstest::plain_numbers(l)) << l;
  expect_gs_ok();
  if (!ghostscript::available()) return;
  const ghostscript::Image img = ghostscript::render(path_);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.pixel(80, 50), (P{255, 0, 0}));
  EXPECT_EQ(img.pixel(275, 275), (P{0, 255, 0}));
  EXPECT_EQ(img.pixel(20, 50), (P{255, 255, 255}));
  // The quadrilateral covers x 0.1..0.3 and y 0.9..1.0. At 550 points a unit that is 55..165 and
  // 495..550, in the same measure as the red box's comment, so pixel (110, 522) lies inside it.
  EXPECT_EQ(img.pixel(110, 522), (P{128, 128, 128})) << "gray 128 filled quadrilateral";
}

}  // namespace
