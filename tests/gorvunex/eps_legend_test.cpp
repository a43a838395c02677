// Class legends and class-coloured segments.
#include <algorithm>

#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;
using V = std::vector<std::string>;

// Classes take these colours in order: a legend or class line with three classes uses only the
// first three, red, green and blue.
const std::vector<eps::Rgb> kColours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};

// Exact match of a whole line anywhere in the body, so these checks ignore the order of the output
// lines.
bool has(const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }

class Legend : public EpsFile {};

TEST_F(Legend, TwoLineTitleBackgroundFrameAndExplicitLabels) {
  open();
  const float vlim[] = {0, 10, 20};
  const V labels{"ten chars!", "four", "seven c"};
  eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, -0.02f, -1.0f, 1, "mg/l\\SO4", "(f6.1)", vlim, labels, kColours, 3, 1, 3, 'o');
  // N = nint(0.4 * 10) = 4; W = 0.005 + H + 0.01 + 0.7 H (2N + 3) = 0.189;
  // D = 1.5 H * 2 + H + 0.5 H + 0.005 + 2H + 1.5H = 0.165.
  const Lines b = body();
  ASSERT_GE(b.size(), 4u);
  // The background is filled with gray 1, then outlined with gray 0, over the same rectangle, with
  // operands height D, width W, left X and bottom Y - D = 1 - 0.165 = 0.835. For W, 0.035 + 0.014
  // * (2 * 4 + 3) = 0.189.
  EXPECT_EQ(Lines(b.begin(), b.begin() + 4), (Lines{"1 SG", "  0.1650  0.1890  0.1000  0.8350 RF", "0 SG",
                                                     "  0.1650  0.1890  0.1000  0.8350 RS"}));
  // The backslash in the units splits the title into two lines, at Y - H/2 = 0.990 and Y - 2H =
  // 0.960, both at X + 0.005 = 0.105.
  EXPECT_TRUE(has(b, "(mg/l) 0.020 2 0   0.105   0.990 W"));
  EXPECT_TRUE(has(b, "(SO4) 0.020 2 0   0.105   0.960 W"));
  // First row at Y - 4.5 H = 0.91; markers at X + 0.005 + H/2, size H/2,
  // filled and outlined in black; labels at X + 0.005 + H + 0.01.
  EXPECT_TRUE(has(b, " 1.000 0.000 0.000 RGB"));
  // The rows are 1.5H = 0.03 apart, so they fall at 0.91, 0.88 and 0.85. The x value 0.115 is 0.1
  // + 0.005 + 0.01.
  EXPECT_TRUE(has(b, "  0.1150  0.9100  0.0100 CC"));
  EXPECT_TRUE(has(b, "  0.1150  0.8800  0.0100 CC"));
  EXPECT_TRUE(has(b, "  0.1150  0.8500  0.0100 CC"));
  // The explicit labels are used as given, at x = 0.1 + 0.005 + 0.02 + 0.01 = 0.135.
  EXPECT_TRUE(has(b, "(ten chars!) 0.020 1 0   0.135   0.910 WB"));
  EXPECT_TRUE(has(b, "(four) 0.020 1 0   0.135   0.880 WB"));
  EXPECT_TRUE(has(b, "(seven c) 0.020 1 0   0.135   0.850 WB"));
  expect_gs_ok();
  // Checks that the two title lines and the labels reach the rendered text, not only the
  // PostScript body.
  if (ghostscript::available()) {
    const std::string shown = ghostscript::text(path_);
    for (const char* t : {"mg/l", "SO4", "ten chars!", "four", "seven c"})
      EXPECT_NE(shown.find(t), std::string::npos) << t << " in\n" << shown;
  }
}

TEST_F(Legend, FirstRowByTitle) {
  const float vlim[] = {0};
  const V labels{"a"};
  struct {
    const char* units;
    const char* marker;
  } cases[] = {
      {"", "  0.1150  0.9800  0.0100 CC"},           // Y - H
      {"one line", "  0.1150  0.9400  0.0100 CC"},   // Y - 3H
      {"two\\lines", "  0.1150  0.9100  0.0100 CC"},  // Y - 4.5H
  };
  // Each pass calls open() again, so each body holds only that case's legend.
  for (const auto& c : cases) {
    open();
    eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, 0.02f, 0.3f, 0, c.units, "(f6.1)", vlim, labels, kColours, 1, 1, 1, 'o');
    const Lines b = body();
    EXPECT_TRUE(has(b, c.marker)) << c.units;
  }
}

