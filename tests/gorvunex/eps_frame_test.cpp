// The EPS document frame: the head byte for byte, page scale and bounding
// box, the title, the number fields, replacing the old file only after a
// complete write, and the action command run without a shell.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "eps_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace eps = gorvunex::eps;
using epstest::EpsFile;
using epstest::Lines;
using epstest::read_lines;

class Frame : public EpsFile {};

// The whole file is compared with a stored copy. The trailing blank in "none " still runs nothing.
// The unit is 101 or above while open and 21 after the close.
TEST_F(Frame, HeadAndTrailerOfTheMonitoringPlotByteForByte) {
  path_ = folder_.path("frame.eps");
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "by Monplot", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f));
  EXPECT_TRUE(ps_.is_open());
  EXPECT_GE(ps_.unit(), 101);
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none "));
  EXPECT_FALSE(ps_.is_open());
  EXPECT_EQ(ps_.unit(), 21);
  EXPECT_EQ(read_bytes(path_), read_bytes(BRISKO_FIXTURES "/eps/frame.eps"));
  expect_gs_ok();
}

// Page corners and zoom go in. Expected are the scale, the bounding-box line (the file's second
// line), the origin line (seventh from the end) and the scale line (fourth from the end).
struct BoxCase {
  float x0, y0, x1, y1, zoom;
  float scale;
  const char* box_line;
  const char* origin_line;
  const char* scale_line;
};

class FrameBox : public EpsFile, public ::testing::WithParamInterface<BoxCase> {};

// The scale is checked both in the file and straight from page_frame, which takes only the width,
// the height and the zoom.
TEST_P(FrameBox, ScaleAndBoundingBox) {
  const BoxCase& c = GetParam();
  path_ = folder_.path("box.eps");
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", c.x0, c.y0, c.x1, c.y1, c.zoom));
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
  const Lines l = read_lines(path_);
  ASSERT_GT(l.size(), 50u);
  EXPECT_EQ(l[1], c.box_line);
  EXPECT_EQ(l[l.size() - 7], c.origin_line);
  EXPECT_EQ(l[l.size() - 4], c.scale_line);
  EXPECT_FLOAT_EQ(eps::page_frame(c.x1 - c.x0, c.y1 - c.y0, c.zoom).scale, c.scale);
  expect_gs_ok();
}

// Box: left 20, bottom 800 - nint(s H), right nint(s W) + 20, top 800.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBox,
    ::testing::Values(BoxCase{0, 0, 1, 1.4142f, 1, 550, "%%BoundingBox:   20   22  570  800", "  20  22 T",
                              "sA 0  550.000 put sA 0 get dup scale"},
                      // twice as wide as high: 550 / 2 = 275 limits
                      BoxCase{0, 0, 2, 1, 1, 275, "%%BoundingBox:   20  525  570  800", "  20 525 T",
                              "sA 0  275.000 put sA 0 get dup scale"},
                      // twice as high as wide: 780 / 2 = 390 limits, 390 + 20 = 410
                      BoxCase{0, 0, 1, 2, 1, 390, "%%BoundingBox:   20   20  410  800", "  20  20 T",
                              "sA 0  390.000 put sA 0 get dup scale"},
                      // zoom 0.5: s = 275, 275 * 1.4142 = 388.905 -> 389, top-left kept
                      BoxCase{0, 0, 1, 1.4142f, 0.5f, 275, "%%BoundingBox:   20  411  295  800", "  20 411 T",
                              "sA 0  275.000 put sA 0 get dup scale"},
                      // x0 and y0 enter only the differences
                      BoxCase{5, 7, 7, 8, 1, 275, "%%BoundingBox:   20  525  570  800", "  20 525 T",
                              "sA 0  275.000 put sA 0 get dup scale"}));

// Surrounding blanks are trimmed, and a tab, a carriage return and a line feed each become one
// blank. So "two\r\nlines\n" gives two blanks between the words and none at the end. The creation
// date comes from the clock fixed in SetUp.
TEST_F(Frame, TitleLine) {
  struct {
    const char* title;
    const char* line;
  } cases[] = {
      {"", "%%Title: "},
      {"   ", "%%Title: "},
      {"by Monplot   ", "%%Title: by Monplot"},
      {"a\tb", "%%Title: a b"},
      {"two\r\nlines\n", "%%Title: two  lines"},
  };
  for (const auto& c : cases) {
    path_ = folder_.path("title.eps");
    ps_.epsfile = path_;
    ASSERT_TRUE(eps::PSOPEN_N(ps_, c.title, 0, 0, 1, 1, 1));
    ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
    const Lines l = read_lines(path_);
    EXPECT_EQ(l[2], c.line) << c.title;
    EXPECT_EQ(l[3], "%%Creator:");
    EXPECT_EQ(l[4], "%%CreationDate: 07-Mar-2026 14:05");
  }
}

