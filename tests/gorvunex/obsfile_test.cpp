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

TEST(ObsFile, Lines) {
  TempFolder tmp;
  struct Case {
    const char* what;
    std::string text;
    int32_t col, col2;
    std::vector<std::array<float, 3>> rows;
  };
  const Case cases[] = {
      {"worked example: three numbers", "1990 4.5 0.3\n", 1, 2, {{1990, 4.5f, 0.3f}}},
      {"comments and blank lines only", "! t v\n\n   \t \n!x 1 2\n", 1, 2, {}},
      {"a blank before '!' is data, not a comment (too few items here)", " !x\n1991 2\n", 1, 0,
       {{1991, 2, 0}}},
      {"COL 2, COL2 0, commas", "1995,1.0,2.0,3.0\n", 2, 0, {{1995, 2.0f, 0}}},
      {"COL 1, COL2 3 on three items: no second value", "1990 1 2\n", 1, 3, {{1990, 1, 0}}},
      {"COL 1, COL2 3 on four items", "1990 1 2 3\n", 1, 3, {{1990, 1, 3}}},
      {"COL2 equal to COL never gives a second value", "1990 1 2 3\n", 2, 2, {{1990, 2, 0}}},
      {"COL below 1 is column 1", "1990 1 2\n", 0, 2, {{1990, 1, 2}}},
      {"CR line ends", "1990 1 2\r\n1991 3 4\r\n", 1, 2, {{1990, 1, 2}, {1991, 3, 4}}},
      {"TAB separators and a last line without its end", "1990\t1\n1991\t2", 1, 0,
       {{1990, 1, 0}, {1991, 2, 0}}},
      // "2*4.5" is one item to the item count: the line has no second value.
      {"exponents and repeat counts", "1.99e3 2*4.5\n", 1, 2, {{1990, 4.5f, 0}}},
      {"repeat counts over the second value", "1.99e3 2*4.5 x\n", 1, 2, {{1990, 4.5f, 4.5f}}},
      {"too few items: skipped as missing", "1990\n1991 5\n", 1, 0, {{1991, 5, 0}}},
      {"an empty value ',,' is missing, never the previous line's", "1990,7\n1991,,3\n", 1, 0,
       {{1990, 7, 0}}},
      {"an empty time is missing", ",8\n", 1, 0, {}},
      {"a value cut by '/' is missing", "1990 / 5\n", 1, 0, {}},
      {"an empty second value reads 0", "1990,5,,\n1991,6,7,\n", 1, 2, {{1990, 5, 0}, {1991, 6, 7}}},
      {"a second value cut by '/' reads 0", "1990 5 /\n", 1, 2, {{1990, 5, 0}}},
      {"huge COL: no line has the items", "1990 1 2\n", 2147483647, 0, {}},
  };
  for (const auto& c : cases) {
    const std::string path = tmp.write("obs.dat", c.text);
    const Read r = read(path, c.col, c.col2);
    EXPECT_EQ(r.msg, "") << c.what;
    expect_rows(r, c.rows, c.what);
  }
}

// Lines are read whole: the second value at character 1025 counts.
TEST(ObsFile, LongLinesAreReadWhole) {
  TempFolder tmp;
  std::string line = "1990 5";
  line += std::string(1024 - line.size(), ' ');
  line += "7\n";
  const Read r = read(tmp.write("long.dat", line), 1, 2);
  EXPECT_EQ(r.msg, "");
  expect_rows(r, {{1990, 5, 7}}, "long line");
}

TEST(ObsFile, MissingValueAndWindow) {
  TempFolder tmp;
  const std::string path = tmp.write("obs.dat",
                                     "1599 1\n1600 -999\n1600 2\n1700.5 -999\n2500 3\n2500.25 4\n");
  expect_rows(read(path, 1, 0, -999.0f), {{1600, 2, 0}, {2500, 3, 0}}, "xmiss -999");
  expect_rows(read(path, 1, 0, -99.0f), {{1600, -999, 0}, {1600, 2, 0}, {1700.5f, -999, 0}, {2500, 3, 0}},
              "xmiss -99");
}

TEST(ObsFile, MissingFileLeavesCountAlone) {
  TempFolder tmp;
  const Read r = read(tmp.path("none.dat"), 1, 0);
  EXPECT_EQ(r.msg, "xFile  " + tmp.path("none.dat") + "  not found");
  EXPECT_EQ(r.n, -7);
}

TEST(ObsFile, AFolderExistsButCannotBeRead) {
  TempFolder tmp;
  const Read r = read(tmp.dir(), 1, 0);
  EXPECT_EQ(r.msg, "xFile  " + tmp.dir() + "  cannot be opened for reading");
  EXPECT_EQ(r.n, -7);
}

TEST(ObsFile, NotANumberStopsNamingTheLine) {
  TempFolder tmp;
  const std::string path = tmp.write("obs.dat", "1990 1\n! c\n1991 abc\n1992 3\n");
  const Read r = read(path, 1, 0);
  EXPECT_EQ(r.msg, "xFile  " + path + "  line 3: not a number where one is needed");
  expect_rows(r, {{1990, 1, 0}}, "rows before the bad line");
  // A line with a blank before its "!" is data.
  EXPECT_EQ(read(tmp.write("a.dat", " !c 1\n"), 1, 0).msg,
            "xFile  " + tmp.path("a.dat") + "  line 1: not a number where one is needed");
  // A bad item the line does not need is not looked at.
  expect_rows(read(tmp.write("b.dat", "1990 1 abc\n"), 1, 0), {{1990, 1, 0}}, "unneeded item");
  // A bad second value stops too.
  EXPECT_NE(read(tmp.write("c.dat", "1990 1 abc\n"), 1, 2).msg, "");
}

TEST(ObsFile, RoomIsNeverExceeded) {
  TempFolder tmp;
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
  TempFolder tmp;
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
    const bool ok = good[0] && good[static_cast<std::size_t>(c)] &&
                    (!two || good[static_cast<std::size_t>(col2)]);
    if (!ok) {
      EXPECT_NE(r.msg, "") << line;
      EXPECT_EQ(r.n, 0) << line;
      continue;
    }
    EXPECT_EQ(r.msg, "") << line;
    ASSERT_EQ(r.n, 1) << line;
    EXPECT_EQ(r.rows[0].T, item[0]) << line;
    EXPECT_EQ(r.rows[0].V, item[static_cast<std::size_t>(c)]) << line;
    EXPECT_EQ(r.rows[0].V2, two ? item[static_cast<std::size_t>(col2)] : 0.0f) << line;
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
  TempFolder tmp;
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

TEST(Prepobs, MissingFileTouchesNeitherCountNorRows) {
  TempFolder tmp;
  Prepobs p;
  p.call(record(tmp.path("x.dat"), 1, 0), -999.0f, 1600, 2500);
  EXPECT_EQ(p.message(), blank_message("xFile  " + tmp.path("x.dat") + "  not found"));
  EXPECT_EQ(p.n, -7);
  EXPECT_EQ(p.obs[0], kGuard);
}

TEST(Prepobs, StopsAtRoomFor1000Rows) {
  TempFolder tmp;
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
