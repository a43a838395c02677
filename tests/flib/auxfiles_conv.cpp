// Auxiliary file routines in the build under test: FILECHAR, GETMAT2 (its
// two forms), GET1LINE, GETXTMP, NONEMPFI, DELFILE, REMCOM, REMCOM2 and
// BACKLINE.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/auxfiles.h"
#include "flib/IOlib/units.h"
#include "flib/console.h"

namespace {

// Each test runs inside its own temporary folder, so the relative file names below land there.
// SetUp zeroes the pause counter so pause_count() reflects only the current test. TearDown expects
// GETUNIT to give 101 before the units are reset, so it sees the unit state the test left behind.
struct AuxFiles : ::testing::Test {
  TempFolder tmp{"auxfiles", TempFolder::kEnter};  // names relative to it
  void SetUp() override { flib::reset_pauses(); }
  void TearDown() override {
    EXPECT_EQ(flib::GETUNIT(), 101);
    // Clears any fault trigger a test armed with fail_at(n), before the units are reset.
    flib::io_faults::fail_at(0);
    flib::reset_units();
  }
};

// Every field starts at -7, or 0 for the range, so a test can tell a field FILECHAR never wrote
// from one it set.
struct Extent {
  int32_t i0 = -7, j0 = -7, ncol = -7, nrow = -7;
  double vmin = 0, vmax = 0;
  std::string msg;
};
// FILECHAR returns its message and writes the extent through the references. An empty message
// means success.
Extent filechar(const std::string& file, const std::string& fmt) {
  Extent e;
  e.msg = flib::FILECHAR(file, fmt, e.i0, e.j0, e.ncol, e.nrow, e.vmin, e.vmax);
  return e;
}

// With triples, i runs 3..7 and j runs 10..12. That gives i0 = 3 - 1 = 2, j0 = 9, ncol = 7 - 3 + 1
// = 5 and nrow = 3. The first line starts with '!' and is skipped.
TEST_F(AuxFiles, FilecharTriples) {
  const std::string f = tmp.write("t.dat", "! i j v\n3 10 1.5\n7 12 -2\n5 11 8\n");
  const Extent e = filechar(f, "i-j-val");
  EXPECT_EQ(e.msg, "");
  EXPECT_EQ(e.i0, 2);
  EXPECT_EQ(e.j0, 9);
  EXPECT_EQ(e.ncol, 5);
  EXPECT_EQ(e.nrow, 3);
  EXPECT_EQ(e.vmin, -2.0);
  EXPECT_EQ(e.vmax, 8.0);
}

// This file ends with a blank line after its comment, and FILECHAR gives no message. The counts
// stay at these extreme values, with vmin above vmax. Compare the all-comment file below.
TEST_F(AuxFiles, FilecharTriplesWithoutData) {
  const std::string f = tmp.write("t.dat", "! only\n\n");
  const Extent e = filechar(f, "i-j-val");
  EXPECT_EQ(e.msg, "");
  EXPECT_EQ(e.i0, 99998);
  EXPECT_EQ(e.j0, 99998);
  EXPECT_EQ(e.ncol, -99998);
  EXPECT_EQ(e.nrow, -99998);
  EXPECT_EQ(e.vmin, 1e30);
  EXPECT_EQ(e.vmax, -1e30);
}

// In table form the offsets are 0. ncol is the item count of the first data line, and nrow is the
// record count.
TEST_F(AuxFiles, FilecharTable) {
  const std::string f = tmp.write("t.dat", "!c\n1 2 3 4\n5 6 7 8\n9 10 -11 12\n");
  for (const char* fmt : {"*", "(4f3.0)"}) {
    // The fixed-width copy packs "10-11" into the 3-character fields " 10" and "-11", which
    // "(4f3.0)" splits like the free-format file.
    const std::string file = fmt[0] == '*' ? f : tmp.write("f.dat", "!c\n  1  2  3  4\n  5  6  7  8\n  9 10-11 12\n");
    const Extent e = filechar(file, fmt);
    EXPECT_EQ(e.msg, "") << fmt;
    EXPECT_EQ(e.i0, 0);
    EXPECT_EQ(e.j0, 0);
    EXPECT_EQ(e.ncol, 4) << fmt;
    EXPECT_EQ(e.nrow, 3) << fmt;
    EXPECT_EQ(e.vmin, -11.0) << fmt;
    EXPECT_EQ(e.vmax, 12.0) << fmt;
  }
  // A record going on over the next line (free format), and a bad record
  // that still counts.
  const std::string g = tmp.write("g.dat", "1 2 3\n4\n5 6\nx 1 1\n");
  // The first line gives three columns. Record 2 reads "4" and carries on into "5 6". "x 1 1"
  // fails to read but still counts as record 3.
  const Extent e = filechar(g, "*");
  EXPECT_EQ(e.ncol, 3);
  EXPECT_EQ(e.nrow, 3);
  EXPECT_EQ(e.vmax, 6.0);
}

// This file holds only comment lines, with no blank line. Both formats then report no data and
// zero the counts.
TEST_F(AuxFiles, FilecharStopsBecomeMessages) {
  const std::string f = tmp.write("c.dat", "! a\n! b\n");
  for (const char* fmt : {"*", "i-j-val"}) {
    const Extent e = filechar(f, fmt);
    EXPECT_EQ(e.msg, "xFILECHAR: no data in file!");
    EXPECT_EQ(e.i0, 0);
    EXPECT_EQ(e.ncol, 0);
    EXPECT_EQ(e.nrow, 0);
    EXPECT_EQ(e.vmin, 1e30);
    EXPECT_EQ(e.vmax, -1e30);
  }
  const Extent m = filechar(tmp.path("none.dat"), "*");
  EXPECT_EQ(m.msg, "xFILECHAR: File  " + tmp.path("none.dat") + "  does not exist!");
  const Extent bad = filechar(tmp.write("d.dat", "1 2\n"), "(x)");
  EXPECT_EQ(bad.msg, "xFILECHAR: Format  (x)  cannot be read!");
}

// The first data line is read whole: its second item, beyond character
// 4096, is a column; no pause warns of a cut.
TEST_F(AuxFiles, FilecharReadsALongFirstLineWhole) {
  // There are 4095 digits, then a space at character 4096, so "2" sits at character 4097 and must
  // still count as a second column.
  const std::string f = tmp.write("long.dat", std::string(4095, '1') + " 2\n3 4\n");
  const Extent e = filechar(f, "*");
  EXPECT_EQ(flib::pause_count(), 0);
  EXPECT_EQ(e.ncol, 2);
  EXPECT_EQ(e.nrow, 2);
  filechar(tmp.write("ok.dat", std::string(4093, '1') + "\n"), "*");
  EXPECT_EQ(flib::pause_count(), 0);
}

// GETMAT2 on a grid of two records of three values, LDIM 4.
struct Grid {
  // F is LDIM 4 x 4 cells plus 4 guard cells at -1. OUTSIDE is prefilled with 7 so untouched cells
  // stand out.
  std::vector<float> f = std::vector<float>(16 + 4, -1.0f);  // 4 guard cells
  std::vector<int32_t> out = std::vector<int32_t>(16 + 4, 7);
  int32_t nx = 0, ny = 0;
  float dx = 0, dy = 0;
  std::string msg;
  // Column-major with leading dimension 4. For example, F(3,2) is index (2-1)*4 + 3 - 1 = 6.
  float at(int i, int j) const { return f[static_cast<std::size_t>((j - 1) * 4 + i - 1)]; }
};
// GETMAT2 sees only fsize cells of F and 16 of OUTSIDE, never the guards. The two builds take the
// arguments in different orders. The 2.5 comes back as dx at angle 0 and as dy after a quarter
// turn.
Grid getmat2(const std::string& file, const std::string& mask, const std::string& fmt, float angle, int ncol = 3,
             int nrow = 2, std::size_t fsize = 16) {
  Grid g;
  const std::span<float> f(g.f.data(), fsize);
  const std::span<int32_t> o(g.out.data(), 16);
#if FLIB_LATE
  g.msg = flib::GETMAT2(file, mask, fmt, ncol, nrow, 4, 0, 0, angle, 2.5f, g.nx, g.ny, g.dx, g.dy, f, o);
#else
  g.msg = flib::GETMAT2(file, mask, fmt, angle, ncol, nrow, 2.5f, 4, f, o, g.nx, g.ny, g.dx, g.dy);
#endif
  return g;
}

// The expected cells show -90 and 359.99 handled as 270 and 450 handled as 90. So 359.99 is not
// rounded to a full turn.
TEST_F(AuxFiles, Getmat2QuarterTurns) {
  const std::string f = tmp.write("g.dat", "1 2 3\n4 5 6\n");
  // Value c of record r is 3(r-1)+c.
  struct Case {
    float angle;
    int nx, ny;
    float dx, dy;
    std::vector<std::vector<float>> cells;  // rows j = 1..ny of F(i, j), i = 1..nx
  } cases[] = {
      {0, 3, 2, 2.5f, 1, {{1, 2, 3}, {4, 5, 6}}},
      {90, 2, 3, 1, 2.5f, {{3, 6}, {2, 5}, {1, 4}}},
      {180, 3, 2, 2.5f, 1, {{6, 5, 4}, {3, 2, 1}}},
      {270, 2, 3, 1, 2.5f, {{4, 1}, {5, 2}, {6, 3}}},
      {-90, 2, 3, 1, 2.5f, {{4, 1}, {5, 2}, {6, 3}}},
      {450, 2, 3, 1, 2.5f, {{3, 6}, {2, 5}, {1, 4}}},
      {359.99f, 2, 3, 1, 2.5f, {{4, 1}, {5, 2}, {6, 3}}},
  };
  for (const Case& c : cases) {
    const Grid g = getmat2(f, "", "*", c.angle);
    EXPECT_EQ(g.msg, "") << c.angle;
    EXPECT_EQ(g.nx, c.nx) << c.angle;
    EXPECT_EQ(g.ny, c.ny) << c.angle;
    EXPECT_EQ(g.dx, c.dx) << c.angle;
    EXPECT_EQ(g.dy, c.dy) << c.angle;
    for (int j = 1; j <= c.ny; ++j)
      for (int i = 1; i <= c.nx; ++i)
        EXPECT_EQ(g.at(i, j), c.cells[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)])
            << c.angle << " F(" << i << "," << j << ")";
    // A blank mask name leaves OUTSIDE false over LDIM x LDIM cells.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(g.out[static_cast<std::size_t>(k)], 0);
    // GETMAT2 must stop at the 16 cells it was given.
    for (int k = 16; k < 20; ++k) EXPECT_EQ(g.out[static_cast<std::size_t>(k)], 7);  // guard
  }
}

