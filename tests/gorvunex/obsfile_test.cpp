// Observation files: the core reader (internal C++ API) and PREPOBS through
// the C boundary of libgorvunex.so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <random>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GuardZone.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "flib/numread.h"
#include "flib/text.h"
#include "gorvunex.h"
#include "gorvunex/obsfile.h"

namespace {

OUTVAR record(const std::string& file, int32_t col, int32_t col2) {
  OUTVAR r;
  std::memset(&r, 0, sizeof r);
  std::memset(r.FILE, ' ', sizeof r.FILE);
  std::memcpy(r.FILE, file.data(), file.size());
  r.COL = col;
  r.COL2 = col2;
  return r;
}

struct Read {
  std::string msg;
  int32_t n = -7;
  std::vector<OBSPOINT> rows;
};

Read read(const std::string& path, int32_t col, int32_t col2, float xmiss = -999.0f,
          int32_t first = 1600, int32_t last = 2500, std::size_t room = 100) {
  Read r;
  r.rows.assign(room, OBSPOINT{-5, -5, -5});
  r.msg = gorvunex::read_obs(record(path, col, col2), xmiss, first, last, r.rows, r.n);
  return r;
}

void expect_rows(const Read& r, const std::vector<std::array<float, 3>>& want, const char* what) {
  ASSERT_EQ(r.n, static_cast<int32_t>(want.size())) << what << " " << r.msg;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.rows[i].T, want[i][0]) << what << " row " << i;
    EXPECT_EQ(r.rows[i].V, want[i][1]) << what << " row " << i;
    EXPECT_EQ(r.rows[i].V2, want[i][2]) << what << " row " << i;
  }
}

