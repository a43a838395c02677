// Fonts and text: font selection, the text line and its placement codes,
// sub- and superscript markup, string escapes, and what ghostscript shows.
#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;

// Adds nothing to EpsFile. The tests use its open, ps_, drawn, body, expect_gs_ok and path_, and
// each TEST_F gets a fresh fixture.
class Text : public EpsFile {};

// Each listed code must give its name. Any code without an entry, here 0, 9, 14, 50 and -21, falls
// back to Helvetica, and 40 and 43 both give Symbol.
TEST(EpsFont, Table) {
  struct {
    int code;
    const char* name;
  } cases[] = {{10, "Times-Roman"},    {11, "Times-Bold"},         {12, "Times-Italic"},
               {13, "Times-BoldItalic"}, {20, "Helvetica"},        {21, "Helvetica-Bold"},
               {22, "Helvetica-Oblique"}, {23, "Helvetica-BoldOblique"}, {30, "Courier"},
               {33, "Courier-BoldOblique"}, {40, "Symbol"},         {43, "Symbol"},
               // outside the table
               {0, "Helvetica"},       {14, "Helvetica"},          {50, "Helvetica"},
               {-21, "Helvetica"},     {9, "Helvetica"}};
  // The code is streamed into the failure message so a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(eps::font_name(c.code), c.name) << c.code;
}

// drawn() must hold exactly the four font lines, so opening with false adds no drawing lines of
// its own ahead of them.
TEST_F(Text, FontSelectionReencodes) {
  open("f.eps", false);
  eps::PSFONT(ps_, 20);
  // Each selection writes the name into slot 0 of fA and then re-encodes that font; code 41 gives
  // Symbol, as 40 and 43 do.
  eps::PSFONT(ps_, 41);
  EXPECT_EQ(drawn(), (Lines{"fA 0 /Helvetica put", "fA 0 get dup scandvec ReEncodeSmall", "fA 0 /Symbol put",
                            "fA 0 get dup scandvec ReEncodeSmall"}));
  expect_gs_ok();
}

TEST_F(Text, TitleExample) {
  open();
  // The SSF size is the height over 0.7: 0.024 / 0.7 = 0.0343. Placement code 4 becomes the pair 2
  // 1, and the W line repeats the height and the position with three decimals.
  eps::PSTEXT(ps_, 4, 20, 0.5f, 0.99f, 0.0f, 0.024f, "Title");
  EXPECT_EQ(body(), (Lines{" 0.0343 SSF", "(Title) 0.024 2 1   0.500   0.990 W", "show GR S"}));
  expect_gs_ok();
}

TEST_F(Text, SubscriptExample) {
  open();
  // The W line carries the plain text with the markers and the blank after the segment removed.
  // The pieces are then shown one after another, with the size switched around the subscript.
  eps::PSTEXT(ps_, 3, 20, 0.1f, 0.2f, 0.0f, 0.02f, "SO_4 flux");
  // fs = 0.02 / 0.7 = 0.02857; 0.8 fs = 0.02286; the subscript is lowered
  // by 0.2 fs = 0.00571.
  EXPECT_EQ(body(), (Lines{" 0.0286 SSF", "(SO4flux) 0.020 0 0   0.100   0.200 W", "pop", "(SO) show", " 0.0229 SSF",
                           "0  -0.006 RM (4) show 0   0.006 RM", " 0.0286 SSF", "(flux) show", "GR S"}));
  expect_gs_ok();
}