// The later build expects a comment line at the top of both files. The earlier build reads from
// the first line.
TEST_F(AuxFiles, Getmat2MaskAndFormat) {
#if FLIB_LATE
  const std::string f = tmp.write("g.dat", "! grid\n 1.0 2.0 3.0\n 4.0 5.0 6.0\n");
  const std::string m = tmp.write("m.dat", "! mask\nTFT\nFFT\n");
#else
  const std::string f = tmp.write("g.dat", " 1.0 2.0 3.0\n 4.0 5.0 6.0\n");
  const std::string m = tmp.write("m.dat", "TFT\nFFT\n");
#endif
  const Grid g = getmat2(f, m, "(3f4.1)", 0);
  EXPECT_EQ(g.msg, "");
  EXPECT_EQ(g.at(3, 2), 6.0f);
  // A T in the mask reads as -1 and an F as 0, stored column-major like F. "TFT" fills indices 0
  // to 2 and "FFT" fills 4 to 6. Index 3 (i = 4) stays 0.
  const std::vector<int32_t> want{-1, 0, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<int32_t>(g.out.begin(), g.out.begin() + 16), want);
}

// The earlier build keeps the 6 cells that fit, namely F(1..4,1) and F(1..2,2). It skips 4: the
// two fifth-column values, plus F(3,2) and F(4,2), which fall past F's 6 cells. The later build
// refuses the whole grid.
TEST_F(AuxFiles, Getmat2StaysInsideTheArrays) {
  const std::string f = tmp.write("g.dat", "1 2 3 4 5\n6 7 8 9 10\n");
  // Five columns do not fit LDIM 4, and F holds only 6 cells.
  const Grid g = getmat2(f, "", "*", 0, 5, 2, 6);
#if FLIB_LATE
  EXPECT_EQ(g.msg, "xgetmat2: A grid of 5 x 2 values does not fit F!");
#else
  EXPECT_EQ(g.msg, "xGETMAT2: 4 cells lie outside F and were skipped!");
  EXPECT_EQ(g.at(1, 1), 1.0f);
  EXPECT_EQ(g.at(2, 2), 7.0f);
#endif
  for (std::size_t k = 6; k < 20; ++k) EXPECT_EQ(g.f[k], -1.0f) << k;
  // A NaN angle matches no quarter turn. It gets a message and leaves nx at 0.
  const Grid nan = getmat2(f, "", "*", std::numeric_limits<float>::quiet_NaN());
  EXPECT_NE(nan.msg, "");
  EXPECT_EQ(nan.nx, 0);
}

