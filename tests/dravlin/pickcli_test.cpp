// Climate-normals grid lookup through the exported routine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "TempFolder.h"
#include "dravlin.h"

namespace {

// One record of cell (i, j): group g, month m holds base + 100*g + m.
std::string record(int i, int j, int base, bool one_line = false) {
  std::string s = std::to_string(i) + " " + std::to_string(j) + (one_line ? " " : "\n");
  for (int g = 0; g < 5; ++g) {
    for (int m = 0; m < 12; ++m) s += std::to_string(base + 100 * g + m) + " ";
    s += one_line ? " " : "\n";
  }
  return one_line ? s + "\n" : s;
}

struct Lookup {
  float t[12], p[12], a[12], w[12], s[12];
  int32_t istat = 99;
  Lookup() {
    for (float* g : {t, p, a, w, s})
      for (int m = 0; m < 12; ++m) g[m] = -1.0f;
  }
  void run(const std::string& file, float lon, float lat) {
    char name[128];
    std::memset(name, 0, sizeof name);
    std::strncpy(name, file.c_str(), sizeof name - 1);
    PICKCLI(name, &lon, &lat, t, p, a, w, s, &istat);
  }
};

}  // namespace

// Cells of a 1-degree grid whose column 1 starts at 5 E and row 1 at 0 N.
TEST(ClimateGrid, FindsTheCellOfTheSite) {
  TempFolder dir;
  const std::string f = dir.write("grid.dat", "! made-up grid\n! 5.0 0.0 10 10 1.0 1.0\n" +
                                                  record(1, 1, 1000) + record(3, 2, 2000) +
                                                  record(2, 2, 3000) + record(-1, 2, 4000) +
                                                  record(-2, 2, 6000));
  struct Row {
    float lon, lat;
    int32_t istat;
    float jan_temp;
    const char* source;
  };
  const Row rows[] = {
      {7.5f, 1.2f, 0, 2000, "inside cell (3, 2)"},
      {7.0f, 1.0f, 0, 2000, "west and south edges belong to the cell"},
      {6.999f, 1.5f, 0, 3000, "just west of it: column 2"},
      {8.0f, 1.5f, 1, 0, "east edge belongs to the next column, which has no record"},
      {5.0f, 0.0f, 0, 1000, "origin corner: cell (1, 1)"},
      {4.0f, 1.5f, 0, 4000,
       "one cell west of X0 on a boundary: (4-5)/1+0.5 = -0.5, half away from zero: -1"},
      {3.5f, 1.5f, 0, 4000, "(3.5-5)/1+0.5 = -1.0: column -1"},
      {3.0f, 1.5f, 0, 6000, "(3-5)/1+0.5 = -1.5, half away from zero: column -2"},
  };
  for (const Row& r : rows) {
    Lookup l;
    l.run(f, r.lon, r.lat);
    EXPECT_EQ(l.istat, r.istat) << r.source;
    if (r.istat == 0) {
      EXPECT_EQ(l.t[0], r.jan_temp) << r.source;
      EXPECT_EQ(l.p[11], r.jan_temp + 111) << r.source;
      EXPECT_EQ(l.a[3], r.jan_temp + 203) << r.source;
      EXPECT_EQ(l.w[5], r.jan_temp + 305) << r.source;
      EXPECT_EQ(l.s[11], r.jan_temp + 411) << r.source;
    }
  }
}