// EXPECT_EXIT runs each call in a child process. A zoom of zero or below exits with code 1 and
// that message, and never creates the file.
TEST_F(Frame, ZoomNotAboveZeroStopsTheProcess) {
  ps_.epsfile = folder_.path("z.eps");
  EXPECT_EXIT(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 0.0f), ::testing::ExitedWithCode(1), "psopen_n: zoom <= 0!");
  EXPECT_EXIT(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, -1.0f), ::testing::ExitedWithCode(1), "psopen_n: zoom <= 0!");
  EXPECT_FALSE(fs::exists(folder_.path("z.eps")));
}

// A zero width, a negative height and a page that overflows at zoom 1e30 all return false, with no
// file and nothing open. PSCLOSE then also returns false.
TEST_F(Frame, EmptyOrEndlessPageIsRefused) {
  ps_.epsfile = folder_.path("e.eps");
  EXPECT_FALSE(eps::PSOPEN_N(ps_, "t", 0, 0, 0, 1, 1));
  EXPECT_FALSE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, -1, 1));
  EXPECT_FALSE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1e30f));
  EXPECT_FALSE(ps_.is_open());
  EXPECT_FALSE(fs::exists(folder_.path("e.eps")));
  EXPECT_FALSE(eps::PSCLOSE(ps_, "none")) << "nothing open";
}

TEST_F(Frame, FileThatCannotBeCreatedIsReported) {
  ps_.epsfile = folder_.path("no/such/folder/p.eps");
  EXPECT_FALSE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  EXPECT_FALSE(ps_.is_open());
}

// The plot is written elsewhere while open, and the named file is replaced only when PSCLOSE
// succeeds.
TEST_F(Frame, ExistingFileIsReplacedOnClose) {
  path_ = folder_.write("old.eps", "old contents\n");
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  EXPECT_EQ(read_bytes(path_), "old contents\n") << "the old file stays until the close";
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
  EXPECT_EQ(read_lines(path_).front(), "%!PS-Adobe-3.0 EPSF-3.0");
  expect_gs_ok();
}

// A first run with no fault counts the I/O operations of a full plot. Each operation from 1 to
// that count is then made to fail in turn. Every time, the close must report failure, the old
// contents must survive and the folder must hold only old.eps.
TEST_F(Frame, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  path_ = folder_.write("old.eps", "old contents\n");
  ps_.epsfile = path_;
  // Count the operations of a complete plot first, then fail each in turn.
  flib::io_faults::fail_at(0);
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  eps::PSSEGMENT(ps_, 0, 0, 1, 1);
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
  const long ops = flib::io_faults::operations();
  ASSERT_GT(ops, 60);
  for (long n = 1; n <= ops; ++n) {
    // The old file is written again each round, so every failure is checked against the same
    // contents.
    folder_.write("old.eps", "old contents\n");
    flib::io_faults::fail_at(n);
    ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
    eps::PSSEGMENT(ps_, 0, 0, 1, 1);
    EXPECT_FALSE(eps::PSCLOSE(ps_, "none")) << n;
    EXPECT_EQ(read_bytes(path_), "old contents\n") << n;
    EXPECT_EQ(folder_.names().size(), 1u) << "temporary file left after failing operation " << n;
  }
  flib::io_faults::fail_at(0);
}

// A second PSOPEN_N while a file is open first completes the open file: it ends with %%EOF and
// passes ghostscript.
TEST_F(Frame, OpeningAgainFinishesTheOpenFileFirst) {
  const std::string first = folder_.path("first.eps");
  ps_.epsfile = first;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  eps::PSSEGMENT(ps_, 0, 0, 1, 1);
  path_ = folder_.path("second.eps");
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
  EXPECT_EQ(read_lines(first).back(), "%%EOF");
  if (ghostscript::available()) {
    EXPECT_EQ(ghostscript::check(first), "");
  }
  expect_gs_ok();
}