#if FLIB_LATE
// With offsets 2 and 9, (3,10) lands on F(1,1) and (5,11) on F(3,2). (9,9) gives column 7 and row
// 0, outside the 3 x 2 grid, so it is skipped. Cells without a triple, such as F(2,1), read 0.
TEST_F(AuxFiles, Getmat2Triples) {
  const std::string f = tmp.write("t.dat", "! i j v\n3 10 1.5\n5 11 8\n9 9 4\n");
  Grid g;
  g.msg = flib::GETMAT2(f, "", "i-j-val", 3, 2, 4, 2, 9, 0, 1, g.nx, g.ny, g.dx, g.dy, std::span<float>(g.f.data(), 16),
                        std::span<int32_t>(g.out.data(), 16));
  EXPECT_EQ(g.msg, "xgetmat2: 1 triples lie outside the grid and were skipped!");
  EXPECT_EQ(g.at(1, 1), 1.5f);
  EXPECT_EQ(g.at(3, 2), 8.0f);
  EXPECT_EQ(g.at(2, 1), 0.0f);
  const std::string c = tmp.write("c.dat", "! only\n");
  g.msg = flib::GETMAT2(c, "", "*", 3, 2, 4, 0, 0, 0, 1, g.nx, g.ny, g.dx, g.dy, std::span<float>(g.f.data(), 16),
                        std::span<int32_t>(g.out.data(), 16));
  EXPECT_EQ(g.msg, "xgetmat2: no data in filen!");
  // Here the grid itself is readable, and the mask file holding only a comment gives its own
  // message.
  const std::string grid = tmp.write("g.dat", "1 2 3\n4 5 6\n");
  g.msg = flib::GETMAT2(grid, c, "*", 3, 2, 4, 0, 0, 0, 1, g.nx, g.ny, g.dx, g.dy, std::span<float>(g.f.data(), 16),
                        std::span<int32_t>(g.out.data(), 16));
  EXPECT_EQ(g.msg, "xgetmat2: no data in outfil!");
}
#endif