TEST_F(Legend, NoClassesDrawsOnlyTheTitleOnAWhiteBox) {
  open();
  // With no limits, labels or colours and a count of 0, no background rectangle and no rows are
  // written. Only the font size (0.02 / 0.7 = 0.0286) and the title on a white box remain.
  eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, -0.02f, -1.0f, 1, "Units", "(f6.1)", {}, {}, {}, 0, 1, 1, 'o');
  EXPECT_EQ(body(), (Lines{" 0.0286 SSF", "(Units) 0.020 2 0   0.105   0.990 WB", "show GR S"}));
}

TEST_F(Legend, GeneratedLabelsFromTheLimits) {
  open();
  const float vlim[] = {0, 10, 20};
  // Labels made only of backslashes and blanks are replaced by labels built from the limits with
  // the (f6.1) format. Here the first class is "< 10.0", the middle one is "10.0 - 20.0" and the
  // last is "> 20.0", using the second and third limits.
  const V labels{"\\", "  \\ ", "\\"};
  eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, -0.02f, -1.0f, 0, "", "(f6.1)", vlim, labels, kColours, 3, 1, 3, 'q');
  const Lines b = body();
  // N = 6 (the field of f6.1): W = 0.035 + 0.7 * 0.02 * 15 = 0.245;
  // D = 0.06 + 0.035 = 0.095.
  EXPECT_EQ(b[1], "  0.0950  0.2450  0.1000  0.9050 RF");
  EXPECT_TRUE(has(b, "(< 10.0) 0.020 1 0   0.135   0.980 WB"));
  EXPECT_TRUE(has(b, "(10.0 - 20.0) 0.020 1 0   0.135   0.950 WB"));
  EXPECT_TRUE(has(b, "(> 20.0) 0.020 1 0   0.135   0.920 WB"));
  // Style 'q' gives a square of side H whose lower-left corner is (0.105, 0.97), which centres it
  // on (0.115, 0.98).
  EXPECT_TRUE(has(b, "  0.0200  0.0200  0.1050  0.9700 RR")) << "square marker of side H";
}

TEST_F(Legend, NewColumnKeepsMarkersAndLabelsTogether) {
  open();
  const float vlim[] = {0, 1, 2, 3, 4};
  const V labels{"a", "b", "c", "d", "e"};
  // Rows at 0.08, 0.05, 0.02; the next would be below 0: new column at
  // Y - 3H = 0.04, moved by H (2N + 3) = 0.06 (N = nint(0.4) = 0).
  eps::PSLEGEND(ps_, 20, 0.1f, 0.1f, 0.02f, 0.2f, 0, "", "(f6.1)", vlim, labels, kColours, 5, 1, 5, 'q');
  const Lines b = body();
  // A square's bottom is its row minus H/2: 0.02 - 0.01 = 0.01. In the second column x is 0.105 +
  // 0.06 = 0.165.
  EXPECT_TRUE(has(b, "  0.0200  0.0200  0.1050  0.0100 RR"));  // third row, 0.02
  EXPECT_TRUE(has(b, "  0.0200  0.0200  0.1650  0.0300 RR"));  // second column, 0.04
  EXPECT_TRUE(has(b, "(c) 0.020 1 0   0.135   0.020 WB"));
  // The labels move with their markers: 0.135 + 0.06 = 0.195. Row 'e' is 0.04 - 1.5H = 0.01.
  EXPECT_TRUE(has(b, "(d) 0.020 1 0   0.195   0.040 WB"));
  EXPECT_TRUE(has(b, "(e) 0.020 1 0   0.195   0.010 WB"));
}

