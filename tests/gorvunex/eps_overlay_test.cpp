// Grid nets, the reference raster and text overlay files.
#include <cstring>

#include "eps_fixture.h"

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;

// Every byte is first set to '#', so any field besides NTICK, START and END holds a fixed non-zero
// pattern. The exact expected lines then show that the grid output depends on these three fields
// only.
PSAXIS axis(std::int32_t ntick, float start, float end) {
  PSAXIS a;
  std::memset(&a, '#', sizeof a);
  a.NTICK = ntick;
  a.START = start;
  a.END = end;
  return a;
}

class Grid : public EpsFile {};

TEST_F(Grid, Modes) {
  // The x axis has 4 intervals, giving verticals at 0, 0.25, ..., 1. The y axis has 2 intervals
  // over 0.2..1.2, giving horizontals at 0.2, 0.7 and 1.2. Each line spans the other axis's range.
  const PSAXIS xa = axis(4, 0.0f, 1.0f), ya = axis(2, 0.2f, 1.2f);
  const std::string h0 = "  0.0000  0.2000 M  1.0000  0.2000 L S", h1 = "  0.0000  0.7000 M  1.0000  0.7000 L S",
                    h2 = "  0.0000  1.2000 M  1.0000  1.2000 L S";
  auto v = [](const char* x) { return std::string(x) + "  0.2000 M" + x + "  1.2000 L S"; };
  // Every drawn grid starts with the width (2.0 here) and the colour, and ends by restoring width
  // 0.12, a solid dash and gray 0.
  const std::string head[] = {" 2.00000 Th", " 1.000 0.000 0.000 RGB"}, end = "S 0.12 Th [] 0 setdash 0 SG";
  struct {
    char mode;
    Lines lines;
  } cases[] = {
      {'a', {head[0], head[1], h0, h1, h2, v("  0.0000"), v("  0.2500"), v("  0.5000"), v("  0.7500"), v("  1.0000"), end}},
      {'y', {head[0], head[1], h1, v("  0.2500"), v("  0.5000"), v("  0.7500"), end}},
      {'h', {head[0], head[1], h1, end}},
      {'v', {head[0], head[1], v("  0.2500"), v("  0.5000"), v("  0.7500"), end}},
      {'A', {}},
      {'x', {}},
      {' ', {}},
  };
  for (const auto& c : cases) {
    open();
    eps::PSGRID(ps_, c.mode, xa, ya, 2.0f, {255, 0, 0});
    EXPECT_EQ(body(), c.lines) << c.mode;
    if (c.mode == 'a') expect_gs_ok();
  }
}

TEST_F(Grid, NoIntervalsNoLinesInThatDirection) {
  open();
  // Zero intervals on x leave no verticals, and one interval on y leaves only the two border
  // horizontals. A width of 0 is written as 0.24, and black is written as gray 0 rather than RGB.
  eps::PSGRID(ps_, 'a', axis(0, 0.0f, 1.0f), axis(1, 0.0f, 1.0f), 0.0f, {0, 0, 0});
  EXPECT_EQ(body(), (Lines{" 0.24000 Th", "0 SG", "  0.0000  0.0000 M  1.0000  0.0000 L S",
                           "  0.0000  1.0000 M  1.0000  1.0000 L S", "S 0.12 Th [] 0 setdash 0 SG"}));
}

