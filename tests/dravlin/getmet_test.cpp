// Meteorological data of a run through the exported GETMET, as the program
// calls it (128-byte texts, series with room for the years of the run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "dravlin.h"

namespace {

constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A grid file with one 1-degree cell (column 1, row 1) at 5..6 E, 50..51 N:
// temperature 5, precipitation 62 (February 56), wet days 10, sunshine 40.
std::string grid_file(const TempFolder& dir) {
  std::string s = "! test grid\n! 5 50 1 1 1 1\n1 1\n";
  for (int m = 0; m < 12; ++m) s += "5 ";
  s += "\n";
  for (int m = 0; m < 12; ++m) s += std::to_string(2 * kMonLen[m]) + " ";
  s += "\n";
  for (int g = 0; g < 12; ++g) s += "0 ";
  s += "\n";
  for (int m = 0; m < 12; ++m) s += "10 ";
  s += "\n";
  for (int m = 0; m < 12; ++m) s += "40 ";
  s += "\n";
  return dir.write("grid.new", s);
}

// A file of n lines holding one value each.
std::string column_file(const TempFolder& dir, const std::string& name, int n, float v) {
  std::string s = "!Value\n";
  for (int i = 0; i < n; ++i) s += std::to_string(v) + "\n";
  return dir.write(name, s);
}

struct GetMet {
  int32_t nchar = 128, ny = 1;
  char grid[128], temp[128], prec[128], sun[128], msg[128];
  float lon = 5.5f, lat = 50.5f;
  int32_t ires[3] = {1, 1, 1};
  std::vector<float> tempd, precd, psund, ened;