TEST_F(AuxFiles, Get1line) {
  const std::string f = tmp.write("l.dat", "!a\nb\n!c\nd\n");
  std::string line = "old";
  EXPECT_EQ(flib::GET1LINE(2, f, "!", line), "");
  EXPECT_EQ(line, "d");
  // An index of 0 yields the first non-comment line.
  EXPECT_EQ(flib::GET1LINE(0, f, "!", line), "");
  EXPECT_EQ(line, "b");
  // Asking past the last non-comment line leaves LINE at the last one read rather than failing.
  EXPECT_EQ(flib::GET1LINE(5, f, "!", line), "");
  EXPECT_EQ(line, "d");  // the last line read
  line = "old";
  EXPECT_NE(flib::GET1LINE(1, tmp.path("none"), "!", line), "");
  EXPECT_EQ(line, "old");
}

TEST_F(AuxFiles, GetxtmpReadsTheCurrentFolder) {
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp.dir());
  const bool root_file = std::filesystem::exists("/tmp.dat");
  if (!root_file) {
    EXPECT_EQ(flib::GETXTMP(16), std::string(16, ' '));
  }
  // The CR of the CRLF is dropped and a separator is appended. "C:\work" has 7 characters, or 8
  // with the backslash. Width 8 fits exactly, width 16 is padded with blanks, and width 7 gives
  // all blanks.
  tmp.write("tmp.dat", "C:\\work\r\n");
  EXPECT_EQ(flib::GETXTMP(16), "C:\\work\\        ");
  EXPECT_EQ(flib::GETXTMP(8), "C:\\work\\");
  EXPECT_EQ(flib::GETXTMP(7), std::string(7, ' '));  // the separator does not fit
  tmp.write("tmp.dat", "/data/run/\n");
  // A path that already ends in '/' gets no second separator and fills the width of 10 exactly.
  EXPECT_EQ(flib::GETXTMP(10), "/data/run/");
  tmp.write("tmp.dat", "");
  EXPECT_EQ(flib::GETXTMP(4), "    ");
  std::filesystem::current_path(old);
}

