// Observation lines without the value column asked for, through the C
// interface of every reader of observation files: PREPOBS, FREADOBS (which
// reads through it) and MONPLOT's observation overlay. A line passed over
// for want of its value is counted in the message, the first one named; a
// column beyond every line of the file is named. Nothing vanishes without a
// word. The rows and messages are worked out by hand from the files below.
#include <gtest/gtest.h>

#include <string>

#include "MonplotCall.h"
#include "ReaderCalls.h"
#include "TempFolder.h"

namespace {

// MONPLOT of NO3 with the file as its observations (column col): its message.
std::string monplot(const TempFolder& dir, const std::string& file, int32_t col) {
  monplot_call::MonplotCall p = reader_calls::no3_page();
  p.obs[0] = monplot_call::source(file, 'x', col);
  return "msg='" + p.run(dir.path("plot.eps")) + "'";
}

}  // namespace

TEST(ObservationLines, ALineWithoutItsValueIsCountedAndAColumnBeyondEveryLineNamed) {
  struct Case {
    const char* what;
    std::string text;
    int32_t col;
    std::string msg;   // "@": the file
    std::string rows;  // " time:value" each
  };
  const auto lines = [](int n, int first, int col) {
    return "x" + std::to_string(n) + (n == 1 ? " line" : " lines") + " passed over (no value in column " +
           std::to_string(col) + "), the first line " + std::to_string(first) + ", in file  @";
  };
  const Case cases[] = {
      {"\\2 on a file of one value column", "! year value\n2000 10\n2001 20\n", 2,
       "xColumn 2 lies beyond every line of file  @", ""},
      {"lines without column 2 among others", "2000 10 1\n2001 20\n2002 30 3\n", 2, lines(1, 2, 2),
       " 2000:1 2002:3"},
      {"an empty value (\",,\")", "2000,10\n2001,,7\n", 1, lines(1, 2, 1), " 2000:10"},
      {"a value cut off by \"/\"", "2000 10\n2001 / 7\n", 1, lines(1, 2, 1), " 2000:10"},
      // Both counts, in fewer words: in full they would not leave the
      // file's name room in the buffer.
      {"a word and a line without its value", "2000 x\n2001\n2002 5\n", 1,
       "x1 value not a number, 1 line without column 1 (first lines 1, 2) in  @", " 2002:5"},
      {"an empty time (\",8\")", "2000,10\n,8\n", 1,
       "x1 value passed over (not a finite number), the first in line 2, in file  @", " 2000:10"},
      {"every line has the column", "2000 10 1\n2001 20 2\n", 2, "", " 2000:1 2001:2"},
      {"a short line outside the time window is not wanted", "1200\n2000 10\n", 1, "", " 2000:10"},
      {"the missing-value marker is no missing column", "2000 -999\n2001 4\n", 1, "", " 2001:4"},
  };
  for (const Case& c : cases) {
    TempFolder dir("obs_lines");
    dir.write("obs.dat", c.text);
    // Named from its folder: the messages hold the name whole.
    const InFolder here(dir.dir());
    const std::string f = "obs.dat";
    std::string msg = c.msg;
    if (const std::size_t at = msg.find('@'); at != std::string::npos) msg.replace(at, 1, f);
    int n = 0;
    for (std::size_t at = c.rows.find(':'); at != std::string::npos; at = c.rows.find(':', at + 1)) ++n;
    const std::string want = "msg='" + msg + "' n=" + std::to_string(n) + c.rows;
    EXPECT_EQ(reader_calls::prepobs(f, c.col), want) << c.what;
    EXPECT_EQ(reader_calls::freadobs(f + ";\\" + std::to_string(c.col)), want) << c.what;
    EXPECT_EQ(monplot(dir, f, c.col), "msg='" + msg + "'") << c.what;
  }
}
