// The monitoring file: MONWRITE through the C boundary of libgorvunex.so, and
// its write failures through the internal API (the unit layer's fault seam).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "gorvunex.h"
#include "gorvunex/monfile.h"

namespace {

// A variable of the table (the value axis is not written to the file).
VARDESC var(const std::string& name, const std::string& desc) { return record_fields::var(name, desc, 0, 1, 2); }

// Builds an output record the way the library expects it: every text field is blank-filled, and
// the file name and format are copied without a NUL. An empty fmt therefore leaves FMT all blanks,
// and the default format is used.
OUTVAR monrec(const std::string& file, char type = 'x', const std::string& fmt = "") {
  OUTVAR r;
  std::memset(&r, ' ', sizeof r);
  // -1 sets every bit. NothingIsWritten shows that OK = 2, which has its lowest bit clear, counts
  // as false, so only the lowest bit decides whether the record is written.
  r.OK = -1;
  std::memcpy(r.FILE, file.data(), file.size());
  std::memcpy(r.FMT, fmt.data(), fmt.size());
  r.TYPE = type;
  return r;
}

// The run of the golden file: two variables, four time points, IB = 1.
struct MonRun {
  // Zero-filled, so after the strcpy the site text ends in blanks and then NULs. The golden header
  // expects "!Testsite A", with the blanks trimmed.
  std::array<char, 128> site{};
  std::vector<VARDESC> vartab;
  // IVAR picks the table entries in output order: NO3 (entry 2) first, then pH (entry 1). This is
  // why kColumns and the description lines list NO3 before pH.
  std::vector<int32_t> ivar{2, 1};
  // The time 1989 lies outside FIRST..LAST, so three of the four points are written, counted 0, 1
  // and 2.
  int32_t ib = 1, ie = 4, first = 1990, last = 2000, nt = 4;
  std::vector<float> time{1989, 1990, 1995.5f, 2000};
  // DATA(1..4, 1..2): pH, then NO3.
  std::vector<float> data{5.1f, 5.2f, 5.3f, 0.0f, 9.0f, 123456.0f, 0.001f, -2.5f};
  // The second entry's name carries a tab and its description carries NULs. The golden header
  // still shows "NO3     " and "Nitrate", so neither character reaches the file.
  MonRun() {
    std::strcpy(site.data(), "Testsite A   ");
    vartab.push_back(var("pH", "acidity of soil water"));
    vartab.push_back(var(std::string("NO3\t", 4), std::string("Nitrate\0\0", 9)));
  }
  void call(const OUTVAR& rec) {
    // N is derived from ivar, so a test that resizes ivar changes the column count. NT is passed
    // on its own.
    const int32_t n = static_cast<int32_t>(ivar.size());
    MONWRITE(&rec, site.data(), vartab.data(), &n, ivar.data(), &ib, &ie, &first, &last, &nt,
             time.data(), data.data());
  }
};

// Fields as the Part describes the default format: I6, then G13.5 (fixed
// form right-aligned in 9 characters and 4 blanks, or exponent form in 13).
const std::string kData =
    "     0" "   1990.0    " "  0.12346E+06" "   5.2000    " "\n"
    "     1" "   1995.5    " "  0.10000E-02" "   5.3000    " "\n"
    "     2" "   2000.0    " "  -2.5000    " "   0.0000    " "\n";
const std::string kColumns = "!count        ,time    ,NO3         ,pH      \n";

// Type 'x' writes the site line and one description line per chosen variable before the column
// labels. The first data row takes DATA(2, *): NO3 123456 prints in exponent form and pH 5.2 in
// fixed form.
TEST(Monwrite, GoldenFile) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.call(monrec(path));
  EXPECT_EQ(read_bytes(path), "!Testsite A\n"
                         "!NO3     : Nitrate\n"
                         "!pH      : acidity of soil water\n" +
                             kColumns + kData);
}

TEST(Monwrite, KindPOmitsTheDescriptiveHeader) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.call(monrec(path, 'p'));
  EXPECT_EQ(read_bytes(path), kColumns + kData);
}

// Both window years lie past every time point, so the file still gets its label line but no data
// row.
TEST(Monwrite, NoPointInTheWindow) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.first = 2001;
  run.last = 2002;
  run.call(monrec(path, 'p'));
  EXPECT_EQ(read_bytes(path), kColumns);
}

// The old contents are fully replaced. FMT shapes only the data rows; the label line keeps its
// default layout.
TEST(Monwrite, RecordFormatAndReplacingAnOldFile) {
  TempFolder tmp;
  const std::string path = tmp.write("run.mon", "old contents\n");
  MonRun run;
  run.ivar = {1};
  run.call(monrec(path, 'p', "(i3,2f8.2)"));
  EXPECT_EQ(read_bytes(path), "!count        ,time    ,pH      \n"
                         "  0 1990.00    5.20\n"
                         "  1 1995.50    5.30\n"
                         "  2 2000.00    0.00\n");
}

TEST(Monwrite, RecordFormatWithBlanks) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.ivar = {1};
  run.last = 1990;
  run.call(monrec(path, 'p', "(i2,1x,f7.1,1x,f5.2)"));
  EXPECT_EQ(read_bytes(path), "!count        ,time    ,pH      \n"
                         " 0  1990.0  5.20\n");
}