// Resetting an open state zeroes points, closes it, sets xscale back to 1 and clears epsfile.
// Because no close happened, the old file keeps its contents.
TEST_F(Frame, ResetDropsAnOpenFile) {
  path_ = folder_.write("p.eps", "old\n");
  eps::PlotState ps;
  ps.epsfile = path_;
  ps.xscale = 2.0f;
  ASSERT_TRUE(eps::PSOPEN_N(ps, "t", 0, 0, 1, 1, 1));
  ps.points = 7;
  eps::reset_plot_state(ps);
  EXPECT_EQ(ps.points, 0);
  EXPECT_FALSE(ps.is_open());
  EXPECT_EQ(ps.xscale, 1.0f);
  EXPECT_TRUE(ps.epsfile.empty());
  EXPECT_EQ(read_bytes(path_), "old\n");
}

// Number fields: as the field says when the value fits; a value that fills
// or overflows its field with all its digits and one blank before it.
TEST(EpsNumbers, FieldsNeverRunTogether) {
  // Each case gives a value, a field width and decimals, and the text expected after "M". For
  // example, 1.5 as "1.5000" pads to 8 as "  1.5000", while 100.0 as "100.0000" fills all 8 and
  // gets one extra blank. NaN and +infinity are written as 0, and -infinity with width 6 as "
  // 0.000".
  struct {
    double v;
    int w, d;
    const char* after_name;
  } cases[] = {
      {1.5, 8, 4, "M  1.5000"},
      {99.9999, 8, 4, "M 99.9999"},
      {100.0, 8, 4, "M 100.0000"},
      {-10.0, 8, 4, "M -10.0000"},
      {-9.9999, 8, 4, "M -9.9999"},
      {250.0, 8, 4, "M 250.0000"},
      {1e6, 8, 4, "M 1000000.0000"},
      {-0.00001, 8, 4, "M -0.0000"},
      {0.5, 5, 3, "M 0.500"},
      {std::nan(""), 8, 4, "M  0.0000"},
      {HUGE_VAL, 8, 4, "M  0.0000"},
      {-HUGE_VAL, 6, 3, "M 0.000"},
  };
  for (const auto& c : cases) {
    eps::EpsLine l;
    l.t("M").f(c.v, c.w, c.d);
    EXPECT_EQ(l.view(), c.after_name) << c.v;
  }
  eps::EpsLine l;
  // At width 5, 100000 overflows at the line start with no blank, 12 is padded to "   12", -1234
  // fills the field and gets one blank, and -12345 overflows with one blank.
  l.i(100000, 5).i(12, 5).i(-1234, 5).i(-12345, 5);
  EXPECT_EQ(l.view(), "100000   12 -1234 -12345");
  eps::EpsLine start;
  start.f(128.0 / 255.0, 5, 3).t(" SG");
  EXPECT_EQ(start.view(), "0.502 SG") << "a full field at the start of a line keeps its place";
}

TEST_F(Frame, CoordinatesOutsideTheWindowStayReadable) {
  // Without the font selection, drawn() holds only the two segment lines.
  open("wide.eps", false);
  eps::PSSEGMENT(ps_, 100.0f, 250.0f, -10.0f, 1e6f);
  eps::PSSEGMENT(ps_, -0.00001f, 99.9999f, 1.5f, -123456.0f);
  const Lines d = drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], "100.0000 250.0000 M -10.0000 1000000.0000 L S");
  for (const std::string& l : d) EXPECT_TRUE(epstest::plain_numbers(l)) << l;
  // The check itself: fields that run together are caught.
  EXPECT_FALSE(epstest::plain_numbers("  1.0000100.0000 M"));
  EXPECT_FALSE(epstest::plain_numbers("  1.0000-10.0000 M"));
  EXPECT_FALSE(epstest::plain_numbers("(a) 0.02010.000 W"));
  EXPECT_FALSE(epstest::plain_numbers("  1.0000 ****** L"));
  expect_gs_ok();
}

TEST(EpsAction, WordsSplitAtBlanksAndTabsWithQuotes) {
  using V = std::vector<std::string>;
  // Blanks and tabs separate words, and double quotes group text and are removed. So a"b c"d is
  // one word, and "" alone is an empty word.
  EXPECT_EQ(eps::action_words(""), V{});
  EXPECT_EQ(eps::action_words("   \t "), V{});
  EXPECT_EQ(eps::action_words("gv"), V{"gv"});
  EXPECT_EQ(eps::action_words(" gv  -q\t-x "), (V{"gv", "-q", "-x"}));
  EXPECT_EQ(eps::action_words("\"/my dir/view\" -a"), (V{"/my dir/view", "-a"}));
  EXPECT_EQ(eps::action_words("a\"b c\"d"), (V{"ab cd"}));
  EXPECT_EQ(eps::action_words("x \"\""), (V{"x", ""}));
}