// A line without the value it needs (fewer items than the column asks
// for, or an empty item there) is passed over and counted, the first one
// named; a column beyond every line of the file is named.
TEST(ObsFile, Lines) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  struct Case {
    const char* what;
    std::string text;
    int32_t col, col2;
    std::vector<std::array<float, 3>> rows;
    std::string msg;  // "@": the file's name
  };
  const auto lines = [](int64_t n, int64_t first, int32_t col) {
    return "x" + std::to_string(n) + (n == 1 ? " line" : " lines") + " passed over (no value in column " +
           std::to_string(col) + "), the first line " + std::to_string(first) + ", in file  @";
  };
  const Case cases[] = {
      {"worked example: three numbers", "1990 4.5 0.3\n", 1, 2, {{1990, 4.5f, 0.3f}}, ""},
      {"comments and blank lines only", "! t v\n\n   \t \n!x 1 2\n", 1, 2, {}, ""},
      {"a blank before '!' is data, not a comment (too few items here)", " !x\n1991 2\n", 1, 0,
       {{1991, 2, 0}}, lines(1, 1, 1)},
      {"COL 2, COL2 0, commas", "1995,1.0,2.0,3.0\n", 2, 0, {{1995, 2.0f, 0}}, ""},
      {"COL 1, COL2 3 on three items: no second value", "1990 1 2\n", 1, 3, {{1990, 1, 0}}, ""},
      {"COL 1, COL2 3 on four items", "1990 1 2 3\n", 1, 3, {{1990, 1, 3}}, ""},
      {"COL2 equal to COL never gives a second value", "1990 1 2 3\n", 2, 2, {{1990, 2, 0}}, ""},
      {"COL below 1 is column 1", "1990 1 2\n", 0, 2, {{1990, 1, 2}}, ""},
      {"CR line ends", "1990 1 2\r\n1991 3 4\r\n", 1, 2, {{1990, 1, 2}, {1991, 3, 4}}, ""},
      {"TAB separators and a last line without its end", "1990\t1\n1991\t2", 1, 0,
       {{1990, 1, 0}, {1991, 2, 0}}, ""},
      // "2*4.5" is one item to the item count: the line has no second value.
      {"exponents and repeat counts", "1.99e3 2*4.5\n", 1, 2, {{1990, 4.5f, 0}}, ""},
      {"repeat counts over the second value", "1.99e3 2*4.5 x\n", 1, 2, {{1990, 4.5f, 4.5f}}, ""},
      {"too few items: passed over and counted", "1990\n1991 5\n", 1, 0, {{1991, 5, 0}}, lines(1, 1, 1)},
      {"an empty value ',,' is missing, never the previous line's", "1990,7\n1991,,3\n", 1, 0,
       {{1990, 7, 0}}, lines(1, 2, 1)},
      {"an empty time cannot be placed: counted", ",8\n1991 5\n", 1, 0, {{1991, 5, 0}},
       "x1 value passed over (not a finite number), the first in line 1, in file  @"},
      {"a time cut off by '/' cannot be placed: counted", "1990 4\n/ 1991 5\n", 1, 0, {{1990, 4, 0}},
       "x1 value passed over (not a finite number), the first in line 2, in file  @"},
      {"a value cut by '/' is missing", "1990 / 5\n", 1, 0, {}, lines(1, 1, 1)},
      {"an empty second value reads 0", "1990,5,,\n1991,6,7,\n", 1, 2, {{1990, 5, 0}, {1991, 6, 7}}, ""},
      {"a second value cut by '/' reads 0", "1990 5 /\n", 1, 2, {{1990, 5, 0}}, ""},
      {"huge COL: no line has the items", "1990 1 2\n", 2147483647, 0, {},
       "xColumn 2147483647 lies beyond every line of file  @"},
      // The issue's cases: a file of one value column read for column 2,
      // and lines of which some lack the column.
      {"column 2 of a file of one value column", "!t v\n1990 10\n1991 20\n", 2, 0, {},
       "xColumn 2 lies beyond every line of file  @"},
      {"some lines without column 2", "1990 10 1\n1991 20\n1992 30 3\n1993\n", 2, 0,
       {{1990, 1, 0}, {1992, 3, 0}}, lines(2, 2, 2)},
      {"a short line outside the time window is not wanted", "1500 7\n1990 10 1\n", 2, 0, {{1990, 1, 0}}, ""},
      {"a short line whose time does not read is counted", "Year\n1990 10 1\n", 2, 0, {{1990, 1, 0}},
       lines(1, 1, 2)},
      {"short lines outside the window only, column beyond every line", "1500 7\n1501 8\n", 2, 0, {},
       "xColumn 2 lies beyond every line of file  @"},
  };
  for (const auto& c : cases) {
    const std::string path = tmp.write("obs.dat", c.text);
    const Read r = read(path, c.col, c.col2);
    std::string want = c.msg;
    if (const std::size_t at = want.find('@'); at != std::string::npos) want.replace(at, 1, path);
    EXPECT_EQ(r.msg, want) << c.what;
    expect_rows(r, c.rows, c.what);
  }
}

// Lines are read whole: the second value at character 1025 counts.
TEST(ObsFile, LongLinesAreReadWhole) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  std::string line = "1990 5";
  line += std::string(1024 - line.size(), ' ');
  line += "7\n";
  const Read r = read(tmp.write("long.dat", line), 1, 2);
  EXPECT_EQ(r.msg, "");
  expect_rows(r, {{1990, 5, 7}}, "long line");
}

TEST(ObsFile, MissingValueAndWindow) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const std::string path = tmp.write("obs.dat",
                                     "1599 1\n1600 -999\n1600 2\n1700.5 -999\n2500 3\n2500.25 4\n");
  expect_rows(read(path, 1, 0, -999.0f), {{1600, 2, 0}, {2500, 3, 0}}, "xmiss -999");
  expect_rows(read(path, 1, 0, -99.0f), {{1600, -999, 0}, {1600, 2, 0}, {1700.5f, -999, 0}, {2500, 3, 0}},
              "xmiss -99");
}