// NONEMPFI is true only for a regular file with at least one byte, and a single newline counts.
TEST_F(AuxFiles, Nonempfi) {
  EXPECT_FALSE(flib::NONEMPFI(tmp.write("empty.dat", "")));
  EXPECT_TRUE(flib::NONEMPFI(tmp.write("blank.dat", "\n")));
  EXPECT_TRUE(flib::NONEMPFI(tmp.write("x.dat", "x")));
  EXPECT_FALSE(flib::NONEMPFI(tmp.path("none.dat")));
  EXPECT_FALSE(flib::NONEMPFI(" \t"));
  EXPECT_FALSE(flib::NONEMPFI(tmp.dir()));  // a folder is no file
  const std::string fifo = tmp.path("fifo");
  // Opening a FIFO for reading normally blocks until a writer appears. So the check must return
  // without reading it as a file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(flib::NONEMPFI(fifo));  // and does not hang
}

// The unit still open on the file is disconnected as the file goes. Missing files, folders and
// blank names pass through without harm.
TEST_F(AuxFiles, Delfile) {
  const std::string f = tmp.write("d.dat", "x\n");
  ASSERT_TRUE(flib::open_read(12, f));
  flib::DELFILE(f);
  EXPECT_FALSE(flib::unit_connected(12));
  EXPECT_FALSE(std::filesystem::exists(f));
  flib::DELFILE(tmp.path("none.dat"));  // nothing to do
  std::filesystem::create_directory(tmp.path("sub"));
  flib::DELFILE(tmp.path("sub"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path("sub")));
  flib::DELFILE("   ");
}

// REMCOM drops only lines whose first character is the comment mark, so " !x" stays. It keeps
// trailing comments and trims trailing blanks. REMCOM2 also cuts each line at the mark, keeping
// the blanks before it, and returns the 4 lines written.
TEST_F(AuxFiles, RemcomAndRemcom2) {
  const std::string in = tmp.write("in.txt", "!x\n !x\nx = 1   ! note\n\nplain   \n");
  EXPECT_EQ(flib::REMCOM(in, tmp.path("a.txt"), "!"), "");
  EXPECT_EQ(read_bytes(tmp.path("a.txt")), " !x\nx = 1   ! note\n\nplain\n");
  std::string msg = "junk";
  EXPECT_EQ(flib::REMCOM2(in, tmp.path("b.txt"), "!", msg), 4);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(read_bytes(tmp.path("b.txt")), " \nx = 1   \n\nplain\n");
  // The same file in and out.
  EXPECT_EQ(flib::REMCOM(in, in, "!"), "");
  EXPECT_EQ(read_bytes(in), " !x\nx = 1   ! note\n\nplain\n");
  EXPECT_EQ(flib::REMCOM(tmp.path("none"), tmp.path("c.txt"), "!"),
            "xREMCOM: File  " + tmp.path("none") + "  does not exist!");
  // A missing input creates no output file.
  EXPECT_FALSE(std::filesystem::exists(tmp.path("c.txt")));
  // Read from a folder, written into no folder: each says why.
  EXPECT_EQ(flib::REMCOM(".", tmp.path("c.txt"), "!"), "xREMCOM: File  .  cannot be opened: not a file!");
  EXPECT_EQ(flib::REMCOM(in, tmp.path("no/c.txt"), "!"),
            "xREMCOM: File  " + tmp.path("no/c.txt") + "  cannot be created: its folder does not exist!");
}