TEST(ClimateGrid, FileLayouts) {
  TempFolder dir;
  struct Row {
    std::string contents;
    int32_t istat;
    float jan_temp;
    const char* source;
  };
  const Row rows[] = {
      {"lonlat 5 0 1 1 1 1\n" + record(2, 1, 500), 0, 500,
       "no comment lines: the first line is the header, its first word any text"},
      {"! 5 0 1 1 1 1\n\n\n" + record(2, 1, 500), 0, 500,
       "blank lines after the header are passed over"},
      {"! 5 0 1 1 1 1\n" + record(2, 1, 500, true), 0, 500, "a record on one line"},
      {"! 5 0 1 1 1 1\n" + record(2, 1, 500) + record(2, 1, 900), 0, 500,
       "two records of the cell: the first one wins"},
      {"! 5 0 -7.5e3 12345 1 1\n" + record(2, 1, 500), 0, 500,
       "the 4th and 5th header numbers change nothing"},
      {"! 5,0,1,1,1,1\r\n" + record(2, 1, 500), 0, 500, "commas and a CR line end"},
      {"! 5 0 1 1\n1 1\n" + record(2, 1, 500), 0, 500,
       "a header read goes on to the next line (DX, DY = 1 1)"},
      {"! 5 0 1 1 1 1\n2 1 x 1 2\n" + record(2, 1, 700), 0, 700,
       "an unreadable record is passed over; the search goes on with the next line"},
      {"! 5 0 1 1 1 1\n2.0 1\n" + record(2, 1, 700), 0, 700,
       "a cell index with a decimal point is no whole number"},
  };
  for (const Row& r : rows) {
    const std::string f = dir.write("g.dat", r.contents);
    Lookup l;
    l.run(f, 6.5f, 0.5f);
    EXPECT_EQ(l.istat, r.istat) << r.source;
    EXPECT_EQ(l.t[0], r.jan_temp) << r.source;
  }
}

// "!" written onto X0 becomes part of the first word, so every header item
// moves by one: here X0 = 0, Y0 = 0 and the site at 6.5 E falls into column
// 7 instead of column 2.
TEST(ClimateGrid, CommentMarkGluedToX0MisplacesTheHeader) {
  TempFolder dir;
  const std::string glued = dir.write("a.dat", "!5 0 0 9 9 1 1\n" + record(2, 1, 100) + record(7, 1, 200));
  const std::string apart = dir.write("b.dat", "! 5 0 9 9 1 1\n" + record(2, 1, 100) + record(7, 1, 200));
  Lookup l1, l2;
  l1.run(glued, 6.5f, 0.5f);
  l2.run(apart, 6.5f, 0.5f);
  EXPECT_EQ(l1.istat, 0);
  EXPECT_EQ(l1.t[0], 200.0f);
  EXPECT_EQ(l2.istat, 0);
  EXPECT_EQ(l2.t[0], 100.0f);
}

TEST(ClimateGrid, NoUsableDataLeavesTheGroupsUntouched) {
  TempFolder dir;
  struct Row {
    std::string name;
    std::string contents;  // empty name part: file not written
    bool write;
    const char* source;
  };
  const Row rows[] = {
      {"comments.dat", "! only\n! comments\n", true, "comment lines only"},
      {"empty.dat", "", true, "empty file"},
      {"missing.dat", "", false, "no such file"},
      {"badhead.dat", "! 5 zero 1 1 1 1\n" + record(1, 1, 1), true, "header not numbers"},
      {"shorthead.dat", "! 5 0 1\n", true, "header ends early"},
      {"dx0.dat", "! 5 0 1 1 0 1\n" + record(1, 1, 1), true, "cell width 0"},
  };
  for (const Row& r : rows) {
    const std::string f = r.write ? dir.write(r.name, r.contents) : dir.path(r.name);
    Lookup l;
    l.run(f, 6.5f, 0.5f);
    EXPECT_EQ(l.istat, -1) << r.source;
    for (int m = 0; m < 12; ++m) EXPECT_EQ(l.t[m], -1.0f) << r.source;
  }
}

// A grid file that is there but cannot be read is not "no data": status -2,
// the groups untouched (no descriptor free: -3, tests/threads/edges_test).
TEST(ClimateGrid, AFileThereButNotReadableHasItsOwnStatus) {
  TempFolder dir;
  const std::string fifo = dir.path("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& f : {dir.dir(), fifo}) {
    Lookup l;
    l.run(f, 6.5f, 0.5f);
    EXPECT_EQ(l.istat, -2) << f;
    for (int m = 0; m < 12; ++m) EXPECT_EQ(l.t[m], -1.0f) << f;
  }
}