TEST_F(Legend, LineStylesDrawASegmentAndClassRangeIsClamped) {
  open();
  const float vlim[] = {0, 1, 2};
  const V labels{"a", "b", "c"};
  // The class range 0..10 is held to the three labels, so rows are drawn only for classes 1 to 3.
  // Style 'w' draws a segment H long from X + 0.005 instead of a marker.
  eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, 0.02f, 0.2f, 0, "", "(f6.1)", vlim, labels, kColours, 3, 0, 10, 'w');
  const Lines b = body();
  EXPECT_TRUE(has(b, "  0.1050  0.9800 M  0.1250  0.9800 L S"));
  EXPECT_TRUE(has(b, "  0.1050  0.9200 M  0.1250  0.9200 L S"));
  EXPECT_TRUE(has(b, "(c) 0.020 1 0   0.135   0.920 WB"));
  EXPECT_EQ(std::count_if(b.begin(), b.end(), [](const std::string& l) { return l.find(" WB") != std::string::npos; }),
            3);
  // More classes asked for than the vectors hold: only those they hold.
  open("more.eps");
  // A count of 9 against three labels and limits still yields three labelled rows.
  eps::PSLEGEND(ps_, 20, 0.1f, 1.0f, 0.02f, 0.2f, 0, "", "(f6.1)", vlim, labels, kColours, 9, 1, 9, 'x');
  const Lines m = body();
  EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const std::string& l) { return l.find(" WB") != std::string::npos; }),
            3);
  expect_gs_ok();
}

class ClassLine : public EpsFile {};

TEST_F(ClassLine, PiecesInTheColoursOfTheirClasses) {
  open();
  const float lim[] = {10, 20};
  // The segment runs from (0, 0) at value 5 to (1, 0) at value 25. It changes class at t = (10 -
  // 5) / 20 = 0.25 and t = (20 - 5) / 20 = 0.75, giving red below 10, green between the limits and
  // blue above 20.
  eps::PSCLASSLINE(ps_, 2, kColours, lim, 0, 0, 5, 1, 0, 25);
  EXPECT_EQ(body(), (Lines{" 1.000 0.000 0.000 RGB", "  0.0000  0.0000 M  0.2500  0.0000 L S",
                           " 0.000 1.000 0.000 RGB", "  0.2500  0.0000 M  0.7500  0.0000 L S",
                           " 0.000 0.000 1.000 RGB", "  0.7500  0.0000 M  1.0000  0.0000 L S"}));
}

TEST_F(ClassLine, ReversedValuesAndOneClass) {
  open();
  const float lim[] = {10, 20};
  eps::PSCLASSLINE(ps_, 2, kColours, lim, 1, 0, 25, 0, 0, 5);   // from the lower value
  eps::PSCLASSLINE(ps_, 2, kColours, lim, 0, 0, 12, 1, 0, 18);  // one class
  eps::PSCLASSLINE(ps_, 2, kColours, lim, 0, 0, 20, 1, 0, 20);  // on a limit: the class above
  eps::PSCLASSLINE(ps_, 5, kColours, lim, 0, 0, 30, 1, 0, 40);  // more limits than given
  // The reversed call gives the same three pieces as the ascending one. Values 12..18 make one
  // full-length green piece. A value exactly on 20 is blue. With a count of 5 but two limits,
  // values 30..40 are blue, as for values above the last limit.
  EXPECT_EQ(body(), (Lines{" 1.000 0.000 0.000 RGB", "  0.0000  0.0000 M  0.2500  0.0000 L S",
                           " 0.000 1.000 0.000 RGB", "  0.2500  0.0000 M  0.7500  0.0000 L S",
                           " 0.000 0.000 1.000 RGB", "  0.7500  0.0000 M  1.0000  0.0000 L S",
                           " 0.000 1.000 0.000 RGB", "  0.0000  0.0000 M  1.0000  0.0000 L S",
                           " 0.000 0.000 1.000 RGB", "  0.0000  0.0000 M  1.0000  0.0000 L S",
                           " 0.000 0.000 1.000 RGB", "  0.0000  0.0000 M  1.0000  0.0000 L S"}));
  expect_gs_ok();
}

}  // namespace
