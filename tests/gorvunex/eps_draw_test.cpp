// Drawing primitives: the exact lines of paths, widths, dashes and colours,
// the window mapping, and the painted pixels.
#include <cmath>

#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;

class Draw : public EpsFile {};

// PSMOVE and PSDRAW each write one line, "x y M" or "x y L", with every coordinate in a field 8
// wide with 4 decimals.
TEST_F(Draw, PathLines) {
  open();
  eps::PSMOVE(ps_, 1.5f, 2.25f);
  eps::PSDRAW(ps_, 0.1f, -0.25f);
  // PSPEN takes the pen by reference: from -1 the first call writes a move (M) and the second,
  // with the pen now 0, a draw (L), and the pen is 0 after both. PSSEGMENT and PSSEGMENT2 put
  // their whole path and stroke on one line.
  std::int32_t pen = -1;
  eps::PSPEN(ps_, pen, 0.5f, 0.5f);
  EXPECT_EQ(pen, 0);
  eps::PSPEN(ps_, pen, 0.6f, 0.5f);
  EXPECT_EQ(pen, 0);
  eps::PSSTROKE(ps_);
  eps::PSSEGMENT(ps_, 0, 0, 1, 1);
  eps::PSSEGMENT2(ps_, 0, 0, 0.5f, 1, 1, 0);
  EXPECT_EQ(body(), (Lines{"  1.5000  2.2500 M", "  0.1000 -0.2500 L", "  0.5000  0.5000 M", "  0.6000  0.5000 L",
                           "S", "  0.0000  0.0000 M  1.0000  1.0000 L S",
                           "  0.0000  0.0000 M  0.5000  1.0000 L  1.0000  0.0000 L S"}));
  expect_gs_ok();
}

TEST_F(Draw, WindowMapping) {
  open();
  // Each coordinate is written as offset + scale * value, x and y separately.
  ps_.xscale = 2.0f;
  ps_.yscale = 0.5f;
  ps_.xoffset = 0.1f;
  ps_.yoffset = -0.2f;
  eps::PSMOVE(ps_, 0.25f, 1.0f);  // 0.1 + 2 * 0.25 = 0.6, -0.2 + 0.5 * 1 = 0.3
  eps::PSSTROKE(ps_);
  EXPECT_EQ(body(), (Lines{"  0.6000  0.3000 M", "S"}));
}

TEST_F(Draw, WidthDashAndColourLines) {
  open();
  // Widths 0 and 0.2 both come out as 0.24000 Th, and 0.5 as given; PSENDLINE strokes and resets
  // width 0.12, solid dash and black in one line.
  eps::PSWIDTH(ps_, 0.0f);
  eps::PSWIDTH(ps_, 0.2f);
  eps::PSWIDTH(ps_, 0.5f);
  eps::PSENDLINE(ps_);
  // Four positive elements give one dA/Da pair each and then setdash; a zero or a negative element
  // gives a solid line instead.
  eps::PSDASH(ps_, {4, 2, 4, 2});
  eps::PSDASH(ps_, {0, 3, 3, 3});
  eps::PSDASH(ps_, {4, -2, 4, 2});
  eps::PSSOLID(ps_);
  // Grey levels are clamped to 0..255 and written as level/255 with three decimals: 128/255 =
  // 0.50196 gives 0.502, -5 gives 0 and 300 gives 1.
  eps::PSGRAY(ps_, 0);
  eps::PSGRAY(ps_, -5);
  eps::PSGRAY(ps_, 255);
  eps::PSGRAY(ps_, 300);
  eps::PSGRAY(ps_, 128);
  eps::PSBLACK(ps_);
  eps::PSWHITE(ps_);
  // A colour of all 0 or all 255 is written as 0 SG or 1 SG rather than RGB; PSSTYLE's equal
  // components 100/255 give 0.392 SG.
  eps::PSRGB(ps_, {255, 128, 0});
  eps::PSRGB(ps_, {0, 0, 0});
  eps::PSRGB(ps_, {255, 255, 255});
  eps::PSRGB(ps_, {0, 0, 255});
  eps::PSSTYLE(ps_, 1.0f, {6, 3, 1, 3}, {100, 100, 100});
  EXPECT_EQ(body(), (Lines{
                        " 0.24000 Th",
                        " 0.24000 Th",
                        " 0.50000 Th",
                        "S 0.12 Th [] 0 setdash 0 SG",
                        "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash",
                        "[] 0 setdash",
                        "[] 0 setdash",  // a negative element: solid
                        "[] 0 setdash",
                        "0 SG",
                        "0 SG",
                        "1 SG",
                        "1 SG",
                        "0.502 SG",
                        "0 SG",
                        "1 SG",
                        " 1.000 0.502 0.000 RGB",
                        "0 SG",
                        "1 SG",
                        " 0.000 0.000 1.000 RGB",
                        " 1.00000 Th",
                        "dA 0  6 Da dA 1  3 Da dA 2  1 Da dA 3  3 Da dA 0 setdash",
                        "0.392 SG",
                    }));
  expect_gs_ok();
}