TEST(ObsFile, MissingFileLeavesCountAlone) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const Read r = read(tmp.path("none.dat"), 1, 0);
  EXPECT_EQ(r.msg, "xFile  " + tmp.path("none.dat") + "  not found");
  EXPECT_EQ(r.n, -7);
}

TEST(ObsFile, AFolderExistsButCannotBeRead) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const Read r = read(".", 1, 0);
  EXPECT_EQ(r.msg, "xFile  .  cannot be opened for reading: not a file");
  EXPECT_EQ(r.n, -7);
}

std::string passed_over(int64_t count, int64_t line, const std::string& path) {
  return "x" + std::to_string(count) + (count == 1 ? " value" : " values") +
         " passed over (not a finite number), the first in line " + std::to_string(line) + ", in file  " + path;
}

// A value that is no number (or not a finite one) stands for itself: its
// line is passed over (a second value reads 0 and keeps its line), the
// lines after it are read on, and the message counts them.
TEST(ObsFile, ANumberThatIsNotThereIsPassedOverAndCounted) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const std::string path = tmp.write("obs.dat", "1990 1\n! c\n1991 abc\n1992 3\n");
  const Read r = read(path, 1, 0);
  EXPECT_EQ(r.msg, passed_over(1, 3, path));
  expect_rows(r, {{1990, 1, 0}, {1992, 3, 0}}, "rows before and after the bad line");
  // A line with a blank before its "!" is data: its time is no number.
  EXPECT_EQ(read(tmp.write("a.dat", " !c 1\n"), 1, 0).msg, passed_over(1, 1, tmp.path("a.dat")));
  // A bad item the line does not need is not looked at.
  const Read b = read(tmp.write("b.dat", "1990 1 abc\n"), 1, 0);
  EXPECT_EQ(b.msg, "");
  expect_rows(b, {{1990, 1, 0}}, "unneeded item");
  // A bad second value reads 0 and keeps its line.
  const Read c = read(tmp.write("c.dat", "1990 1 abc\n"), 1, 2);
  EXPECT_EQ(c.msg, passed_over(1, 1, tmp.path("c.dat")));
  expect_rows(c, {{1990, 1, 0}}, "bad second value");

  // Each form of a value that is not there, as the time, the value and the
  // second value of the middle line of three.
  const char* forms[] = {"NaN", "nan", "Infinity", "-Infinity", "Inf", "-Inf", "*************", "1e39", "-1e39",
                         "1.2.3", "abc", "2*x", "0x10"};
  for (const char* f : forms) {
    const std::string w = f;
    const std::string lines[] = {w + " 5 0.5", "1991 " + w + " 0.5", "1991 5 " + w};
    for (int at = 0; at < 3; ++at) {
      const std::string file = tmp.write("f.dat", "1990 4 0.4\n" + lines[at] + "\n1992 6 0.6\n");
      const Read rf = read(file, 1, 2);
      EXPECT_EQ(rf.msg, passed_over(1, 2, file)) << w << " as item " << at + 1;
      if (at < 2) {
        expect_rows(rf, {{1990, 4, 0.4f}, {1992, 6, 0.6f}}, f);
      } else {
        expect_rows(rf, {{1990, 4, 0.4f}, {1991, 5, 0}, {1992, 6, 0.6f}}, f);
      }
    }
  }
  // Outside the time window a value is not wanted: nothing is counted.
  const Read o = read(tmp.write("o.dat", "1500 NaN\n1990 1\n"), 1, 0);
  EXPECT_EQ(o.msg, "");
  expect_rows(o, {{1990, 1, 0}}, "outside the window");
  // Several: counted, the first one's line named.
  const std::string many = tmp.write("m.dat", "1990 1\n1991 NaN\n1992 x 1\n1993 3\n1994 Infinity\n");
  const Read m = read(many, 1, 0);
  EXPECT_EQ(m.msg, passed_over(3, 2, many));
  expect_rows(m, {{1990, 1, 0}, {1993, 3, 0}}, "three passed over");
  // With the room full too, both are told.
  const Read f = read(many, 1, 0, -999.0f, 1600, 2500, 1);
  EXPECT_EQ(f.msg, "x2 values passed over (not a finite number), the first in line 2, and more observations than room "
                   "for 1 rows, in file  " + many);
  // Where those words leave the name no room, in fewer words: the file
  // named by its path from the root.
  const std::string whole = tmp.dir() + "/" + many;
  const Read w = read(whole, 1, 0, -999.0f, 1600, 2500, 1);
  const std::string brief = "x2 values not a number (first line 2), more than 1 rows in  ";
  EXPECT_EQ(w.msg, brief + (brief.size() + whole.size() <= 127 ? whole : "..." + whole.substr(whole.size() - (127 - brief.size() - 3))));
  expect_rows(f, {{1990, 1, 0}}, "full room");
}

