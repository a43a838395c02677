// The monitoring plot through the C boundary of libgorvunex.so: its checks,
// a plot of two windows with observations and a comparison file checked by
// ghostscript, the observation and curve cases, and the comparison files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/numtext.h"
#include "gorvunex.h"

namespace {

flib::LocalTime fixed_time() { return {2026, 3, 7, 14, 5}; }

void put(char* field, std::size_t n, const std::string& s) {
  std::memset(field, ' ', n);
  std::memcpy(field, s.data(), std::min(n, s.size()));
}

VARDESC var(const std::string& name, const std::string& desc, float lo, float hi, int32_t nint) {
  VARDESC d;
  put(d.NAME, 8, name);
  put(d.DESC, 64, desc);
  d.YMIN = lo;
  d.YMAX = hi;
  d.NINT = nint;
  return d;
}

OUTVAR source(const std::string& file, char kind = 'x', int32_t col = 1, int32_t col2 = 0) {
  OUTVAR r{};
  r.OK = -1;
  put(r.FILE, OUTVAR_FILELEN, file);
  put(r.FMT, OUTVAR_FMTLEN, "");
  r.TYPE = kind;
  r.COL = col;
  r.COL2 = col2;
  r.FAC = 1.0f;
  return r;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// All 32 arguments of one call, with a plot of three variables in two
// windows given out of window order (windows 2, 1, 2), ten yearly points
// 2000..2009 on an axis 2000..2009.
struct Plot {
  std::array<char, 128> eps{}, title1{}, title2{};
  int32_t nvd = 3, n = 3;
  std::vector<int32_t> ivar{1, 2, 3};
  int32_t nset = 1;
  std::vector<int32_t> iset{1};
  std::vector<int32_t> cumul{0, 0, 0};
  std::vector<int32_t> iwin{2, 1, 2};
  std::vector<VARDESC> vartab{var("SO4", "Sulphate concentration", 0, 10, 5),
                              var("NO3", "Nitrate concentration", 0, 4, 4),
                              var("CA", "Calcium balance", -5, 5, 5)};
  PSAXIS taxis{};
  float pageasp = 1.414f;
  int32_t idate = 1;
  std::array<float, 9> lwidth{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::array<int32_t, 27> coltab{255, 0, 0, 0, 0, 255, 0, 160, 0, 200, 0, 200, 0, 200, 200,
                                 100, 100, 0, 50, 50, 50, 150, 75, 0, 0, 75, 150};
  int32_t igrid = 200, nblock = 0, labmode = -1;
  float tmark = 2004.0f, zerow = 0.5f;
  int32_t ib = 1, ie = 12;
  int32_t nskip = 0, nstep = 1, npt = 10;
  std::vector<float> time;
  std::vector<float> data;  // (ie - ib + 1) x 3
  std::array<OUTVAR, 9> cmp{};
  std::vector<OUTVAR> obs = std::vector<OUTVAR>(3);
  std::array<char, 128 + 8> msg{};

  Plot() {
    put(title1.data(), 128, "Site Example");
    title1[12] = '\0';
    put(title2.data(), 128, "Run 1");
    title2[5] = '\0';
    taxis.NOLAB = ' ';
    put(taxis.FMT, 8, "(i4)");
    taxis.NTICK = 10;
    taxis.LSTEP = 1;
    taxis.LFIRST = 0;
    taxis.START = 2000.0f;
    taxis.END = 2009.0f;
    for (int p = 0; p < 10; ++p) time.push_back(2000.0f + static_cast<float>(p));
    data.assign(static_cast<std::size_t>(ie - ib + 1) * 3, 0.0f);
    for (int p = 0; p < 10; ++p) {
      at(p, 1) = static_cast<float>(p);                      // SO4: a ramp 0..9
      at(p, 2) = 2.0f;                                       // NO3: constant
      at(p, 3) = 3.0f * std::sin(static_cast<float>(p));     // CA: around zero
    }
  }
  float& at(int p, int col) {
    return data[static_cast<std::size_t>(p) + static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(ie - ib + 1)];
  }
  void name(const std::string& path) {
    eps.fill('\0');
    std::memcpy(eps.data(), path.data(), std::min<std::size_t>(path.size(), 127));
  }
  std::string run() {
    msg.fill('#');
    MONPLOT(eps.data(), title1.data(), &nvd, &n, ivar.data(), &nset, iset.data(), cumul.data(), iwin.data(),
            vartab.data(), &taxis, &pageasp, title2.data(), &idate, lwidth.data(), coltab.data(), &igrid,
            &nblock, &labmode, &tmark, &zerow, &ib, &ie, nullptr, &nskip, &nstep, &npt, time.data(), data.data(),
            cmp.data(), obs.data(), msg.data());
    EXPECT_EQ(msg[127], '\0');
    for (std::size_t g = 128; g < msg.size(); ++g) EXPECT_EQ(msg[g], '#') << "guard byte " << g;
    std::string m(msg.data(), 127);
    m.erase(m.find_last_not_of(' ') + 1);
    return m;
  }
};

// Page geometry of the plot above (page 1 x 1/1.414, 550 points per page
// unit): GETPANES for 2 panes with the plot's margins, by hand: two
// width-limited columns leave more empty area than two height-limited rows,
// so one column of two panes 1.618 * h wide and h = 0.9 H / 2.18 high.
constexpr float kScale = 550.0f;
constexpr float kH = 1.0f / 1.414f;
constexpr float kHp = 0.9f * kH / 2.18f;                // pane height
constexpr float kW = 1.618f * kHp;                      // pane width
constexpr float kX1 = 0.06f;                            // left edge of both windows
constexpr float kY1 = kH - (0.07f * kH + kHp);          // lower edge of window 1
constexpr float kY2 = kH - (0.07f * kH + 2.18f * kHp);  // lower edge of window 2

class Monplot : public ::testing::Test {
 protected:
  void SetUp() override { flib::set_clock(&fixed_time); }
  void TearDown() override { flib::set_clock(nullptr); }
  void expect_gs_ok(const std::string& path) {
    if (!ghostscript::available()) return;
    EXPECT_EQ(ghostscript::check(path), "") << path;
  }
  TempFolder folder_{"monplot"};
  void keep(const std::string& p) { if (std::getenv("MONPLOT_KEEP")) std::filesystem::copy_file(p, std::string(std::getenv("MONPLOT_KEEP")) + "/" + std::filesystem::path(p).filename().string(), std::filesystem::copy_options::overwrite_existing); }
};

TEST_F(Monplot, ChecksReturnTheirMessageAndLeaveTheFileAlone) {
  struct Case {
    const char* what;
    void (*set)(Plot&);
    const char* msg;
  };
  const Case cases[] = {
      {"one time unit, one step", [](Plot& p) { p.taxis.END = 2000.0f; }, "xMonplot: No positive interval for display!"},
      {"axis end rounds below start", [](Plot& p) { p.taxis.END = 1999.4f; }, "xMonplot: No positive interval for display!"},
      {"skip beyond the axis", [](Plot& p) { p.nskip = 9; }, "xMonplot: No positive interval for display!"},
      {"zero steps", [](Plot& p) { p.nstep = 0; }, "xMonplot: No positive interval for display!"},
      {"axis start not finite", [](Plot& p) { p.taxis.START = NAN; }, "xMonplot: No positive interval for display!"},
      {"axis end beyond the integers", [](Plot& p) { p.taxis.END = 3.0e9f; }, "xMonplot: No positive interval for display!"},
      {"window 26", [](Plot& p) { p.iwin[0] = 26; }, "xMonplot: Not more than 25 display windows!"},
      {"window 0", [](Plot& p) { p.iwin[1] = 0; }, "xMonplot: Window numbers start at 1!"},
      {"ten variables in a window",
       [](Plot& p) {
         p.n = 10;
         p.ivar.assign(10, 1);
         p.iwin.assign(10, 1);
         p.cumul.assign(10, 0);
       },
       "xMonplot: Not more than  9 variables/window!"},
      {"variable index 4 of 3", [](Plot& p) { p.ivar[2] = 4; }, "xMonplot: Variable index outside the variable table!"},
      {"variable index 0", [](Plot& p) { p.ivar[0] = 0; }, "xMonplot: Variable index outside the variable table!"},
      {"data set 0", [](Plot& p) { p.iset[0] = 0; }, "xMonplot: Data set numbers start at 1!"},
      {"more points than rows", [](Plot& p) { p.npt = 13; p.time.resize(13, 2009.0f); }, "xMonplot: More output points than data rows!"},
      {"page aspect 0", [](Plot& p) { p.pageasp = 0.0f; }, "xMonplot: Page aspect ratio must be positive!"},
      {"page aspect infinite", [](Plot& p) { p.pageasp = INFINITY; }, "xMonplot: Page aspect ratio must be positive!"},
      {"equal limits", [](Plot& p) { p.vartab[1].YMAX = 0.0f; }, "xMonplot: No value range in window  1!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot p;
    c.set(p);
    const std::string fresh = folder_.path("fresh.eps");
    p.name(fresh);
    EXPECT_EQ(p.run(), c.msg);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    const std::string old = folder_.write("old.eps", "old contents\n");
    p.name(old);
    EXPECT_EQ(p.run(), c.msg);
    EXPECT_EQ(read_lines(old), std::vector<std::string>{"old contents"});
  }
}

TEST_F(Monplot, NothingToDrawGivesABlankMessage) {
  const std::string path = folder_.path("none.eps");
  Plot a;
  a.name(path);
  a.n = 0;
  EXPECT_EQ(a.run(), "");
  Plot b;
  b.n = -3;
  b.name(path);
  EXPECT_EQ(b.run(), "");
  Plot c;
  c.name(" \t  ");
  EXPECT_EQ(c.run(), "");
  EXPECT_FALSE(std::filesystem::exists(path));
  // Half a time unit more with two steps per unit passes the interval check.
  Plot d;
  d.name(path);
  d.taxis.END = 2000.0f;
  d.nstep = 2;
  d.npt = 2;
  EXPECT_EQ(d.run(), "");
  EXPECT_TRUE(std::filesystem::exists(path));
  expect_gs_ok(path);
}

// Writes a monitoring file of the plot's three variables with MONWRITE.
std::string write_monfile(const TempFolder& folder, const std::string& name, Plot& src) {
  OUTVAR rec{};
  rec.OK = -1;
  put(rec.FILE, OUTVAR_FILELEN, folder.path(name));
  put(rec.FMT, OUTVAR_FMTLEN, "");
  rec.TYPE = ' ';
  std::array<char, 128> site{};
  std::memcpy(site.data(), "Earlier run", 11);
  const int32_t n = 3, first = 2000, last = 2009;
  MONWRITE(&rec, site.data(), src.vartab.data(), &n, src.ivar.data(), &src.ib, &src.ie, &first, &last, &src.npt,
           src.time.data(), src.data.data());
  return folder.path(name);
}

TEST_F(Monplot, TwoWindowsWithObservationsAndAComparisonFile) {
  Plot p;
  const std::string path = folder_.path("run.eps");
  p.name(path);
  // Observations of NO3 (window 1) as diagonal crosses: one dropped as
  // missing, one with an error bar, one outside the time window.
  const std::string obsfile = folder_.write("no3.obs",
                                            "! time  value  sd\n"
                                            "2001 3.0\n"
                                            "2002 -999 0.5\n"
                                            "2003 3.0 0.5\n"
                                            "2011 3.0\n"
                                            "2005 1.0\n");
  p.obs[1] = source(obsfile, 'x', 1, 2);
  // A comparison file: an earlier run with NO3 at 3.5.
  Plot earlier;
  for (int k = 0; k < 10; ++k) earlier.at(k, 2) = 3.5f;
  p.cmp[0] = source(write_monfile(folder_, "earlier.mon", earlier));
  EXPECT_EQ(p.run(), "");
  keep(path);
  expect_gs_ok(path);
  const std::vector<std::string> lines = read_lines(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "%%EOF");

  // The legend of window 1 (the top one) names NO3, the one variable of
  // that window, in the colour of its curve; window 2 names SO4 and CA.
  auto legend_at = [&](const std::string& desc, float& x, float& y, std::string& colour) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("(" + desc + ")", 0) != 0) continue;
      std::istringstream in(lines[i].substr(desc.size() + 2));
      float size = 0, a = 0, b = 0;
      in >> size >> a >> b >> x >> y;
      for (std::size_t k = i; k-- > 0;)
        if (lines[k].find(" RGB") != std::string::npos) {
          colour = lines[k];
          break;
        }
      return true;
    }
    return false;
  };
  float x = 0, y = 0;
  std::string colour;
  ASSERT_TRUE(legend_at("Nitrate concentration", x, y, colour));
  EXPECT_NEAR(x, kX1, 1e-3f);
  EXPECT_NEAR(y, kY1 + kHp + 0.003f, 1e-3f);
  EXPECT_EQ(colour, " 1.000 0.000 0.000 RGB");
  ASSERT_TRUE(legend_at("Calcium balance", x, y, colour));
  EXPECT_NEAR(x, kX1 + kW / 2.0f, 1e-3f);
  EXPECT_NEAR(y, kY2 + kHp + 0.003f, 1e-3f);
  EXPECT_EQ(colour, " 0.000 0.000 1.000 RGB");

  if (!ghostscript::available()) return;
  const std::string txt = ghostscript::text(path);
  for (const char* t : {"Site Example", "Run 1", "Sulphate concentration", "Nitrate concentration",
                        "Calcium balance", "2000", "2009"})
    EXPECT_NE(txt.find(t), std::string::npos) << t << "\n" << txt;

  const ghostscript::Image img = ghostscript::render(path);
  ASSERT_TRUE(img.ok());
  auto px = [&](float x, float y) {
    return img.pixel(static_cast<int>(std::floor(x * kScale)), static_cast<int>(std::floor(y * kScale)));
  };
  // NO3 = 2 of 0..4 is the middle of window 1, drawn red (first curve of
  // its window), between the times 2006 and 2007 (x + (t - 2000) * W / 10).
  const float xs = kX1 + 6.5f * kW / 10.0f, ys = kY1 + 0.5f * kHp;
  EXPECT_EQ(px(xs, ys), (std::array<int, 3>{255, 0, 0}));
  // The observation at 2001, value 3: a black cross centred at its pixel.
  const float xo = kX1 + 1.0f * kW / 10.0f, yo = kY1 + 0.75f * kHp;
  const auto c = px(xo, yo);
  EXPECT_LT(c[0] + c[1] + c[2], 3 * 128) << c[0] << " " << c[1] << " " << c[2];
  // Nothing at the dropped value -999 (below the page) and nothing at 2011.
  // The comparison curve at 3.5 lies 7/8 up the window: some of its dashes
  // are painted between 2001 and 2004.
  int dark = 0;
  for (float t = 1.0f; t < 4.0f; t += 0.05f) {
    const auto d = px(kX1 + t * kW / 10.0f, kY1 + 0.875f * kHp);
    if (d[0] + d[1] + d[2] < 3 * 128) ++dark;
  }
  EXPECT_GT(dark, 5);
}

TEST_F(Monplot, EpsThatCannotBeCreatedIsReported) {
  Plot p;
  const std::string path = folder_.path("no/such/folder/plot.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "xMonplot: Cannot create EPS file " + path);
}

}  // namespace