// The pair on the W line follows from the code c: the first number is 2 - (|c|-1) mod 3 and the
// second is (|c|-1) / 3, so 5 gives 1 1 and -7 gives 2 2. A negative code keeps the pair and
// appends B, and a nonzero angle inserts the angle and appends R. 360 is kept as written, not
// reduced to 0.
TEST_F(Text, PlacementCodesAndRotation) {
  open();
  struct {
    int just;
    float angle;
    const char* line;
  } cases[] = {
      {1, 0, "(a) 0.020 2 0   0.500   0.500 W"},      {2, 0, "(a) 0.020 1 0   0.500   0.500 W"},
      {3, 0, "(a) 0.020 0 0   0.500   0.500 W"},      {5, 0, "(a) 0.020 1 1   0.500   0.500 W"},
      {9, 0, "(a) 0.020 0 2   0.500   0.500 W"},      {-5, 0, "(a) 0.020 1 1   0.500   0.500 WB"},
      {-7, 0, "(a) 0.020 2 2   0.500   0.500 WB"},     {6, 90, "(a) 0.020 0 1   90.000   0.500   0.500 WR"},
      {-6, -45, "(a) 0.020 0 1  -45.000   0.500   0.500 WRB"}, {1, 360, "(a) 0.020 2 0  360.000   0.500   0.500 WR"},
      // 0 and codes beyond +-9 act as 3
      {0, 0, "(a) 0.020 0 0   0.500   0.500 W"},      {12, 0, "(a) 0.020 0 0   0.500   0.500 W"},
      {-10, 0, "(a) 0.020 0 0   0.500   0.500 W"},
  };
  for (const auto& c : cases) eps::PSTEXT(ps_, c.just, 20, 0.5f, 0.5f, c.angle, 0.02f, "a");
  const Lines b = body();
  // Checking the count first keeps the indexing below inside b.
  ASSERT_EQ(b.size(), 3 * std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(b[3 * k + 1], cases[k].line) << cases[k].just;
  expect_gs_ok();
}

TEST_F(Text, BlankTextWritesNothing) {
  open();
  eps::PSTEXT(ps_, 3, 20, 0.5f, 0.5f, 0, 0.02f, "");
  // The length 6 keeps the embedded NUL in the string; text made only of blanks, a TAB and a NUL
  // counts as blank and writes nothing.
  eps::PSTEXT(ps_, 3, 20, 0.5f, 0.5f, 0, 0.02f, std::string("  \t \0 ", 6));
  EXPECT_EQ(body(), Lines{});
}

TEST_F(Text, TextBeforeAnyFontSelectsTheGivenFont) {
  open("nofont.eps", false);
  eps::PSTEXT(ps_, 3, 31, 0.1f, 0.5f, 0, 0.02f, "first");
  eps::PSTEXT(ps_, 3, 10, 0.1f, 0.4f, 0, 0.02f, "second");
  // Eight lines: two font lines and three text lines for the first text, then three text lines for
  // the second.
  const Lines d = drawn();
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[0], "fA 0 /Courier-Bold put");
  EXPECT_EQ(d[1], "fA 0 get dup scandvec ReEncodeSmall");
  // The first text selects Courier-Bold for code 31. The second text's SSF line sitting at d[5]
  // shows that its code 10 adds no font lines.
  EXPECT_EQ(d[5], " 0.0286 SSF") << "the font is selected once only";
  expect_gs_ok();
  // Text extraction runs only where gs is present, and both words must appear in what it returns.
  if (ghostscript::available()) {
    const std::string shown = ghostscript::text(path_);
    EXPECT_NE(shown.find("first"), std::string::npos) << shown;
    EXPECT_NE(shown.find("second"), std::string::npos) << shown;
  }
}

// One markup case holds the input, the text left once the markers go, and the segments. Each
// segment is a begin and end offset into the plain text, end excluded, with sub true for _ and
// false for ^.
struct MarkupCase {
  const char* text;
  const char* plain;
  std::vector<eps::TextSegment> segs;
};

// A segment runs from its marker to the next blank, and only that one blank is dropped: "N_a  b"
// keeps the second. A blank straight after the marker belongs to the segment, a marker inside a
// segment stays as text ("x_a^b"), and a marker at the end gives an empty segment. A backslash
// escapes only ^ and _; any other backslash stays.
TEST(EpsMarkup, Segments) {
  const MarkupCase cases[] = {
      {"m^2", "m2", {{1, 2, false}}},
      {"m\\^2", "m^2", {}},
      {"a\\_b", "a_b", {}},
      {"^2 x", "2x", {{0, 1, false}}},
      {"N_a b", "Nab", {{1, 2, true}}},
      {"N_a  b", "Na b", {{1, 2, true}}},
      {"x_a^b", "xa^b", {{1, 4, true}}},
      {"x^", "x", {{1, 1, false}}},
      {"x^ y", "x y", {{1, 3, false}}},  // the blank after the marker is segment text
      {"x^(2)", "x(2)", {{1, 4, false}}},
      {"SO_4 flux", "SO4flux", {{2, 3, true}}},
      {"a^1 b_2 c", "a1b2c", {{1, 2, false}, {3, 4, true}}},
      {"dir\\", "dir\\", {}},
      {"C:\\new", "C:\\new", {}},
      {"a\\(b", "a\\(b", {}},
  };
  // plain and segs are reused across cases, so each split_markup call must replace their contents
  // rather than append to them.
  std::string plain;
  std::vector<eps::TextSegment> segs;
  for (const MarkupCase& c : cases) {
    eps::split_markup(c.text, plain, segs);
    EXPECT_EQ(plain, c.plain) << c.text;
    ASSERT_EQ(segs.size(), c.segs.size()) << c.text;
    for (std::size_t k = 0; k < segs.size(); ++k) {
      EXPECT_EQ(segs[k].begin, c.segs[k].begin) << c.text;
      EXPECT_EQ(segs[k].end, c.segs[k].end) << c.text;
      EXPECT_EQ(segs[k].sub, c.segs[k].sub) << c.text;
    }
  }
}