TEST(ObsFile, RoomIsNeverExceeded) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const std::string path = tmp.write("obs.dat", "1990 1\n1991 2\n1992 3\n1993 4\n");
  const Read r = read(path, 1, 0, -999.0f, 1600, 2500, 3);
  EXPECT_EQ(r.msg, "xFile  " + path + "  holds more observations than room for 3 rows");
  expect_rows(r, {{1990, 1, 0}, {1991, 2, 0}, {1992, 3, 0}}, "full room");
  // Exactly as many rows as room: no message.
  expect_rows(read(tmp.write("e.dat", "1990 1\n1991 2\n"), 1, 0, -999.0f, 1600, 2500, 2),
              {{1990, 1, 0}, {1991, 2, 0}}, "exact room");
}

// The reader takes the words of a line without commas, slashes, repeats or
// quotes directly; the list-directed reader must give the same items.
TEST(ObsFile, PlainLinesReadAsTheListReaderReadsThem) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const char* pool[] = {"1990", "-2.5", "1e3", "abc", "1.5d2", "+4", "0.125", "7.", "1.5+2", "-"};
  std::mt19937 gen(3);
  for (int trial = 0; trial < 400; ++trial) {
    std::string line = (trial % 3 == 0) ? "  " : "";
    const int nw = 1 + static_cast<int>(gen() % 5);
    for (int w = 0; w < nw; ++w) {
      line += pool[gen() % std::size(pool)];
      line += (gen() % 2 != 0) ? " " : "\t ";
    }
    const int32_t col = static_cast<int32_t>(gen() % 5), col2 = static_cast<int32_t>(gen() % 5);
    const Read r = read(tmp.write("p.dat", line + "\n"), col, col2, -999.0f, -100000, 100000);

    // Reference: the list-directed reader over the line's items.
    const int64_t c = std::max(col, 1);
    const int32_t items = flib::NITEMS(line);
    std::vector<float> item(static_cast<std::size_t>(items));
    std::vector<bool> good(static_cast<std::size_t>(items));
    flib::ListReader rd(line);
    for (int32_t i = 0; i < items; ++i) {
      good[static_cast<std::size_t>(i)] = rd.read(item[static_cast<std::size_t>(i)]) == flib::NumStatus::ok;
    }
    if (items < c + 1) {
      EXPECT_EQ(r.n, 0) << line;
      continue;
    }
    const bool two = c < col2 && items >= col2 + 1;
    // A time or value that does not read passes over the line; a second
    // value that does not read is 0; either is told.
    if (!good[0] || !good[static_cast<std::size_t>(c)]) {
      EXPECT_NE(r.msg, "") << line;
      EXPECT_EQ(r.n, 0) << line;
      continue;
    }
    const bool second = two && good[static_cast<std::size_t>(col2)];
    EXPECT_EQ(r.msg.empty(), !two || second) << line;
    ASSERT_EQ(r.n, 1) << line;
    EXPECT_EQ(r.rows[0].T, item[0]) << line;
    EXPECT_EQ(r.rows[0].V, item[static_cast<std::size_t>(c)]) << line;
    EXPECT_EQ(r.rows[0].V2, second ? item[static_cast<std::size_t>(col2)] : 0.0f) << line;
  }
}