TEST(ClimateGrid, NoRecordForTheCell) {
  TempFolder dir;
  const std::string f =
      dir.write("g.dat", "! 5 0 1 1 1 1\n" + record(1, 1, 100) + record(4, 4, 400));
  Lookup l;
  l.run(f, 6.5f, 0.5f);
  EXPECT_EQ(l.istat, 1);
  EXPECT_EQ(l.t[0], 400.0f);  // the last record read, to be ignored
  // A site far outside any sensible grid, or not a number: no cell, no crash.
  Lookup far, nan;
  far.run(f, 3e38f, 0.5f);
  EXPECT_EQ(far.istat, 1);
  nan.run(f, std::numeric_limits<float>::quiet_NaN(), 0.5f);
  EXPECT_EQ(nan.istat, 1);
  // A record cut short by the end of the file ends the search.
  const std::string cut = dir.write("cut.dat", "! 5 0 1 1 1 1\n2 1 1 2 3\n");
  Lookup c;
  c.run(cut, 6.5f, 0.5f);
  EXPECT_EQ(c.istat, 1);
}

// Records of other cells written in other list-directed forms (nulls, repeat
// counts, a slash, exponents, "+" signs) between plain ones: whatever the
// mix, the outcome is that of reading every record in turn into the groups.
TEST(ClimateGrid, MixedRecordFormsReadAsEveryRecordInTurn) {
  TempFolder dir;
  const std::string head = "! 5 0 1 1 1 1\n";
  // Cell (3, 3): January 7.5 twice, March left out, April 9, then a slash
  // ends the record: the rest keeps the values of the record before.
  const std::string odd = "3 3 2*7.5, , 9 /\n";
  {
    // The search ends in a record cut short: January 1, February 2.
    const std::string f = dir.write("a.dat", head + record(1, 1, 100) + odd + "4 4 1 2\n");
    Lookup l;
    l.run(f, 6.5f, 0.5f);
    EXPECT_EQ(l.istat, 1);
    const float want_t[12] = {1, 2, 102, 9, 104, 105, 106, 107, 108, 109, 110, 111};
    for (int m = 0; m < 12; ++m) {
      EXPECT_EQ(l.t[m], want_t[m]) << m;
      EXPECT_EQ(l.p[m], 200.0f + m) << m;
      EXPECT_EQ(l.s[m], 500.0f + m) << m;
    }
  }
  struct Row {
    std::string cell;  // the site's record, cell (2, 1)
    float jan_temp, dec_sun;
    const char* source;
  };
  const Row rows[] = {
      {"2 1\r\n" + std::string("1.5e2 ") + record(0, 0, 10, true).substr(4 + 3), 150, 421,
       "an exponent in January, CR line ends"},
      {"+2 1 12*-3.25 48*0.5\n", -3.25f, 0.5f, "a plus sign and repeat counts"},
      {"2\t1\t" + record(0, 0, 20, true).substr(4), 20, 431, "TAB separators"},
      {"2 1 " + record(0, 0, 30, true).substr(4), 30, 441, "on one line"},
  };
  for (const Row& r : rows) {
    const std::string f = dir.write("c.dat", head + record(1, 1, 100) + odd + record(5, 5, 200) + r.cell +
                                                 record(2, 1, 900));
    Lookup l;
    l.run(f, 6.5f, 0.5f);
    EXPECT_EQ(l.istat, 0) << r.source;
    EXPECT_EQ(l.t[0], r.jan_temp) << r.source;
    EXPECT_EQ(l.s[11], r.dec_sun) << r.source;
  }
}