TEST_F(Grid, Raster) {
  open();
  eps::PSRASTER(ps_, 20);
  const Lines b = body();
  // Width and dash, 14 vertical lines of which 13 labelled (three lines per
  // label), 11 horizontal lines of which 10 labelled, and the solid line.
  ASSERT_EQ(b.size(), 2u + 14u + 13u * 3u + 11u + 10u * 3u + 1u);
  EXPECT_EQ(b[0], " 0.24000 Th");
  EXPECT_EQ(b[1], "dA 0  2 Da dA 1  2 Da dA 2  2 Da dA 3  2 Da dA 0 setdash");
  EXPECT_EQ(b[2], "  0.0000  0.0000 M  0.0000  1.0000 L S");
  EXPECT_EQ(b[3], "  0.1000  0.0000 M  0.1000  1.0000 L S");
  EXPECT_EQ(b[4], " 0.0143 SSF");
  EXPECT_EQ(b[5], "(0.1) 0.010 2 1   0.100   1.000 WB");
  // Vertical k (k = 1..13) starts at 4k - 1, and its label text follows two lines later. For k =
  // 13 that is 53.
  EXPECT_EQ(b[2 + 13 * 4 - 1], "(1.3) 0.010 2 1   1.300   1.000 WB");
  // The horizontals begin only after all 14 verticals and their 13 labels, at 55.
  EXPECT_EQ(b[2 + 14 + 13 * 3], "  0.0000  0.0000 M  1.3300  0.0000 L S");
  EXPECT_EQ(b[2 + 14 + 13 * 3 + 1], "  0.0000  0.1000 M  1.3300  0.1000 L S");
  // Horizontal 0 is at 55 and horizontal 0.1 at 56; its font line is at 57 and its label at 58.
  EXPECT_EQ(b[2 + 14 + 13 * 3 + 3], "(0.1) 0.010 1 0   0.000   0.100 WB");
  EXPECT_EQ(b[b.size() - 2], "show GR S");
  EXPECT_EQ(b[b.size() - 3], "(1.0) 0.010 1 0   0.000   1.000 WB");
  EXPECT_EQ(b.back(), "[] 0 setdash");
  expect_gs_ok();  // the raster runs beyond the page's right edge: clipped
}

class TextFile : public EpsFile {
 protected:
  // These are the values for $1..$9, where entry k - 1 replaces $k. Entries for $3..$8 are empty.
  const std::vector<std::string> cvar_{"abc", "two  ", "", "", "", "", "", "", "nine"};
  // The returned value must match expect_ok. The ghostscript check runs even for failing files, so
  // a drawing stopped part-way must still be valid PostScript.
  Lines draw(const std::string& contents, bool expect_ok) {
    open();
    const std::string f = folder_.write("overlay.txt", contents);
    EXPECT_EQ(eps::PSTEXTFILE(ps_, 20, f, cvar_), expect_ok) << contents;
    Lines b = body();
    expect_gs_ok();
    return b;
  }
};

// This trailer follows every overlay, even one that draws nothing.
const std::string kEnd = "S 0.12 Th [] 0 setdash 0 SG";

TEST_F(TextFile, GroupOnAWhiteBoxInRed) {
  // The place line is x, y and size. A negative size gives the white-box form WB at size 0.02.
  // "$1" becomes "abc", and "c: 500" comes out red.
  EXPECT_EQ(draw("0.1 0.9 -0.02\nword $1\nc: 500\n", true),
            (Lines{" 1.000 0.000 0.000 RGB", " 0.0286 SSF", "(word abc) 0.020 0 0   0.100   0.900 WB", "show GR S",
                   kEnd}));
}

TEST_F(TextFile, AngleColoursAndPlaceholders) {
  // A place line may hold four numbers, separated by commas, with the angle third; 90 gives the
  // rotated form WR. "$2" loses its trailing blanks, "$3" is empty and "$0" stays as written. Only
  // the first "c:" on a colour line counts. A colour line without "c:" gives gray 0, and c:999
  // gives gray 1.
  EXPECT_EQ(draw("0.5,0.5,90,0.03\r\n$2|$3|$9|$0\r\nsome c:555 c:0\r\n"
                 "0.2 0.2 0.02\nplain\nno colour here\n"
                 "0.2 0.3 0.02\nover\nc:999\n"
                 "0.2 0.4 0.02\n   \nc:50\n",
                 true),
            (Lines{"1 SG", " 0.0429 SSF", "(two||nine|$0) 0.030 0 0   90.000   0.500   0.500 WR", "show GR S",
                   "0 SG", " 0.0286 SSF", "(plain) 0.020 0 0   0.200   0.200 W", "show GR S",
                   "1 SG", " 0.0286 SSF", "(over) 0.020 0 0   0.200   0.300 W", "show GR S",
                   " 0.000 1.000 0.000 RGB",  // a blank text draws nothing, its colour is set
                   kEnd}));
}