// Parentheses, CR, LF and TAB become three-digit octal escapes and a backslash is doubled.
// Trailing blanks go while leading ones stay. The listed high bytes become octal codes of the
// re-encoding, and any other byte passes through as it is.
TEST(EpsEscape, Characters) {
  struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"(a)", "\\050a\\051"},
      {"dir\\", "dir\\\\"},
      {"C:\\new", "C:\\\\new"},
      {"a\\(b", "a\\\\\\050b"},
      {"  lead and trail  ", "  lead and trail"},
      {"\x84\x94\x86\x81\x8e\x99\x8f\x9a", "\\321\\322\\323\\324\\331\\332\\333\\334"},
      // Every letter of the re-encoding: e acute, e grave, o circumflex, their
      // capitals and the micro sign as code page 850 has them.
      {"\x82\x8a\x93\x90\xd4\xe2\xe6", "\\325\\326\\327\\335\\336\\337\\346"},
      {"Temp\x82rature \xe6mol", "Temp\\325rature \\346mol"},
      {"\xe9", "\xe9"},  // other bytes as they are
      {"a\rb\nc\td", "a\\015b\\012c\\011d"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(eps::PSESCAPE(c.in), c.out) << c.in;
}

TEST_F(Text, EscapesInTheTextLines) {
  open();
  eps::PSTEXT(ps_, 3, 20, 0.1f, 0.1f, 0, 0.02f, "x^(2)");
  eps::PSTEXT(ps_, 3, 20, 0.1f, 0.2f, 0, 0.02f, "a\\(b");
  const Lines b = body();
  ASSERT_EQ(b.size(), 10u);
  // The W line holds the escaped plain text. The first text takes seven lines, so the second
  // text's SSF is b[7] and its W line is b[8].
  EXPECT_EQ(b[1], "(x\\0502\\051) 0.020 0 0   0.100   0.100 W");
  EXPECT_EQ(b[3], "(x) show");
  // The superscript is raised by 0.011 and moved back down by the same amount after its show,
  // which returns the current point to the baseline.
  EXPECT_EQ(b[5], "0   0.011 RM (\\0502\\051) show 0  -0.011 RM");
  // "a\\(b" has no markup, so escaping doubles the backslash and turns the parenthesis into \050.
  EXPECT_EQ(b[8], "(a\\\\\\050b) 0.020 0 0   0.100   0.200 W");
  expect_gs_ok();
}

TEST_F(Text, GhostscriptShowsTheTexts) {
  if (!ghostscript::available()) GTEST_SKIP() << "gs not installed";
  open();
  const char* texts[] = {"dir\\", "C:\\new", "a\\(b", "(a)", "m\\^2", "N_a b", "tab\there"};
  float y = 1.3f;
  for (const char* t : texts) {
    // Code -1 sets each text with a white box behind it, from y 1.3 downward in steps of 0.1.
    eps::PSTEXT(ps_, -1, 20, 0.05f, y, 0, 0.03f, t);
    y -= 0.1f;
  }
  eps::PSTEXT(ps_, 5, 20, 0.5f, 0.3f, 30.0f, 0.03f, "turned");
  drawn();
  expect_gs_ok();
  const std::string shown = ghostscript::text(path_);
  // The extracted text must show the characters themselves: "m\\^2" appears as m^2. "N_a b" is
  // checked only for N, since its segment is shown as a separate piece.
  for (const char* want : {"dir\\", "C:\\new", "a\\(b", "(a)", "m^2", "turned"})
    EXPECT_NE(shown.find(want), std::string::npos) << want << " in\n" << shown;
  EXPECT_NE(shown.find("N"), std::string::npos);
  // The interpreter must turn every \050 back into a parenthesis, so the four characters never
  // appear on the page.
  EXPECT_EQ(shown.find("\\050"), std::string::npos) << shown;
}

TEST_F(Text, WhiteBoxCoversWhatLiesBehindTheText) {
  if (!ghostscript::available()) GTEST_SKIP() << "gs not installed";
  open();
  // Gray 0 makes the box black.
  eps::PSGRAY(ps_, 0);
  eps::PSBOX(ps_, 0.1f, 0.1f, 0.8f, 0.2f, 1);  // black from 55 to 495 points, y 55 to 165
  // Baseline left at (0.2, 0.15): the box runs from the baseline up by the
  // height 0.05 page units (27.5 points), across the text.
  eps::PSTEXT(ps_, -3, 20, 0.2f, 0.15f, 0, 0.05f, "....");
  drawn();
  expect_gs_ok();
  const ghostscript::Image img = ghostscript::render(path_);
  ASSERT_TRUE(img.ok());
  // (60, 100) lies inside the black box but left of the text, which starts at x 110 points, so the
  // pixel stays black.
  EXPECT_EQ(img.pixel(60, 100), (std::array<int, 3>{0, 0, 0}));
  // Above the dots, inside the white box (x 110..., y 82.5 to 110).
  EXPECT_EQ(img.pixel(115, 105), (std::array<int, 3>{255, 255, 255}));
  // y 120 lies above the white box top of 110 points (82.5 + 27.5) but still inside the black box,
  // which reaches 165, so black shows again.
  EXPECT_EQ(img.pixel(115, 120), (std::array<int, 3>{0, 0, 0})) << "above the box";
}

}  // namespace