// The name may also come blank-padded without a NUL in its 128 bytes.
TEST(ClimateGrid, BlankPaddedName) {
  TempFolder dir;
  const std::string f = dir.write("g.dat", "! 5 0 1 1 1 1\n" + record(2, 1, 42));
  ASSERT_LT(f.size(), 128u);
  char name[128];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, f.data(), f.size());
  float lon = 6.5f, lat = 0.5f, t[12], p[12], a[12], w[12], s[12];
  int32_t istat = 9;
  PICKCLI(name, &lon, &lat, t, p, a, w, s, &istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(t[0], 42.0f);
}

// The bundled example grid holds the example site's cell.
TEST(ClimateGrid, BundledExampleHoldsTheExampleSite) {
  Lookup l;
  l.run(std::string(BRISKO_DATA) + "/Cliav.new", 9.7f, 52.3f);
  EXPECT_EQ(l.istat, 0);
  for (int m = 0; m < 12; ++m) {
    EXPECT_GE(l.w[m], 1.0f);
    EXPECT_GE(l.s[m], 0.0f);
    EXPECT_LE(l.s[m], 100.0f);
  }
}

// A record cut short, by a "/" or by null items ",," among its values, leaves
// values unread: it is passed over like a record with a word among its
// numbers, so the site is not found (it used to be reported as found, its
// unread values left from the record before). A later complete record of
// the cell is found.
TEST(ClimateGrid, RecordCutShortIsPassedOver) {
  TempFolder dir;
  const std::string head = "! made-up grid\n! 5.0 0.0 10 10 1.0 1.0\n";
  std::string values;  // 59 of the 60 values
  for (int k = 0; k < 59; ++k) values += std::to_string(k) + " ";
  struct Row {
    std::string cell;
    const char* source;
  };
  const Row rows[] = {
      {"1 1 1 2 3 /\n", "a slash after three values"},
      {"1 1 " + values + "/\n", "a slash before the last value"},
      {"1 1 1,,3 " + values.substr(0, values.size() - 4) + "\n", "a null item"},
      {"1 1 ,,, " + values + "\n", "null items at the start of the values"},
  };
  for (const Row& r : rows) {
    Lookup plain;
    plain.run(dir.write("g.dat", head + record(2, 1, 1000) + r.cell), 5.5f, 0.5f);
    EXPECT_EQ(plain.istat, 1) << r.source;
    Lookup later;
    later.run(dir.write("h.dat", head + r.cell + record(1, 1, 2000)), 5.5f, 0.5f);
    EXPECT_EQ(later.istat, 0) << r.source;
    EXPECT_EQ(later.t[0], 2000.0f) << r.source;
    EXPECT_EQ(later.s[11], 2411.0f) << r.source;
  }
  // A null cell index does not take the index of the record before: the
  // record names no cell and is passed over like the others.
  std::string sixty;
  for (int k = 0; k < 60; ++k) sixty += std::to_string(k) + " ";
  const Row nulls[] = {
      {record(1, 2, 1000) + ",1 " + sixty + "\n", "a null I after a record of column 1"},
      {record(2, 1, 1000) + "1, ," + sixty + "\n", "a null J after a record of row 1"},
      {record(2, 1, 1000) + "1 /\n" + sixty + "\n", "a slash after I"},
  };
  for (const Row& r : nulls) {
    Lookup l;
    l.run(dir.write("n.dat", head + r.cell), 5.5f, 0.5f);
    EXPECT_EQ(l.istat, 1) << r.source;
  }
  // Commas between all 60 values are no cut: the record is found.
  std::string commas = "1,1";
  for (int k = 0; k < 60; ++k) commas += "," + std::to_string(k);
  Lookup c;
  c.run(dir.write("c.dat", head + commas + "\n"), 5.5f, 0.5f);
  EXPECT_EQ(c.istat, 0);
  EXPECT_EQ(c.t[0], 0.0f);
  EXPECT_EQ(c.s[11], 59.0f);
}