// The three formats are an unknown descriptor, a format with no data descriptor, and one without
// parentheses. Each must fall back to the default and print exactly one stderr line naming
// MONWRITE.
TEST(Monwrite, FormatThatCannotBeUsedFallsBackToTheDefault) {
  for (const std::string fmt : {"(q5)", "(5x)", "i6,g13.5"}) {
    TempFolder tmp;
    const std::string path = tmp.path("run.mon");
    MonRun run;
    testing::internal::CaptureStderr();
    run.call(monrec(path, 'p', fmt));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_bytes(path), kColumns + kData) << fmt;
    EXPECT_NE(err.find("MONWRITE"), std::string::npos) << fmt;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << fmt;
  }
}

TEST(Monwrite, HundredColumns) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.ivar.assign(100, 1);
  run.ivar[99] = 2;
  run.call(monrec(path, 'p'));
  std::istringstream in(read_bytes(path));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The 24-character prefix, 98 labels of 13 characters and a last label of 8 make 1306
  // characters. The 100th label moves to a second line that repeats the prefix.
  ASSERT_EQ(lines.size(), 2u + 3u);
  // The header keeps its split: 99 labels, then one.
  EXPECT_EQ(lines[0].size(), 19u + 99u * 13u);
  EXPECT_EQ(lines[1], "!count        ,time    ,NO3     ");
  // Each time point stays on one line: counter, time and 100 values.
  for (int k = 2; k < 5; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k)].size(), 6u + 101u * 13u);
  // The counter, the time and the first pH value, 5.2. The last 13 characters are the single NO3
  // column, 123456.
  EXPECT_EQ(lines[2].substr(0, 6 + 13 + 13), "     0   1990.0       5.2000    ");
  EXPECT_EQ(lines[2].substr(6 + 100 * 13), "  0.12346E+06");
}

TEST(Monwrite, NothingIsWritten) {
  struct Case {
    const char* what;
    int32_t n, first, last, ok;
  };
  const Case cases[] = {{"N = 0", 0, 1990, 2000, -1},
                        {"first > last", 2, 2001, 2000, -1},
                        {"logical false", 2, 1990, 2000, 0},
                        {"logical with lowest bit clear", 2, 1990, 2000, 2}};
  for (const auto& c : cases) {
    TempFolder tmp;
    const std::string path = tmp.write("run.mon", "old\n");
    MonRun run;
    // For N = 0 this empties ivar; for the other cases it keeps {2, 1}.
    run.ivar.resize(static_cast<std::size_t>(c.n));
    run.first = c.first;
    run.last = c.last;
    OUTVAR rec = monrec(path);
    rec.OK = c.ok;
    run.call(rec);
    EXPECT_EQ(read_bytes(path), "old\n") << c.what;
  }
}

// Variant 0 names table entry 0, outside 1..2. Variant 1 sets IE below IB. Neither may create the
// file.
TEST(Monwrite, BadIndexOrBoundsGiveNoFileAndOneLine) {
  for (int variant = 0; variant < 2; ++variant) {
    TempFolder tmp;
    const std::string path = tmp.path("run.mon");
    MonRun run;
    if (variant == 0) run.ivar = {1, 0};
    if (variant == 1) run.ie = 0;
    testing::internal::CaptureStderr();
    run.call(monrec(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(path)) << variant;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << variant;
  }
}

TEST(Monwrite, TimePointsClampedToTheSeriesLength) {
  TempFolder tmp;
  const std::string path = tmp.path("run.mon");
  MonRun run;
  run.nt = 4;
  run.ie = 3;  // DATA(1..3, *): only three points exist in each column
  run.data = {5.1f, 5.2f, 5.3f, 9.0f, 123456.0f, 0.001f};
  run.call(monrec(path, 'p'));
  // Each kData line is 6 + 3 × 13 + 1 = 46 characters. With IE = 3 the time 2000, the fourth
  // point, is not written, so the first two rows remain.
  EXPECT_EQ(read_bytes(path), kColumns + kData.substr(0, 2 * 46));
}

TEST(Monwrite, WriteFailureKeepsTheOldFile) {
  MonRun run;
  int failures = 0;
  for (long n = 1;; ++n) {
    TempFolder tmp;
    const std::string path = tmp.write("run.mon", "old\n");
    // Arms a failure at the n-th I/O operation. Raising n walks the failure through every step of
    // the write until one full write finishes untouched.
    flib::io_faults::fail_at(n);
    testing::internal::CaptureStderr();
    const bool ok = gorvunex::MONWRITE(monrec(path), "Site", run.vartab.data(), run.ivar, run.ib,
                                       run.ie, run.first, run.last, run.time, run.data.data());
    const std::string err = testing::internal::GetCapturedStderr();
    const long ops = flib::io_faults::operations();
    // Disarmed before the checks, so reading the file back cannot trip the armed fault.
    flib::io_faults::fail_at(0);
    if (ops < n) {  // every operation ran: the file was written
      EXPECT_TRUE(ok);
      EXPECT_NE(read_bytes(path), "old\n");
      break;
    }
    ++failures;
    EXPECT_FALSE(ok) << n;
    EXPECT_EQ(read_bytes(path), "old\n") << n;
    // A failed write must remove its temporary file and leave only run.mon in the folder.
    EXPECT_EQ(tmp.names().size(), 1u) << "a temporary file was left at step " << n;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << n;
  }
  EXPECT_GE(failures, 8);  // 7 lines, the flush, the close, the rename
}

TEST(Monwrite, UnwritableFolder) {
  TempFolder tmp;
  MonRun run;
  testing::internal::CaptureStderr();
  // The missing parent folder makes the open fail. The run must report this in one stderr line and
  // not stop the process.
  run.call(monrec(tmp.path("no/such/folder/run.mon")));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