// The recorder lives in a folder whose name has a blank, so its path works only if passed as a
// single word.
class Action : public EpsFile {
 protected:
  // A small program that writes its arguments, one a line, into the file
  // named by its first argument.
  std::string recorder() {
    const std::string p = folder_.write("rec dir/record", "#!/bin/sh\nout=\"$1\"; shift\n"
                                                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n");
    chmod(p.c_str(), 0755);
    return p;
  }
};

TEST_F(Action, FileNameIsOneArgumentAndNoShellRuns) {
  const std::string rec = recorder();
  const std::string out = folder_.path("args.txt");
  // If a shell ran the command, the semicolon and $(...) in this name would run touch and create
  // x, xy or xy.eps in the current folder. The recorder must see the whole path as one argument
  // after its own output file.
  const std::string name = "a b;touch x$(echo y).eps";
  path_ = folder_.path(name);
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  const fs::path cwd = fs::current_path();
  // The working folder is moved into the temporary folder, so that any stray relative file would
  // appear there. It is restored before the assertion can stop the test.
  fs::current_path(folder_.dir());
  const bool closed = eps::PSCLOSE(ps_, "\"" + rec + "\" \"" + out + "\"");
  fs::current_path(cwd);
  ASSERT_TRUE(closed);
  EXPECT_EQ(read_lines(out), Lines{path_});
  EXPECT_FALSE(fs::exists(folder_.path("x")));
  EXPECT_FALSE(fs::exists(folder_.path("xy")));
  EXPECT_FALSE(fs::exists(folder_.path("xy.eps")));
  expect_gs_ok();
}

TEST_F(Action, NoneInAnyCaseAndBlankRunNothing) {
  const std::string rec = recorder();
  // "none" in any case or with blanks, an empty string and all blanks run nothing, and the close
  // succeeds.
  for (const char* action : {"none", "NONE", "None ", " none", "", "   "}) {
    path_ = folder_.path("p.eps");
    ps_.epsfile = path_;
    ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
    EXPECT_TRUE(eps::PSCLOSE(ps_, action)) << '"' << action << '"';
  }
  // A missing program is not reported; the file is written all the same.
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  // A program that cannot be found still leaves the close returning true and the file complete.
  EXPECT_TRUE(eps::PSCLOSE(ps_, "no-such-viewer-program -x"));
  EXPECT_EQ(read_lines(path_).back(), "%%EOF");
}

// "none" with blanks or a TAB before or after it is "none": nothing runs,
// not even a program of that name on the search path. With a further word
// it is a command like any other, and that program runs.
TEST_F(Action, NoneWithBlanksAroundRunsNothingEvenWhenSuchAProgramExists) {
  const std::string ran = folder_.path("ran.txt");
  const std::string prog = folder_.write("bin/none", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                                         ran + "\"\n");
  chmod(prog.c_str(), 0755);
  // A script named none is placed first on PATH. SearchPath restores the saved PATH when the test
  // leaves, even on failure.
  struct SearchPath {
    std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    explicit SearchPath(const std::string& first) { setenv("PATH", (first + ":" + saved).c_str(), 1); }
    ~SearchPath() { setenv("PATH", saved.c_str(), 1); }
  } search(folder_.path("bin"));
  path_ = folder_.path("p.eps");
  ps_.epsfile = path_;
  for (const char* action : {" none", "none", "\tnone", "  none  ", " NONE"}) {
    ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
    EXPECT_TRUE(eps::PSCLOSE(ps_, action));
    EXPECT_FALSE(fs::exists(ran)) << '"' << action << '"';
  }
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  // With a further word, the program runs with "-x" and then the plot path, which it appends to
  // ran.txt.
  EXPECT_TRUE(eps::PSCLOSE(ps_, " none -x"));
  EXPECT_EQ(read_lines(ran), (Lines{"-x", path_}));
}

TEST_F(Action, FailedWriteRunsNoAction) {
  const std::string rec = recorder();
  const std::string out = folder_.path("args.txt");
  path_ = folder_.path("p.eps");
  ps_.epsfile = path_;
  ASSERT_TRUE(eps::PSOPEN_N(ps_, "t", 0, 0, 1, 1, 1));
  // With a fault at operation 1, the close fails. The recorder never runs, so args.txt does not
  // exist, and no plot file exists since none did before.
  flib::io_faults::fail_at(1);
  EXPECT_FALSE(eps::PSCLOSE(ps_, "\"" + rec + "\" \"" + out + "\""));
  flib::io_faults::fail_at(0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(path_));
}

}  // namespace