TEST_F(Draw, PolylineFourPointsToALineShortLineFirst) {
  const std::vector<float> x{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
  const std::vector<float> y{0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f};
  open();
  // Indices are 1-based and inclusive. The first line holds count mod 4 points (5 points: the move
  // alone), each later line four. Mode 0 ends with S, 1 with CP S, 2 with CP F and -1 with
  // nothing.
  eps::PSPOLY(ps_, 3, 3, x, y, 0);  // one point: nothing
  eps::PSPOLY(ps_, 1, 2, x, y, 0);
  eps::PSPOLY(ps_, 1, 5, x, y, 1);
  eps::PSPOLY(ps_, 1, 8, x, y, 2);
  eps::PSPOLY(ps_, 2, 4, x, y, -1);  // path left open
  eps::PSPOLY(ps_, 7, 20, x, y, 0);  // beyond the vectors: their end
  eps::PSSTROKE(ps_);
  EXPECT_EQ(body(),
            (Lines{
                "  0.1000  0.1000 M  0.2000  0.2000 L", "S",
                "  0.1000  0.1000 M", "  0.2000  0.2000 L  0.3000  0.1000 L  0.4000  0.2000 L  0.5000  0.1000 L",
                "CP S",
                "  0.1000  0.1000 M  0.2000  0.2000 L  0.3000  0.1000 L  0.4000  0.2000 L",
                "  0.5000  0.1000 L  0.6000  0.2000 L  0.7000  0.1000 L  0.8000  0.2000 L", "CP F",
                "  0.2000  0.2000 M  0.3000  0.1000 L  0.4000  0.2000 L",
                "  0.7000  0.1000 M  0.8000  0.2000 L", "S", "S",
            }));
  expect_gs_ok();
}

TEST_F(Draw, FilledPolygonPaintsItsColour) {
  if (!ghostscript::available()) GTEST_SKIP() << "gs not installed";
  open();
  eps::PSRGB(ps_, {0, 0, 255});
  const float x[] = {0.1f, 0.3f, 0.3f, 0.1f};
  const float y[] = {0.1f, 0.1f, 0.3f, 0.3f};
  // At scale 550, 0.1 to 0.3 maps to 55 to 165 points, which the pixel checks at 100 inside and at
  // 50 and 170 outside rely on.
  eps::PSPOLY(ps_, 1, 4, x, y, 2);  // 55 to 165 points
  eps::PSRGB(ps_, {255, 0, 0});
  eps::PSWIDTH(ps_, 4.0f);
  eps::PSSEGMENT(ps_, 0.5f, 0.5f, 0.9f, 0.5f);  // 275 to 495 points at y 275, 4 points wide
  eps::PSENDLINE(ps_);
  drawn();
  expect_gs_ok();
  const ghostscript::Image img = ghostscript::render(path_);
  ASSERT_TRUE(img.ok());
  EXPECT_EQ(img.width, 550);
  // The image is the bounding box at one pixel per point: 550 wide and 800 - 22 = 778 high.
  EXPECT_EQ(img.height, 778);
  using P = std::array<int, 3>;
  EXPECT_EQ(img.pixel(100, 100), (P{0, 0, 255}));
  EXPECT_EQ(img.pixel(50, 100), (P{255, 255, 255}));
  EXPECT_EQ(img.pixel(170, 100), (P{255, 255, 255}));
  // Row 274 lies within the 2-point half-width of the line at 275, and row 280 lies beyond it.
  EXPECT_EQ(img.pixel(400, 274), (P{255, 0, 0}));
  EXPECT_EQ(img.pixel(400, 280), (P{255, 255, 255}));
}

TEST_F(Draw, EveryNumberTokenIsPlain) {
  open();
  // Values far outside the window, a huge width and dash, out-of-range colour parts, NaN and
  // infinities must still give plain decimal tokens. The last line shows NaN and both infinities
  // written as 0.0000.
  const std::vector<float> x{-5.0f, 120.0f, -99.5f, 1e7f, 0.00001f};
  const std::vector<float> y{-0.00001f, 99.99999f, 100.0f, -1e5f, 3.0f};
  eps::PSPOLY(ps_, 1, 5, x, y, 0);
  eps::PSWIDTH(ps_, 150.0f);
  eps::PSDASH(ps_, {1000, 5, 5, 5});
  eps::PSRGB(ps_, {9999, 0, -300});
  eps::PSSEGMENT(ps_, std::nanf(""), 1.0f, INFINITY, -INFINITY);
  const Lines b = body();
  for (const std::string& l : b) EXPECT_TRUE(epstest::plain_numbers(l)) << l;
  EXPECT_EQ(b.back(), "  0.0000  1.0000 M  0.0000  0.0000 L S");
  expect_gs_ok();
}

}  // namespace