// PREPOBS through the C boundary; a guard zone behind obs and msg.
constexpr float kGuard = -12345.0f;
struct Prepobs {
  int32_t n = -7;
  guard_zone::Guarded<float> obs{3 * PREPOBS_MAXOBS, kGuard, kGuard};
  guard_zone::Guarded<char> msg{BRISKO_TEXTLEN, '#', '#'};
  std::string message() const { return std::string(msg.data(), BRISKO_TEXTLEN); }
  void call(const OUTVAR& rec, float xmiss, int32_t first, int32_t last) {
    PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
    ASSERT_TRUE(obs.guard_intact());
    ASSERT_TRUE(msg.guard_intact());
  }
};

std::string blank_message(std::string text = {}) { return record_fields::handed(std::move(text), BRISKO_TEXTLEN); }

TEST(Prepobs, CAbi) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const std::string path = tmp.write("obs.dat", "!t v w\n1990 4.5 0.3\n1991 -999 1\n3000 1 1\n");
  Prepobs p;
  p.call(record(path, 1, 2), -999.0f, 1600, 2500);
  EXPECT_EQ(p.message(), blank_message());
  ASSERT_EQ(p.n, 1);
  EXPECT_EQ(p.obs[0], 1990.0f);
  EXPECT_EQ(p.obs[1], 4.5f);
  EXPECT_EQ(p.obs[2], 0.3f);
  EXPECT_EQ(p.obs[3], kGuard);  // rows after n are not written
}

// A monitoring file's value that is not finite, and the words of a
// hand-written file, pass over their rows only; the rows after them come
// back with the count in the message.
TEST(Prepobs, ValuesThatAreNoNumberArePassedOverAndCounted) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  const std::string path = tmp.write("obs.dat",
                                     "! t v w\n"
                                     "1990 4.5 0.3\n"
                                     "1991 NaN 0.3\n"
                                     "1992 5.5 Infinity\n"
                                     "1993 6..5 1\n"
                                     "1994 -Infinity\n"
                                     "1995 7.5 0.5\n");
  Prepobs p;
  p.call(record(path, 1, 2), -999.0f, 1600, 2500);
  EXPECT_EQ(p.message(), blank_message(passed_over(4, 3, path)));
  ASSERT_EQ(p.n, 3);
  const float want[] = {1990, 4.5f, 0.3f, 1992, 5.5f, 0, 1995, 7.5f, 0.5f};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.obs[static_cast<std::size_t>(i)], want[i]) << i;
  EXPECT_EQ(p.obs[9], kGuard);
}

TEST(Prepobs, MissingFileTouchesNeitherCountNorRows) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  Prepobs p;
  p.call(record(tmp.path("x.dat"), 1, 0), -999.0f, 1600, 2500);
  EXPECT_EQ(p.message(), blank_message("xFile  " + tmp.path("x.dat") + "  not found"));
  EXPECT_EQ(p.n, -7);
  EXPECT_EQ(p.obs[0], kGuard);
}

TEST(Prepobs, StopsAtRoomFor1000Rows) {
  TempFolder tmp("obsfile", TempFolder::kEnter);  // names relative to it
  std::string text;
  for (int i = 0; i < 1005; ++i) text += std::to_string(1600 + i) + " " + std::to_string(i) + "\n";
  const std::string path = tmp.write("many.dat", text);
  Prepobs p;
  p.call(record(path, 1, 0), -999.0f, 1600, 2700);
  EXPECT_EQ(p.n, PREPOBS_MAXOBS);
  EXPECT_EQ(p.message(),
            blank_message("xFile  " + path + "  holds more observations than room for 1000 rows"));
  EXPECT_EQ(p.obs[3 * 999], 2599.0f);
  EXPECT_EQ(p.obs[3 * 999 + 1], 999.0f);
}

}  // namespace