TEST_F(TextFile, MalformedGroupsStopTheDrawing) {
  const std::string good = "0.1 0.1 0.02\nfirst\nc:0\n";
  // The good first group is drawn before any failure, and the later checks expect exactly these
  // lines plus the trailer.
  const Lines first{"0 SG", " 0.0286 SSF", "(first) 0.020 0 0   0.100   0.100 W", "show GR S"};
  auto with_end = [&](Lines l) {
    l.push_back(kEnd);
    return l;
  };
  // Too few numbers on the place line: the next line is not read for them.
  EXPECT_EQ(draw(good + "0.1 0.9\n0.02\nc:0\n", false), with_end(first));
  // A non-number or an infinite size rejects the place line.
  EXPECT_EQ(draw(good + "0.1 zz 0.02\ntext\nc:0\n", false), with_end(first));
  EXPECT_EQ(draw(good + "0.1 0.2 inf\ntext\nc:0\n", false), with_end(first));
  // Because good already ends in "\n", this adds an empty line where a place line is expected.
  EXPECT_EQ(draw(good + "\n", false), with_end(first));
  // Cut short by the end of the file.
  EXPECT_EQ(draw(good + "0.1 0.2 0.02\n", false), with_end(first));
  EXPECT_EQ(draw(good + "0.1 0.2 0.02\ntext\n", false), with_end(first));
  // A colour without its number.
  EXPECT_EQ(draw(good + "0.1 0.2 0.02\ntext\nc:\n", false), with_end(first));
  EXPECT_EQ(draw(good + "0.1 0.2 0.02\ntext\nc: red\n", false), with_end(first));
  // When the first group fails, only the trailer is written.
  EXPECT_EQ(draw("0.1 0.9\n", false), Lines{kEnd});
}

TEST_F(TextFile, NoFile) {
  open();
  // A name of blanks and tabs is accepted without drawing. A missing file and a directory both
  // answer false.
  EXPECT_TRUE(eps::PSTEXTFILE(ps_, 20, "  \t ", cvar_));
  EXPECT_FALSE(eps::PSTEXTFILE(ps_, 20, folder_.path("missing.txt"), cvar_));
  EXPECT_FALSE(eps::PSTEXTFILE(ps_, 20, folder_.dir(), cvar_)) << "a folder is no overlay file";
  EXPECT_EQ(body(), Lines{});
  EXPECT_EQ(flib::GETUNIT(), 101) << "no unit left open";
}

// The place and colour lines are read whole: a size and a colour beyond
// character 128 count. The text is a 128-character field: a longer one is
// drawn as its first 128 characters and the call answers false.
TEST_F(TextFile, LinesReadWholeTextsHeldTo128Characters) {
  const std::string text(200, 'x');
  const std::string far(150, ' ');
  // The 150 blanks push the size and the colour past character 128, yet both are still read. The
  // 200-character text is cut to 128, and the call answers false.
  EXPECT_EQ(draw("0.1 0.5 " + far + "0.02\n" + text + "\n" + far + "c:500\n", false),
            (Lines{" 1.000 0.000 0.000 RGB", " 0.0286 SSF", "(" + std::string(128, 'x') + ") 0.020 0 0   0.100   0.500 W",
                   "show GR S", kEnd}));
  // Exactly 128 characters followed by blanks answers true and draws the usual five lines.
  EXPECT_EQ(draw("0.1 0.5 " + far + "0.02\n" + std::string(128, 'x') + far + "\n" + far + "c:500\n", true).size(), 5u)
      << "128 characters and blanks fit";
}

// "\n", "\r\n" and a lone "\r" end the lines of a group alike.
TEST_F(TextFile, EveryLineEnd) {
  const Lines want{" 1.000 0.000 0.000 RGB", " 0.0286 SSF", "(word abc) 0.020 0 0   0.100   0.900 WB", "show GR S", kEnd};
  for (const std::string eol : {"\n", "\r\n", "\r"})
    EXPECT_EQ(draw("0.1 0.9 -0.02" + eol + "word $1" + eol + "c: 500" + eol, true), want) << eol.size();
}

TEST_F(TextFile, GhostscriptShowsTheTexts) {
  if (!ghostscript::available()) GTEST_SKIP() << "gs not installed";
  // The second group turns its text by 30 degrees. The parentheses in "(text)" must come through
  // to the rendered text.
  draw("0.1 0.9 -0.03\nhello $1\nc:500\n0.2 0.5 30 0.03\nturned (text)\nc:5\n", true);
  const std::string shown = ghostscript::text(path_);
  EXPECT_NE(shown.find("hello abc"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(text)"), std::string::npos) << shown;
}

}  // namespace