// Both copies keep their lines whole in both builds, however long.
TEST_F(AuxFiles, RemcomCopiesLongLinesWhole) {
  // This is an 1801-character line, so both copies must pass it through without cutting it.
  const std::string long_line = std::string(700, 'a') + " " + std::string(1100, 'b');
  const std::string in = tmp.write("long.txt", long_line + "\n");
  std::string msg;
  EXPECT_EQ(flib::REMCOM2(in, tmp.path("o.txt"), "!", msg), 1);
  EXPECT_EQ(read_bytes(tmp.path("o.txt")), long_line + "\n");
  EXPECT_EQ(flib::REMCOM(in, tmp.path("r.txt"), "!"), "");
  EXPECT_EQ(read_bytes(tmp.path("r.txt")), long_line + "\n");
}

TEST_F(AuxFiles, RemcomWriteFailureKeepsTheOldFile) {
  const std::string in = tmp.write("in.txt", "a\n!b\nc\n");
  const std::string out = tmp.write("out.txt", "old\n");
  for (int which = 0; which < 2; ++which) {
    long n = 1;
    // Run n makes the n-th I/O operation fail. The loop ends at the first run that makes fewer
    // than n operations, meaning no fault fired and the copy succeeded.
    for (;; ++n) {
      flib::io_faults::fail_at(n);
      std::string msg;
      if (which == 0) msg = flib::REMCOM(in, out, "!");
      else flib::REMCOM2(in, out, "!", msg);
      if (flib::io_faults::operations() < n) {
        EXPECT_EQ(msg, "");
        break;
      }
      EXPECT_EQ(msg, std::string(which == 0 ? "xREMCOM" : "xREMCOM2") + ": File  " + out +
                         "  could not be written; it is left as it was!")
          << n;
      EXPECT_EQ(read_bytes(out), "old\n") << n;
      // After a failed run, only the two original files remain in the folder.
      EXPECT_EQ(tmp.names(), (std::vector<std::string>{"in.txt", "out.txt"})) << n;
    }
    EXPECT_EQ(n, 6);  // two lines, flush, close, rename
    EXPECT_EQ(read_bytes(out), "a\nc\n");
    // Restores the old output so REMCOM2 starts from the same state.
    tmp.write("out.txt", "old\n");
  }
}

TEST_F(AuxFiles, Backline) {
  const std::string f = tmp.write("b.dat", "1\n2\n3\n");
  ASSERT_TRUE(flib::open_read(20, f));
  std::string_view line;
  flib::read_line(20, line);
  flib::read_line(20, line);
  // A count of 0 or below moves nothing, so the next read still gives "3".
  flib::BACKLINE(20, 0);
  flib::BACKLINE(20, -3);
  ASSERT_TRUE(flib::read_line(20, line));
  EXPECT_EQ(line, "3");
  // Stepping back 2 lines passes over "3" and "2".
  flib::BACKLINE(20, 2);
  ASSERT_TRUE(flib::read_line(20, line));
  EXPECT_EQ(line, "2");
  // A count past the start stops at the first line.
  flib::BACKLINE(20, 99);
  ASSERT_TRUE(flib::read_line(20, line));
  EXPECT_EQ(line, "1");
  flib::close_unit(20);
}

}  // namespace