  explicit GetMet(int32_t years = 1)
      : ny(years),
        tempd(365 * years, -7.0f),
        precd(365 * years, -7.0f),
        psund(365 * years, -7.0f),
        ened(365 * years, -7.0f) {
    for (char* b : {grid, temp, prec, sun}) std::memset(b, 0, 128);
    std::memset(msg, ' ', 127);
    msg[127] = '\0';
  }
  static void set(char* buf, const std::string& s) {
    std::memset(buf, 0, 128);
    std::strncpy(buf, s.c_str(), 127);
  }
  std::string run() {
    GETMET(&nchar, grid, temp, prec, sun, &lon, &lat, &ny, ires, tempd.data(), precd.data(),
           psund.data(), ened.data(), msg);
    EXPECT_EQ(msg[127], '\0');
    std::string s(msg);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  bool untouched() const {
    for (const auto* v : {&tempd, &precd, &psund, &ened})
      for (float x : *v)
        if (x != -7.0f) return false;
    return true;
  }
  int wet_days(int year, int month) const {
    int d0 = 365 * year;
    for (int m = 0; m < month; ++m) d0 += kMonLen[m];
    int n = 0;
    for (int d = 0; d < kMonLen[month]; ++d) n += precd[d0 + d] > 0;
    return n;
  }
};

}  // namespace

TEST(MetData, NormalsOfTheCell) {
  TempFolder dir;
  GetMet g(2);
  GetMet::set(g.grid, grid_file(dir));
  g.ires[0] = 0;  // a blank source text takes the monthly normals anyway
  EXPECT_EQ(g.run(), "");
  EXPECT_EQ(g.msg[0], ' ');
  EXPECT_EQ(g.ires[0], 0);  // left unchanged
  for (int d = 0; d < 730; ++d) {
    EXPECT_NEAR(g.tempd[d], 5.0f, 1e-4f);
    EXPECT_GT(g.ened[d], 0.0f);
  }
  for (int y = 0; y < 2; ++y)
    for (int m = 0; m < 12; ++m) EXPECT_EQ(g.wet_days(y, m), 10) << y << " " << m;
}

// Wet days: the cell's when the grid holds the site, else 13; only monthly
// precipitation uses them.
TEST(MetData, WetDaysOfMonthlyPrecipitation) {
  TempFolder dir;
  const std::string grid = grid_file(dir);
  const std::string temp = column_file(dir, "t.dat", 12, 5.0f);
  const std::string prec = column_file(dir, "p.dat", 12, 60.0f);
  const std::string sun = column_file(dir, "s.dat", 12, 50.0f);
  const std::string nodata = dir.write("empty.new", "! nothing\n");
  struct Row {
    std::string grid;
    float lon;
    int wet;
    const char* source;
  };
  const Row rows[] = {
      {"", 5.5f, 13, "no grid file: 13 wet days"},
      {grid, 5.5f, 10, "the cell's wet days"},
      {grid, 9.5f, 13, "grid without the site's cell: 13, no error"},
      {nodata, 5.5f, 13, "grid without data lines: 13, no error"},
      {dir.path("none.new"), 5.5f, 13, "missing grid file: 13, no error"},
  };
  for (const Row& r : rows) {
    GetMet g;
    GetMet::set(g.grid, r.grid);
    GetMet::set(g.temp, temp);
    GetMet::set(g.prec, prec);
    GetMet::set(g.sun, sun);
    g.lon = r.lon;
    EXPECT_EQ(g.run(), "") << r.source;
    for (int m = 0; m < 12; ++m) EXPECT_EQ(g.wet_days(0, m), r.wet) << r.source;
  }
  // Daily precipitation data do not use the wet days.
  GetMet g;
  GetMet::set(g.grid, grid);
  GetMet::set(g.prec, column_file(dir, "pd.dat", 365, 1.5f));
  g.ires[1] = 2;
  EXPECT_EQ(g.run(), "");
  for (int d = 0; d < 365; ++d) EXPECT_EQ(g.precd[d], 1.5f);
}

TEST(MetData, ErrorsLeaveTheSeriesUntouched) {
  TempFolder dir;
  const std::string grid = grid_file(dir);
  const std::string comments = dir.write("c.new", "! only comments\n");
  const std::string temp = column_file(dir, "t.dat", 12, 5.0f);
  const std::string shortp = column_file(dir, "p.dat", 5, 60.0f);
  // A grid and a data file saved as UTF-16.
  const std::string wide = dir.write("wide.new", utf16_text("! test grid\r\n! 5 50 1 1 1 1\r\n"));
  struct Row {
    std::string grid, temp, prec;
    float lon;
    std::string msg;
  };
  const Row rows[] = {
      {"", temp, "", 5.5f, "xGetMet: DefMetFile not specified!"},
      {"  \t ", temp, "", 5.5f, "xGetMet: DefMetFile not specified!"},
      {comments, temp, "", 5.5f, "xGetMet: Error in DefMetFile!"},
      {dir.path("none.new"), temp, "", 5.5f, "xGetMet: Error in DefMetFile!"},
      {grid, temp, "", 20.0f, "xGetMet: No data in DefMetFile for this location!"},
      {grid, temp, shortp, 5.5f, "xDATIN00: Not enough data in  " + shortp},
      {grid, dir.path("no.dat") + ";#1", "", 5.5f,
       "xDATIN00: File  " + dir.path("no.dat") + "  does not exist!"},
      {wide, temp, "", 5.5f, "xGetMet: DefMetFile in UTF-16 (save it as UTF-8):  " + wide},
      {grid, wide, "", 5.5f, "xDATIN00: File in UTF-16 (save it as UTF-8):  " + wide},
  };
  for (const Row& r : rows) {
    GetMet g;
    GetMet::set(g.grid, r.grid);
    GetMet::set(g.temp, r.temp);
    GetMet::set(g.prec, r.prec);
    g.lon = r.lon;
    EXPECT_EQ(g.run(), r.msg);
    EXPECT_TRUE(g.untouched()) << r.msg;
  }
  // A grid that is there but cannot be read is refused even where only its
  // wet days would be taken (every series from a file): they would turn
  // into the default 13 a month, and the precipitation with them, without
  // a word. A missing grid gives the 13 (WetDaysOfMonthlyPrecipitation).
  const std::string fifo = dir.path("fifo.new");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string prec12 = column_file(dir, "p12.dat", 12, 60.0f);
  const std::string sun12 = column_file(dir, "s12.dat", 12, 50.0f);
  const std::pair<std::string, std::string> unreadable[] = {
      {wide, "xGetMet: DefMetFile in UTF-16 (save it as UTF-8):  " + wide},
      {dir.dir(), "xGetMet: DefMetFile  " + dir.dir() + "  cannot be opened: not a file!"},
      {fifo, "xGetMet: DefMetFile  " + fifo + "  cannot be opened: not a file!"},
  };
  for (const auto& [file, msg] : unreadable) {
    GetMet g;
    GetMet::set(g.grid, file);
    GetMet::set(g.temp, temp);
    GetMet::set(g.prec, prec12);
    GetMet::set(g.sun, sun12);
    EXPECT_EQ(g.run(), msg);
    EXPECT_TRUE(g.untouched()) << msg;
  }
  // A shorter text length: the message is cut to nchar - 1 characters and a NUL.
  {
    GetMet g;
    g.nchar = 20;
    std::memset(g.msg, '#', sizeof g.msg);
    g.msg[127] = '\0';  // the helper checks the last byte of the 128
    g.run();
    EXPECT_EQ(std::string(g.msg, 20), std::string("xGetMet: DefMetFile") + '\0');
    EXPECT_EQ(g.msg[20], '#');  // nothing beyond the caller's length
    EXPECT_TRUE(g.untouched());
  }
  // No years: a message, nothing written.
  GetMet g;
  g.ny = 0;
  GetMet::set(g.grid, grid);
  EXPECT_EQ(g.run(), "xGetMet: Number of years must be between 1 and 5883516!");
  EXPECT_TRUE(g.untouched());
}

// The unit flag stands at the end of the file part or of the whole
// source text; "/h" or "/E" inside a folder name is part of the name.
TEST(MetData, SunshineUnitFlag) {
  TempFolder dir;
  const std::string grid = grid_file(dir);
  // A file that reads 100 as percent, as hours (capped at 100 %) or as
  // radiation, in folders whose names hold "/h" and "/E".
  const std::string in_home = column_file(dir, "home/s.dat", 365, 100.0f);
  const std::string in_eval = column_file(dir, "Eval/s.dat", 365, 100.0f);
  struct Row {
    std::string spec;
    const char* kind;  // "pct", "hours", "energy"
    const char* source;
  };
  const Row rows[] = {
      {in_home + ";#1", "pct", "/h of a folder is no flag"},
      {in_eval + ";#1", "pct", "/E of a folder is no flag"},
      {in_home + "/h;#1", "hours", "hours flag before the column"},
      {in_home + "/h", "hours", "hours flag at the end"},
      {in_eval + "/E;#1", "energy", "radiation flag before the column"},
      {in_eval + ";#1/E", "energy", "radiation flag at the very end"},
      {in_home + "/E/h;#1", "hours", "both flags: hours"},
      {in_home + "/h/E;#1", "hours", "both flags the other way round: hours"},
      {in_home + "/h/h;#1", "hours", "the flag twice (project and program)"},
      {in_home + "/H;#1", "missing", "upper-case H is no flag"},
      {in_home + "/e;#1", "missing", "lower-case e is no flag"},
  };
  for (const Row& r : rows) {
    GetMet g;
    GetMet::set(g.grid, grid);
    GetMet::set(g.sun, r.spec);
    g.ires[2] = 0;
    const std::string m = g.run();
    if (std::string(r.kind) == "missing") {
      EXPECT_EQ(m.substr(0, 17), "xDATIN00: File  /") << r.source;
      continue;
    }
    ASSERT_EQ(m, "") << r.source;
    if (std::string(r.kind) == "pct") {
      EXPECT_EQ(g.psund[100], 100.0f) << r.source;
    } else if (std::string(r.kind) == "hours") {
      // 100 hours a day are more than any day length: 100 %.
      EXPECT_EQ(g.psund[100], 100.0f) << r.source;
      EXPECT_EQ(g.psund[0], 100.0f) << r.source;
    } else {
      EXPECT_EQ(g.ened[100], 100.0f) << r.source;  // radiation data as they stand
      EXPECT_EQ(g.psund[100], 0.0f) << r.source;   // far below a quarter of the sky's
    }
  }
  // A source text of one or two characters never carries a flag; one of
  // only a flag and a column names a blank file.
  GetMet g1;
  GetMet::set(g1.grid, grid);
  GetMet::set(g1.sun, "/h");
  EXPECT_EQ(g1.run(), "xDATIN00: File  /h  does not exist!");
  GetMet g2;
  GetMet::set(g2.grid, grid);
  GetMet::set(g2.sun, "/h;3");
  EXPECT_EQ(g2.run(), "xDATIN00: File    does not exist!");
}

// Sunshine hours: relative sunshine in percent of the astronomical day
// length; 0 on days without daylight; hours above the day length give 100.
TEST(MetData, SunshineHours) {
  TempFolder dir;
  const std::string grid = grid_file(dir);
  const std::string daily = column_file(dir, "h.dat", 365, 6.0f);
  std::vector<float> daylen(365);
  for (int d = 1; d <= 365; ++d) {
    float h = 0;
    float lat = 50.5f;
    SUNDOWN(&lat, &d, &h);
    daylen[d - 1] = 2 * h;
  }
  GetMet g;
  GetMet::set(g.grid, grid);
  GetMet::set(g.sun, daily + "/h");
  g.ires[2] = 0;
  ASSERT_EQ(g.run(), "");
  for (int d = 0; d < 365; ++d) {
    EXPECT_NEAR(g.psund[d], std::min(100.0f, 600.0f / daylen[d]), 1e-3f);
    EXPECT_GE(g.psund[d], 0.0f);
    EXPECT_LE(g.psund[d], 100.0f);
  }
  // Polar night at 80 N: no daylight in January, 0 %.
  GetMet p;
  p.lat = 80.0f;
  GetMet::set(p.temp, column_file(dir, "t.dat", 12, 5.0f));
  GetMet::set(p.prec, column_file(dir, "p.dat", 12, 50.0f));
  GetMet::set(p.sun, column_file(dir, "m.dat", 12, 100.0f) + "/h");
  ASSERT_EQ(p.run(), "");
  EXPECT_EQ(p.psund[0], 0.0f);
  // Monthly hours: percent of the month's total day length, split over wet
  // and dry days (June at 80 N: 24 hours a day, 720 a month, 100 h = 13.9 %).
  int wet = 0;
  for (int d = 151; d < 181; ++d) wet += p.precd[d] > 0;
  const float mean = 100.0f * 100.0f / 720.0f;
  double sum = 0;
  for (int d = 151; d < 181; ++d) sum += p.psund[d];
  EXPECT_NEAR(sum / 30.0, mean, 1e-3);
  EXPECT_EQ(wet, 13);
}

// Monthly radiation: the days follow the extraterrestrial radiation, the
// month keeps its mean; a month without daylight takes its value as it
// stands (no NaN).
TEST(MetData, MonthlyRadiation) {
  TempFolder dir;
  std::string s;
  for (int m = 0; m < 12; ++m) s += std::to_string(1000 * (m + 1)) + "\n";
  const std::string rad = dir.write("r.dat", s);
  for (float lat : {50.5f, 85.0f, -85.0f}) {
    GetMet g;
    g.lat = lat;
    GetMet::set(g.temp, column_file(dir, "t.dat", 12, 5.0f));
    GetMet::set(g.prec, column_file(dir, "p.dat", 12, 50.0f));
    GetMet::set(g.sun, rad + "/E");
    ASSERT_EQ(g.run(), "");
    int d = 0;
    for (int m = 0; m < 12; ++m) {
      double sum = 0;
      for (int i = 0; i < kMonLen[m]; ++i, ++d) {
        ASSERT_FALSE(std::isnan(g.ened[d])) << lat << " day " << d;
        ASSERT_FALSE(std::isnan(g.psund[d])) << lat << " day " << d;
        EXPECT_GE(g.psund[d], 0.0f);
        EXPECT_LE(g.psund[d], 100.0f);
        sum += g.ened[d];
      }
      EXPECT_NEAR(sum / kMonLen[m], 1000.0 * (m + 1), 0.5) << lat << " month " << m + 1;
    }
  }
  // December at 85 N is dark all month: every day holds the monthly value.
  GetMet g;
  g.lat = 85.0f;
  GetMet::set(g.temp, column_file(dir, "t.dat", 12, 5.0f));
  GetMet::set(g.prec, column_file(dir, "p.dat", 12, 50.0f));
  GetMet::set(g.sun, rad + "/E");
  ASSERT_EQ(g.run(), "");
  for (int d = 334; d < 365; ++d) EXPECT_EQ(g.ened[d], 12000.0f);
}

// Monthly radiation v of month m spread over its days d as
// v * len(m) / T(m) * E(d), E the extraterrestrial radiation of the day and
// T(m) its sum over the month (hand formula, E from the exported TOPENE).
TEST(MetData, MonthlyRadiationFollowsTheSky) {
  TempFolder dir;
  std::string s;
  for (int m = 0; m < 12; ++m) s += std::to_string(500 * (m + 2)) + "\n";
  GetMet g(2);
  g.lat = 47.0f;
  GetMet::set(g.temp, column_file(dir, "t.dat", 24, 5.0f));
  GetMet::set(g.prec, column_file(dir, "p.dat", 24, 50.0f));
  GetMet::set(g.sun, dir.write("r.dat", s + s) + "/E;#1");
  ASSERT_EQ(g.run(), "");
  float lat = g.lat;
  std::vector<float> etop(365);
  TOPENE(&lat, etop.data());
  int d0 = 0;
  for (int m = 0; m < 12; ++m) {
    double total = 0;
    for (int i = 0; i < kMonLen[m]; ++i) total += etop[d0 + i];
    for (int i = 0; i < kMonLen[m]; ++i) {
      const double want = 500.0 * (m + 2) * kMonLen[m] / total * etop[d0 + i];
      EXPECT_NEAR(g.ened[d0 + i], want, 1e-5 * want) << "day " << d0 + i + 1;
      EXPECT_EQ(g.ened[365 + d0 + i], g.ened[d0 + i]) << "second year, day " << d0 + i + 1;
    }
    d0 += kMonLen[m];
  }
}

// Resolution 2 (any value but 1) reads 365 values a year.
TEST(MetData, AnyResolutionButOneIsDaily) {
  TempFolder dir;
  std::string s;
  for (int d = 0; d < 730; ++d) s += std::to_string(d % 365) + "\n";
  const std::string f = dir.write("t.dat", s);
  GetMet g(2);
  GetMet::set(g.grid, grid_file(dir));
  GetMet::set(g.temp, f);
  g.ires[0] = 2;
  ASSERT_EQ(g.run(), "");
  EXPECT_EQ(g.tempd[0], 0.0f);
  EXPECT_EQ(g.tempd[364], 364.0f);
  EXPECT_EQ(g.tempd[729], 364.0f);
}

// Each call stands on its own: a run after a longer one, and after one that
// failed halfway, gives the same series as before them.
TEST(MetData, CallsDoNotCarryOverIntoEachOther) {
  TempFolder dir;
  std::string daily, hours;
  for (int d = 0; d < 3 * 365; ++d)
    daily += std::to_string(0.5f * static_cast<float>(d % 17)) + "\n";
  for (int m = 0; m < 12; ++m) hours += std::to_string(100 + 10 * m) + "\n";
  const std::string fdaily = dir.write("daily.dat", daily);
  const std::string fhours = dir.write("hours.dat", hours);
  const std::string fshort = column_file(dir, "short.dat", 200, 3.0f);

  // Temperature from the cell's normals, daily precipitation, monthly hours.
  auto mixed = [&](GetMet& g) {
    GetMet::set(g.grid, grid_file(dir));
    GetMet::set(g.prec, fdaily);
    GetMet::set(g.sun, fhours + "/h");
    g.ires[1] = 0;
  };
  GetMet first;
  mixed(first);
  ASSERT_EQ(first.run(), "");

  GetMet longer(3);  // every series daily over three years
  GetMet::set(longer.temp, fdaily);
  GetMet::set(longer.prec, fdaily);
  GetMet::set(longer.sun, fdaily);
  longer.ires[0] = longer.ires[1] = longer.ires[2] = 0;
  ASSERT_EQ(longer.run(), "");

  GetMet failed;  // daily precipitation cut short
  GetMet::set(failed.grid, grid_file(dir));
  GetMet::set(failed.prec, fshort);
  failed.ires[1] = 0;
  EXPECT_EQ(failed.run().rfind("xDATIN00: Not enough data in", 0), 0u);
  EXPECT_TRUE(failed.untouched());

  GetMet again;
  mixed(again);
  ASSERT_EQ(again.run(), "");
  for (int d = 0; d < 365; ++d) {
    EXPECT_EQ(again.tempd[d], first.tempd[d]) << d;
    EXPECT_EQ(again.precd[d], first.precd[d]) << d;
    EXPECT_EQ(again.psund[d], first.psund[d]) << d;
    EXPECT_EQ(again.ened[d], first.ened[d]) << d;
  }
  EXPECT_EQ(again.precd[20], 1.5f);  // the file's value of the day (20 % 17 = 3)
}

// A latitude beyond a pole or no finite number, or a longitude that is no
// finite number, is refused before anything is read (latitude 1000 gave
// negative radiation, an infinite one NaN); the poles themselves are valid.
TEST(MetData, SiteOutsideTheGlobeIsRefused) {
  TempFolder dir;
  const std::string temp = column_file(dir, "t.dat", 12, 5.0f);
  const std::string prec = column_file(dir, "p.dat", 12, 60.0f);
  const std::string sun = column_file(dir, "s.dat", 12, 50.0f);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string lat_msg = "xGetMet: Latitude must lie between -90 and 90 degrees!";
  const std::string lon_msg = "xGetMet: Longitude is not a finite number!";
  struct Row {
    float lon, lat;
    std::string msg;
  };
  const Row rows[] = {
      {5.5f, 1000.0f, lat_msg}, {5.5f, -90.5f, lat_msg}, {5.5f, inf, lat_msg},
      {5.5f, -inf, lat_msg},    {5.5f, nan, lat_msg},    {inf, 50.5f, lon_msg},
      {-inf, 50.5f, lon_msg},   {nan, 50.5f, lon_msg},
  };
  for (const Row& r : rows) {
    GetMet g;  // data files of the site: no grid cell is looked for
    GetMet::set(g.temp, temp);
    GetMet::set(g.prec, prec);
    GetMet::set(g.sun, sun);
    g.lon = r.lon;
    g.lat = r.lat;
    EXPECT_EQ(g.run(), r.msg) << r.lon << " " << r.lat;
    EXPECT_TRUE(g.untouched()) << r.lon << " " << r.lat;
  }
  // At the poles.
  for (float lat : {90.0f, -90.0f}) {
    GetMet g;
    GetMet::set(g.temp, temp);
    GetMet::set(g.prec, prec);
    GetMet::set(g.sun, sun);
    g.lat = lat;
    EXPECT_EQ(g.run(), "") << lat;
    for (int d = 0; d < 365; ++d) ASSERT_TRUE(std::isfinite(g.ened[d])) << lat << " " << d;
  }
}

// Finite values near the float limit (3e38 degrees, 1e37 % sunshine) in a
// data file or the grid used to end as infinite or NaN daily series with a
// blank message. Such series are refused, naming the variable and the file;
// the caller's series are left as they were.
TEST(MetData, NonFiniteSeriesAreRefused) {
  TempFolder dir("getmet", TempFolder::kEnter);  // names relative to it
  const std::string grid = grid_file(dir);
  const std::string temp = column_file(dir, "t.dat", 12, 5.0f);
  const std::string prec = column_file(dir, "p.dat", 12, 60.0f);
  const std::string sun = column_file(dir, "s.dat", 12, 50.0f);
  std::string big_t = "!Value\n", big_s = "!Value\n";
  for (int m = 0; m < 12; ++m) {
    big_t += "3e38\n";
    big_s += "1e37\n";
  }
  const std::string hot = dir.write("hot.dat", big_t);
  const std::string bright = dir.write("bright.dat", big_s);
  // The grid's cell with sunshine normals of 1e37 %.
  std::string g2 = "! test grid\n! 5 50 1 1 1 1\n1 1\n";
  for (int k = 0; k < 48; ++k) g2 += "5 ";
  for (int k = 0; k < 12; ++k) g2 += "1e37 ";
  const std::string bright_grid = dir.write("bright.new", g2 + "\n");
  struct Row {
    std::string grid, temp, prec, sun, msg;
  };
  const Row rows[] = {
      {grid, hot, prec, sun, "xGetMet: Daily temperature from  " + hot + "  is not a finite number!"},
      {grid, temp, prec, bright,
       "xGetMet: Daily global radiation from  " + bright + "  is not a finite number!"},
      {bright_grid, temp, prec, "",
       "xGetMet: Daily global radiation from  " + bright_grid + "  is not a finite number!"},
  };
  for (const Row& r : rows) {
    GetMet g;
    GetMet::set(g.grid, r.grid);
    GetMet::set(g.temp, r.temp);
    GetMet::set(g.prec, r.prec);
    GetMet::set(g.sun, r.sun);
    EXPECT_EQ(g.run(), r.msg);
    EXPECT_TRUE(g.untouched()) << r.msg;
  }
}
