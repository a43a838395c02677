// The monitoring plot through the C boundary of libgorvunex.so: its checks,
// a plot of two windows with observations and a comparison file checked by
// ghostscript, the observation and curve cases, and the comparison files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "MonplotCall.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/numtext.h"
#include "eps_fixture.h"
#include "gorvunex.h"

namespace {

using namespace monplot_call;
using epstest::fixed_time;
using epstest::read_lines;

// All 32 arguments of one call, with a plot of three variables in two
// windows given out of window order (windows 2, 1, 2), ten yearly points
// 2000..2009 on an axis 2000..2009.
struct Plot : MonplotCall {
  Plot() {
    nvd = 3;
    n = 3;
    ivar = {1, 2, 3};
    cumul = {0, 0, 0};
    iwin = {2, 1, 2};
    vartab = {var("SO4", "Sulphate concentration", 0, 10, 5), var("NO3", "Nitrate concentration", 0, 4, 4),
              var("CA", "Calcium balance", -5, 5, 5)};
    idate = 1;
    coltab = {255, 0, 0, 0, 0, 255, 0, 160, 0, 200, 0, 200, 0, 200, 200,
              100, 100, 0, 50, 50, 50, 150, 75, 0, 0, 75, 150};
    igrid = 200;
    labmode = -1;
    tmark = 2004.0f;
    zerow = 0.5f;
    ie = 12;
    npt = 10;
    obs.assign(3, OUTVAR{});
    put(title1.data(), 128, "Site Example");
    title1[12] = '\0';
    put(title2.data(), 128, "Run 1");
    title2[5] = '\0';
    taxis.LSTEP = 1;
    taxis.END = 2009.0f;
    for (int p = 0; p < 10; ++p) time.push_back(2000.0f + static_cast<float>(p));
    data.assign(static_cast<std::size_t>(ie - ib + 1) * 3, 0.0f);
    for (int p = 0; p < 10; ++p) {
      at(p, 1) = static_cast<float>(p);                      // SO4: a ramp 0..9
      at(p, 2) = 2.0f;                                       // NO3: constant
      at(p, 3) = 3.0f * std::sin(static_cast<float>(p));     // CA: around zero
    }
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
// A plot of one window: one width-limited pane 0.91 wide.
constexpr float kW1 = 0.91f;
constexpr float kHp1 = kW1 / 1.618f;
constexpr float kYs = kH - (0.07f * kH + kHp1);

class Monplot : public ::testing::Test {
 protected:
  void SetUp() override { flib::set_clock(&fixed_time); }
  void TearDown() override { flib::set_clock(nullptr); }
  void expect_gs_ok(const std::string& path) {
    if (!ghostscript::available()) return;
    EXPECT_EQ(ghostscript::check(path), "") << path;
  }
  TempFolder folder_{"monplot", TempFolder::kEnter};  // names relative to it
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
      // Counts of grid lines and labels that no page can show.
      {"1001 time-axis intervals", [](Plot& p) { p.taxis.NTICK = 1001; },
       "xMonplot: Not more than 1000 time-axis intervals!"},
      {"2^31 - 1 time-axis intervals", [](Plot& p) { p.taxis.NTICK = INT32_MAX; },
       "xMonplot: Not more than 1000 time-axis intervals!"},
      {"1001 value-axis intervals", [](Plot& p) { p.vartab[2].NINT = 1001; },
       "xMonplot: Not more than 1000 value-axis intervals!"},
      {"2^31 - 1 value-axis intervals", [](Plot& p) { p.vartab[0].NINT = INT32_MAX; },
       "xMonplot: Not more than 1000 value-axis intervals!"},
      {"1002 time labels from tick -991", [](Plot& p) { p.taxis.LFIRST = -991; },
       "xMonplot: Not more than 1001 time-axis labels!"},
      {"2^31 time labels", [](Plot& p) { p.taxis.LFIRST = INT32_MIN; },
       "xMonplot: Not more than 1001 time-axis labels!"},
      // Page boxes a few points thin.
      {"page aspect 1e-10", [](Plot& p) { p.pageasp = 1e-10f; }, "xMonplot: Page aspect ratio must lie between 0.01 and 100!"},
      {"page aspect 0.0099", [](Plot& p) { p.pageasp = 0.0099f; }, "xMonplot: Page aspect ratio must lie between 0.01 and 100!"},
      {"page aspect 101", [](Plot& p) { p.pageasp = 101.0f; }, "xMonplot: Page aspect ratio must lie between 0.01 and 100!"},
      {"page aspect 1e10", [](Plot& p) { p.pageasp = 1e10f; }, "xMonplot: Page aspect ratio must lie between 0.01 and 100!"},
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

std::string at_point(float x, float y) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%8.4f%8.4f", static_cast<double>(x), static_cast<double>(y));
  return buf;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) return true;
  return false;
}

std::size_t count_ending(const std::vector<std::string>& lines, const std::string& tail) {
  std::size_t n = 0;
  for (const std::string& l : lines)
    if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) ++n;
  return n;
}

std::size_t count_lines(const std::vector<std::string>& lines, const std::string& part) {
  std::size_t n = 0;
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

// The lines from the first drawing after the legends up to the first end of
// a line (the observations of a plot with one source).
std::vector<std::string> observation_block(const std::vector<std::string>& lines, const std::string& last_legend) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    if (in && l == "S 0.12 Th [] 0 setdash 0 SG") break;
    if (in) out.push_back(l);
    if (l.rfind("(" + last_legend + ")", 0) == 0) in = true;
  }
  return out;
}

// Number of diagonal crosses (two strokes on one line) among the lines.
std::size_t crosses(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const std::string& l : lines)
    if (count_lines({l}, " M") == 1 && l.find(" M", l.find(" M") + 2) != std::string::npos) ++n;
  return n;
}

TEST_F(Monplot, ObservationCases) {
  // NO3 alone in one window, limits -1000..4 so that -998.9 lies inside.
  auto plot = [&](const std::string& obsname, char kind, int32_t nskip) {
    Plot p;
    p.n = 1;
    p.ivar = {2};
    p.iwin = {1};
    p.cumul = {0};
    p.vartab[1].YMIN = -1000.0f;
    p.nskip = nskip;
    p.obs[1] = source(folder_.path(obsname), kind, 1, 2);
    const std::string path = folder_.path("obs.eps");
    p.name(path);
    EXPECT_EQ(p.run(), "");
    expect_gs_ok(path);
    return observation_block(read_lines(path), "Nitrate concentration");
  };
  folder_.write("a.obs",
                "2000 1.0\n"       // at start + NSKIP (NSKIP 0): drawn
                "2009 1.5\n"       // at end: drawn
                "2004 -999 2\n"    // missing value: not drawn
                "2005 -998.9\n"    // drawn
                "2006 2\n"         // no second value: no error bar
                "2007 2 0.5\n");   // error bar
  const auto a = plot("a.obs", 'x', 0);
  EXPECT_EQ(crosses(a), 5u);
  EXPECT_EQ(count_lines(a, " L S") - crosses(a), 1u);  // one error bar
  const auto b = plot("a.obs", 'x', 1);
  EXPECT_EQ(crosses(b), 4u);  // 2000 lies before start + NSKIP

  // Kind letters: line width and dashes of the observation line.
  struct Kind {
    char kind;
    const char* width;
    bool dashed;
  };
  for (const Kind k : {Kind{'b', " 0.50000 Th", true}, Kind{'w', " 0.50000 Th", false},
                       Kind{'d', " 0.24000 Th", true}, Kind{'s', " 0.24000 Th", false}}) {
    SCOPED_TRACE(k.kind);
    const auto lines = plot("a.obs", k.kind, 0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(count_lines(lines, k.width), 1u);
    EXPECT_EQ(count_lines(lines, "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash"), k.dashed ? 1u : 0u);
  }
}

TEST_F(Monplot, ConstantObservationOutsideTheTimeWindow) {
  Plot p;
  p.obs[1] = source("1obsonly", 'x');
  p.obs[1].PAR[0] = 2015.0f;  // beyond the axis end 2009
  p.obs[1].PAR[1] = 2.0f;
  p.obs[1].PAR[2] = 1.0f;
  p.taxis.END = 2019.0f;      // room on the page for it
  const std::string path = folder_.path("const.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  // x = x1 + (2015 - 2000) * W / 20; value 2 +- 1 of 0..4.
  const float x = kX1 + 15.0f * kW / 20.0f;
  EXPECT_TRUE(has_line_starting(lines, at_point(x, kY1 + 0.25f * kHp) + " M" + at_point(x, kY1 + 0.75f * kHp) + " L S"));
}

TEST_F(Monplot, MissingObservationFileIsReportedAndTheRestDrawn) {
  Plot p;
  const std::string missing = folder_.path("missing.obs");
  p.obs[1] = source(missing);
  const std::string path = folder_.path("m.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "xFile  " + missing + "  not found");
  expect_gs_ok(path);
  EXPECT_EQ(count_lines(read_lines(path), "(2.000)"), 1u);  // the NO3 curve's label
}

TEST_F(Monplot, CumulativeBlocksAndMeanLabel) {
  // 24 monthly points of 1.0 over two years, sums in blocks of 12: two
  // straight rises 1..12, which the thinning keeps as their end points.
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {-1};
  p.vartab[1].YMIN = 0.0f;
  p.vartab[1].YMAX = 12.0f;
  p.taxis.END = 2002.0f;
  p.nstep = 12;
  p.nblock = 12;
  p.labmode = 0;
  p.ie = 24;
  p.npt = 24;
  p.time.clear();
  for (int k = 0; k < 24; ++k) p.time.push_back(2000.0f + static_cast<float>(k) / 12.0f);
  p.data.assign(24 * 3, 1.0f);
  const std::string path = folder_.path("cumul.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  // One time unit spans W / 3; the points k = 0, 11, 12, 23.
  const float u = kW1 / 3.0f;
  auto xp = [&](float t) { return kX1 + (t - 2000.0f) * u; };
  auto yp = [&](float v) { return kYs + v / 12.0f * kHp1; };
  EXPECT_TRUE(has_line_starting(lines, at_point(xp(2000.0f), yp(1.0f)) + " M" + at_point(xp(2000.0f + 11.0f / 12.0f), yp(12.0f)) +
                                           " L" + at_point(xp(2001.0f), yp(1.0f)) + " L" +
                                           at_point(xp(2000.0f + 23.0f / 12.0f), yp(12.0f)) + " L"))
      << "4-point poly";
  EXPECT_EQ(count_lines(lines, "(1.000)"), 1u);  // mean of the raw values
}

TEST_F(Monplot, TwelveStepsATimeUnitSpanTheWholeWindow) {
  // Monthly points over ten years 2000..2009: one year spans W / 10, so the
  // last point (2009) stands at the start of the last year's column and the
  // first at the left edge, as the labels of the years do.
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  p.nstep = 12;
  p.ie = 120;
  p.npt = 120;
  p.time.clear();
  for (int k = 0; k < 120; ++k) p.time.push_back(2000.0f + static_cast<float>(k) / 12.0f);
  p.data.assign(120 * 3, 0.0f);
  for (int k = 0; k < 120; ++k) p.at(k, 2) = static_cast<float>(k % 2);  // a zigzag: every point kept
  const std::string path = folder_.path("monthly.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  // Point k = 108 (2009.0, value 0) at x1 + 0.9 W.
  bool found = false;
  const std::string last = at_point(kX1 + 0.9f * kW1, kYs) + " L";
  for (const std::string& l : lines)
    if (l.size() >= last.size() && l.compare(l.size() - last.size(), last.size(), last) == 0) found = true;
  EXPECT_TRUE(found) << last;
  EXPECT_TRUE(has_line_starting(lines, at_point(kX1, kYs) + " M"));
  // The time label of 2009 is centred in the last column: x1 + 0.95 W.
  EXPECT_EQ(count_lines(lines, "(2009) "), 1u);
}

TEST_F(Monplot, ArrowsForCurvesWithoutALine) {
  Plot p;
  p.labmode = -1;
  for (int k = 0; k < 10; ++k) {
    p.at(k, 1) = -6.0f;                   // SO4 below its window -5..10
    p.at(k, 2) = k == 3 ? 2.0f : NAN;     // NO3: one plotted point
    p.at(k, 3) = NAN;                     // CA: none
  }
  const std::string path = folder_.path("arrows.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  // Window 2 has two variables: arrows at x + k W / 3. SO4 (k = 1) points
  // down to the window's lower edge; CA (k = 2) up to its top. NO3 in
  // window 1 (k = 1 of 1): x + W / 2, up.
  EXPECT_TRUE(has_line_starting(lines, at_point(kX1 + kW / 3.0f, kY2) + " M"));
  EXPECT_TRUE(has_line_starting(lines, at_point(kX1 + 2.0f * kW / 3.0f, kY2 + kHp) + " M"));
  EXPECT_TRUE(has_line_starting(lines, at_point(kX1 + kW / 2.0f, kY1 + kHp) + " M"));
  // Labels: the last value of SO4 (-6) although below, the one value of
  // NO3; none for CA, which has no plotted point.
  EXPECT_EQ(count_lines(lines, "(-6.000)"), 1u);
  EXPECT_EQ(count_lines(lines, "(2.000)"), 1u);
  EXPECT_EQ(count_ending(lines, " WB"), 3u + 2u);
}

TEST_F(Monplot, SumLabelDividesByTheLabelMode) {
  Plot p;
  p.labmode = 5;  // NO3: ten points of 2, sum 20 / 5
  const std::string path = folder_.path("sum.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  EXPECT_EQ(count_lines(read_lines(path), "(4.000)"), 1u);
}

TEST_F(Monplot, NoPlottedPointGivesNoLabel) {
  Plot p;
  p.labmode = 0;
  p.nskip = 8;
  p.npt = 3;  // times 2000..2002: none in the window 2008..2009
  p.time.resize(3);
  const std::string path = folder_.path("nolabel.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  EXPECT_EQ(count_ending(lines, " WB"), 3u);  // the three legend texts only
}

TEST_F(Monplot, WindowWithoutVariablesKeepsItsFrameOnly) {
  Plot p;
  p.iwin = {2, 2, 2};  // window 1 exists but holds nothing
  const std::string path = folder_.path("empty.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  EXPECT_EQ(count_lines(lines, "E+3"), 0u);
  // Both frames are drawn.
  EXPECT_EQ(count_ending(lines, " RS"), 2u);
}

int open_fds() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(Monplot, ComparisonFailuresAndPassedOverLines) {
  Plot earlier;
  for (int k = 0; k < 10; ++k) earlier.at(k, 2) = 3.5f;
  const std::string good = write_monfile(folder_, "good.mon", earlier);
  struct Case {
    const char* what;
    std::string file;
    std::string msg;
    bool curves;       // model curves drawn
    std::size_t polys;  // dashed comparison curves
  };
  const std::vector<Case> cases = {
      {"comments only", folder_.write("c.mon", "! site\n!count ,time ,NO3\n"),
       "xplotcomp: Error in comparison plot  2", false, 3},
      {"empty file", folder_.write("e.mon", ""), "xplotcomp: Error in comparison plot  2", false, 3},
      {"missing file", folder_.path("none.mon"), "xplotcomp: File  " + folder_.path("none.mon") + "  does not exist!",
       false, 3},
      {"no name matches", folder_.write("n.mon", "!count ,time ,XX\n0 2001 1\n"), "", true, 3},
      {"no comment lines", folder_.write("h.mon", "0 2001 1 2 3\n1 2002 1 2 3\n"), "", true, 3},
      {"overflowing field and short line",
       folder_.write("b.mon", "!count ,time ,NO3\n0 2001 1\n1 2002 *********\n2 2003\n3 2004 1\n"),
       "xplotcomp: 2 values passed over (no number there, or not finite) in comparison plot  2", true, 4},
      {"no time on a line",
       folder_.write("t.mon", "!count ,time ,NO3\n0 2001 1\n1 NaN 1\n2\n3 2004 1\n"),
       "xplotcomp: 2 values passed over (no number there, or not finite) in comparison plot  2", true, 4},
      // Items that do not read in a column not drawn leave the others whole.
      {"words and a value not finite in a column not drawn",
       folder_.write("w.mon", "!count ,time ,XX ,NO3\n0 2001 abc 1\n1 2002 NaN 1\n2 2003 -Infinity 1\n"), "",
       true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot p;
    p.cmp[0] = source(good);
    p.cmp[1] = source(c.file);
    const std::string path = folder_.path("cmp.eps");
    p.name(path);
    const int fds = open_fds();
    EXPECT_EQ(p.run(), c.msg);
    EXPECT_EQ(open_fds(), fds);
    expect_gs_ok(path);
    const auto lines = read_lines(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "%%EOF");
    EXPECT_EQ(count_lines(lines, "(2.000)"), c.curves ? 1u : 0u);
    EXPECT_EQ(count_lines(lines, " Da dA 0 setdash"), c.polys);
  }
}

TEST_F(Monplot, NinthComparisonSourceIsSolid) {
  Plot earlier;
  const std::string good = write_monfile(folder_, "good.mon", earlier);
  Plot p;
  for (auto& c : p.cmp) c = source(good);
  const std::string path = folder_.path("nine.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  // Sources 1..8 dash their three curves; source 9 sets a solid line.
  EXPECT_EQ(count_lines(lines, " Da dA 0 setdash"), 24u);
  EXPECT_EQ(count_lines(lines, "dA 0  6 Da dA 1  1 Da dA 2  1 Da dA 3  1 Da dA 0 setdash"), 3u);
  EXPECT_GE(count_lines(lines, "[] 0 setdash"), 3u);
}

TEST_F(Monplot, EveryObservationIsDrawnHoweverMany) {
  // 3000 observations for a plot of 10 points: more than 100 per point and
  // more than a first reading holds. They lie on a grid of 60 times by 50
  // values, so that no two of them mark the same spot of the page.
  std::string text;
  for (int k = 0; k < 3000; ++k)
    text += std::to_string(2000.0 + (k / 50) * 0.15) + " " + std::to_string(0.05 + (k % 50) * 0.078) + "\n";
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  p.obs[1] = source(folder_.write("many.obs", text), 'x');
  const std::string path = folder_.path("many.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  EXPECT_EQ(crosses(observation_block(read_lines(path), "Nitrate concentration")), 3000u);
}

TEST_F(Monplot, NotFinitePointsKeepTheirPlaceInTheBlocks) {
  // Blocks of 2 over 1, NaN, 1, 1: sums 1, -, 1, 2 (the NaN point counts as
  // the second of the first block); label 0: mean of the plotted 1, 1, 1.
  // The same from a comparison file whose value does not read (as MONWRITE
  // writes a NaN), where the message counts it.
  for (const bool comparison : {false, true}) {
    SCOPED_TRACE(comparison ? "comparison file" : "the run's own data");
    Plot p;
    p.n = 1;
    p.ivar = {2};
    p.iwin = {1};
    p.cumul = {1};
    p.nblock = 2;
    p.labmode = 0;
    p.npt = 4;
    p.time.resize(4);
    p.time[3] = 2005.0f;
    for (int k = 0; k < 4; ++k) p.at(k, 2) = comparison ? 0.0f : k == 1 ? NAN : 1.0f;
    if (comparison)
      p.cmp[0] = source(folder_.write("nan.mon", "!count ,time ,NO3\n0 2000 1\n1 2001 NaN\n2 2002 1\n3 2005 1\n"));
    const std::string path = folder_.path("nan.eps");
    p.name(path);
    EXPECT_EQ(p.run(), comparison ? "xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1" : "");
    expect_gs_ok(path);
    const auto lines = read_lines(path);
    auto xp = [](float t) { return kX1 + (t - 2000.0f) * kW1 / 10.0f; };
    auto yp = [](float v) { return kYs + v / 4.0f * kHp1; };
    EXPECT_TRUE(has_line_starting(lines, at_point(xp(2000.0f), yp(1.0f)) + " M" + at_point(xp(2002.0f), yp(1.0f)) +
                                             " L" + at_point(xp(2005.0f), yp(2.0f)) + " L"));
    EXPECT_EQ(count_lines(lines, "(1.000)"), comparison ? 0u : 1u);
  }
}

// An observation file with values that are no number: the other
// observations are drawn, and the message is the reader's count.
TEST_F(Monplot, ObservationsAroundAValueThatIsNoNumberAreDrawn) {
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  const std::string file = folder_.write("nan.obs", "2001 1.0\n2002 NaN\n2003 2.0\n2004 x\n2005 3.0\n");
  p.obs[1] = source(file, 'x');
  const std::string path = folder_.path("obsnan.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "x2 values passed over (not a finite number), the first in line 2, in file  " + file);
  expect_gs_ok(path);
  EXPECT_EQ(crosses(observation_block(read_lines(path), "Nitrate concentration")), 3u);
}

TEST_F(Monplot, EpsThatCannotBeCreatedIsReported) {
  Plot p;
  const std::string path = folder_.path("no/such/folder/plot.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "xMonplot: Cannot create EPS file " + path + ": its folder does not exist");
}

// ---- faults of plots that came back as success -----------------------------

// The observation blocks of a plot: from the first drawing after the legend
// text `last_legend` and the black colour that follows the legends, each up
// to and including the end of its line.
std::vector<std::vector<std::string>> observation_blocks(const std::vector<std::string>& lines,
                                                         const std::string& last_legend) {
  std::vector<std::vector<std::string>> out;
  bool legend = false, in = false;
  std::vector<std::string> block;
  for (const std::string& l : lines) {
    if (!in) {
      legend = legend || l.rfind("(" + last_legend + ")", 0) == 0;
      in = legend && l == "0 SG";
      continue;
    }
    block.push_back(l);
    if (l == "S 0.12 Th [] 0 setdash 0 SG") {
      out.push_back(block);
      block.clear();
    }
  }
  return out;
}

// The texts of the PostScript strings that name a value not finite.
std::vector<std::string> non_finite_texts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    for (std::size_t p = l.find('('); p != std::string::npos; p = l.find('(', p + 1)) {
      const std::size_t e = l.find(')', p);
      std::string t = l.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (t.find("inf") != std::string::npos || t.find("nan") != std::string::npos) out.push_back(l);
    }
  }
  return out;
}

// Names padded with NUL (what strncpy leaves a C library) or TAB and NUL
// find the columns of a monitoring file written with blank-padded names: the
// plot is the same, byte for byte, comparison curves included.
TEST_F(Monplot, NulPaddedNamesFindTheirComparisonColumns) {
  Plot earlier;
  for (int k = 0; k < 10; ++k) {
    earlier.at(k, 1) = 4.5f;
    earlier.at(k, 2) = 3.5f;
    earlier.at(k, 3) = 1.0f;
  }
  const std::string mon = write_monfile(folder_, "earlier.mon", earlier);
  auto draw = [&](const std::string& file, char pad, char first_pad) {
    Plot p;
    for (VARDESC& d : p.vartab) {
      std::size_t e = 8;
      while (e > 0 && d.NAME[e - 1] == ' ') --e;
      for (std::size_t k = e; k < 8; ++k) d.NAME[k] = k == e ? first_pad : pad;
    }
    p.cmp[0] = source(mon);
    const std::string path = folder_.path(file);
    p.name(path);
    EXPECT_EQ(p.run(), "") << file;
    expect_gs_ok(path);
    return path;
  };
  const std::string blank = draw("blank.eps", ' ', ' ');
  const std::string nul = draw("nul.eps", '\0', '\0');
  const std::string tab = draw("tab.eps", '\0', '\t');
  // Three dashed curves of source 1 (pattern 4 2 4 2), one per variable.
  EXPECT_EQ(count_lines(read_lines(blank), "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash"), 3u);
  // The library's own clock stamps each file, so the minute may turn between
  // two plots: compare everything but the creation date.
  const auto undated = [](const std::string& path) {
    std::vector<std::string> lines = read_lines(path);
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("%%CreationDate:"); });
    return lines;
  };
  EXPECT_EQ(undated(nul), undated(blank));
  EXPECT_EQ(undated(tab), undated(blank));
}

// The largest counts that pass: 1000 intervals on both axes and 1001 time
// labels. Grid lines: 1000 vertical in each of the two windows (the ticks
// 2000.009 .. 2009.000 of the axis 2000..2009, named by their labels in
// (f8.3); the axis spans 10 years), 999 horizontal in window 1 (NO3, 1000
// intervals) and 4 in window 2 (5 intervals); besides them one marker line
// per window and the zero line of window 2 (-5..10): 3006 single segments.
TEST_F(Monplot, ThousandIntervalsAreDrawn) {
  Plot p;
  p.taxis.NTICK = 1000;
  put(p.taxis.FMT, 8, "(f8.3)");
  p.vartab[1].NINT = 1000;
  const std::string path = folder_.path("thousand.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto lines = read_lines(path);
  std::size_t segments = 0;
  for (const std::string& l : lines)
    if (count_lines({l}, " M") == 1 && l.find(" M", l.find(" M") + 2) == std::string::npos &&
        l.size() > 4 && l.compare(l.size() - 4, 4, " L S") == 0)
      ++segments;
  EXPECT_EQ(segments, 3006u);
}

// Extreme but finite inputs: every call either refuses with an "x" message
// and creates no file, or writes a file that ghostscript runs and that holds
// no text of a value that is not finite (on a page a hundred times as wide
// as high, with the message that its texts do not fit).
TEST_F(Monplot, ExtremeFiniteInputsRefuseOrDrawAValidFile) {
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    const char* what;
    void (*set)(Plot&);
    bool refused;
    bool unfit = false;  // drawn with the message that the texts do not fit
  };
  const Case cases[] = {
      {"page aspect 1e-10", [](Plot& p) { p.pageasp = 1e-10f; }, true},
      {"page aspect 0.01", [](Plot& p) { p.pageasp = 0.01f; }, false},
      {"page aspect 100", [](Plot& p) { p.pageasp = 100.0f; }, false, true},
      {"page aspect 1e10", [](Plot& p) { p.pageasp = 1e10f; }, true},
      {"page aspect smallest normal float", [](Plot& p) { p.pageasp = std::numeric_limits<float>::min(); }, true},
      {"page aspect largest float", [](Plot& p) { p.pageasp = kMax; }, true},
      {"limits -3e38..10", [](Plot& p) { p.vartab[1].YMIN = -3e38f; p.vartab[1].YMAX = 10.0f; }, false},
      {"limits -3e38..10 in 1000 intervals",
       [](Plot& p) { p.vartab[1].YMIN = -3e38f; p.vartab[1].YMAX = 10.0f; p.vartab[1].NINT = 1000; }, false},
      {"limits -max..max", [](Plot& p) { p.vartab[1].YMIN = -kMax; p.vartab[1].YMAX = kMax; }, true},
      {"limits max/2..max", [](Plot& p) { p.vartab[1].YMIN = kMax / 2; p.vartab[1].YMAX = kMax; }, false},
      {"limits -max..-max/2 in 1000 intervals",
       [](Plot& p) { p.vartab[1].YMIN = -kMax; p.vartab[1].YMAX = -kMax / 2; p.vartab[1].NINT = 1000; }, false},
      {"limits 0..max", [](Plot& p) { p.vartab[0].YMIN = 0.0f; p.vartab[0].YMAX = kMax; }, false},
      {"equal limits 5..5", [](Plot& p) { p.vartab[1].YMIN = 5.0f; p.vartab[1].YMAX = 5.0f; }, true},
      {"limits 1e-38..2e-38 (values far above)",
       [](Plot& p) { p.vartab[1].YMIN = 1e-38f; p.vartab[1].YMAX = 2e-38f; }, false},
      {"2^31 - 1 steps a time unit", [](Plot& p) { p.nstep = INT32_MAX; }, false},
      {"times at -max and max",
       [](Plot& p) {
         p.time[0] = -kMax;
         p.time[9] = kMax;
       },
       false},
      {"marker time max", [](Plot& p) { p.tmark = kMax; }, false},
      {"marker time -max", [](Plot& p) { p.tmark = -kMax; }, false},
      {"axis start -max", [](Plot& p) { p.taxis.START = -kMax; }, true},
      {"axis end max", [](Plot& p) { p.taxis.END = kMax; }, true},
      {"values max, mean label, running sums",
       [](Plot& p) {
         for (int k = 0; k < 10; ++k) p.at(k, 2) = kMax;
         p.cumul[1] = 1;
         p.labmode = 0;
       },
       false},
      {"values max, sum label", [](Plot& p) {
         for (int k = 0; k < 10; ++k) p.at(k, 2) = kMax;
         p.labmode = 1;
       }, false},
      {"values -max and max, last label with running sums",
       [](Plot& p) {
         for (int k = 0; k < 10; ++k) p.at(k, 1) = k % 2 == 0 ? kMax : -kMax;
         p.cumul[0] = 1;
         p.labmode = -1;
       },
       false},
      {"constant observation at time, value and deviation max",
       [](Plot& p) {
         p.obs[1] = source("1obsonly", 'x');
         p.obs[1].PAR[0] = kMax;
         p.obs[1].PAR[1] = kMax;
         p.obs[1].PAR[2] = kMax;
       },
       false},
      {"constant observation, factor max",
       [](Plot& p) {
         p.obs[1] = source("1obsonly", 'w');
         p.obs[1].PAR[0] = 2003.0f;
         p.obs[1].PAR[1] = 3.0f;
         p.obs[1].PAR[2] = 1.0f;
         p.obs[1].FAC = kMax;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot p;
    c.set(p);
    const std::string path = folder_.path("extreme.eps");
    std::filesystem::remove(path);
    p.name(path);
    const std::string msg = p.run();
    if (c.refused) {
      EXPECT_EQ(msg.substr(0, 1), "x") << msg;
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    if (c.unfit) {
      EXPECT_TRUE(msg.starts_with("xMonplot: The ") && msg.ends_with(" do not fit on this page!")) << msg;
    } else {
      EXPECT_EQ(msg, "");
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    expect_gs_ok(path);
    EXPECT_EQ(non_finite_texts(read_lines(path)), std::vector<std::string>{});
  }
}

// Value labels of limits near the largest float, -3e38..10 in 2 intervals:
// -3e38, -1.5e38 and 10 (the product 2 * (10 + 3e38) overflows a float).
TEST_F(Monplot, ValueLabelsNearTheFloatLimitsAreTheirValues) {
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  p.vartab[1].YMIN = -3e38f;
  p.vartab[1].YMAX = 10.0f;
  p.vartab[1].NINT = 2;
  p.taxis.NOLAB = 'n';  // labels from k = 0
  const std::string path = folder_.path("limits.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  // The range's label format is g12.4 (no whole step, beyond the integers).
  const auto lines = read_lines(path);
  EXPECT_EQ(non_finite_texts(lines), std::vector<std::string>{});
  EXPECT_TRUE(has_line_starting(lines, "(-0.3000E+39) "));
  EXPECT_TRUE(has_line_starting(lines, "(-0.1500E+39) "));
  EXPECT_TRUE(has_line_starting(lines, "(10.00) "));
}

// Observations on one spot of the page (within a tenth of the marker size,
// 0.0006 page units, in one window and one style) are drawn once. Window 1
// (NO3, 0..4) maps a year to W / 10 = 0.0472 and a value unit to
// Hp / 4 = 0.0730 page units: 0.01 year is 0.00047 (one spot), 0.02 year
// 0.00094 (two); 0.005 value units are 0.00037 (one), 0.01 units 0.00073
// (two). Error bars: 0.5 and 0.6 differ by 0.0073 (two bars).
TEST_F(Monplot, ObservationsOnOneSpotAreDrawnOnce) {
  std::string text = "2001 2.0\n2001 2.0\n2001.01 2.0\n2001.02 2.0\n";
  for (int k = 0; k < 100; ++k) text += "2003 2.0\n";
  text += "2003 2.005\n2003 2.01\n";
  text += "2005 1.0 0.5\n2005 1.0 0.5\n2005 1.0 0.6\n";
  const std::string obsfile = folder_.write("spots.obs", text);
  struct Case {
    char second_kind;         // kind of the second source in window 2
    std::size_t window2_marks;  // marks drawn by that source
  };
  for (const Case c : {Case{'x', 0}, Case{'c', 4}}) {
    SCOPED_TRACE(c.second_kind);
    Plot p;
    p.obs[1] = source(obsfile, 'x', 1, 2);              // NO3, window 1
    p.obs[0] = source(obsfile, 'x', 1, 2);              // SO4, window 2
    p.obs[2] = source(obsfile, c.second_kind, 1, 2);    // CA, window 2
    const std::string path = folder_.path("spots.eps");
    p.name(path);
    EXPECT_EQ(p.run(), "");
    expect_gs_ok(path);
    const auto blocks = observation_blocks(read_lines(path), "Calcium balance");
    ASSERT_EQ(blocks.size(), 3u);
    // Sources in argument order: SO4 (window 2), NO3 (window 1), CA (window 2).
    // Window 1 marks 2001, 2001.02, 2003 at 2.0 and at 2.01, 2005: 5.
    // Window 2 (-5..10, 0.0195 page units a value unit) takes 2.0, 2.005
    // and 2.01 as one spot: 4. Error bars 0.5 and 0.6: 2 in each window.
    auto bars = [](const std::vector<std::string>& b) {
      std::size_t n = 0;
      for (const std::string& l : b)
        if (l.size() > 4 && l.compare(l.size() - 4, 4, " L S") == 0 && count_lines({l}, " M") == 1 &&
            l.find(" M", l.find(" M") + 2) == std::string::npos)
          ++n;
      return n;
    };
    EXPECT_EQ(crosses(blocks[0]), 4u);
    EXPECT_EQ(bars(blocks[0]), 2u);
    EXPECT_EQ(crosses(blocks[1]), 5u);
    EXPECT_EQ(bars(blocks[1]), 2u);
    // The third source repeats the first in its window: its error bars
    // coincide; its marks too when they have the same style.
    EXPECT_EQ(crosses(blocks[2]), c.window2_marks);
    EXPECT_EQ(bars(blocks[2]), 0u);
  }
}

// Marks far beyond the page (values of 1e20 on an axis of 0..4) are left
// out, once or many times. Error bars on one spot with lengths 0.5 and 0.6
// (0.0073 page units apart) are two.
TEST_F(Monplot, FarSpotsAreLeftOutAndBarsOfOtherLengthsToldApart) {
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  p.obs[1] = source(folder_.write("far.obs", "2001 1e20\n2001 1e20\n2001 2e20\n2002 -1e20\n2002 -1e20\n"
                                              "2003 2 0.5\n2003 2 0.6\n2003 2 0.5\n2003 2 0.6\n"),
                    'x', 1, 2);
  const std::string path = folder_.path("far.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto blocks = observation_blocks(read_lines(path), "Nitrate concentration");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(crosses(blocks[0]), 1u);  // 2003
  EXPECT_EQ(count_ending(blocks[0], " L S") - crosses(blocks[0]), 2u);
}

// Where no two observations share a spot, every one is drawn as it would be
// alone: the marks of a plot of several observations, 1.5 tenths of the
// marker size apart, are those of the plots of each one by itself, in file
// order, byte for byte. One window: a year is W1 / 10 = 0.091 page units, a
// value unit Hp1 / 4 = 0.141; 0.01 year and 0.0065 units are 0.00091 page
// units, 1.5 tenths of the marker size.
TEST_F(Monplot, ObservationsOnSeparateSpotsAreDrawnAsAlone) {
  const std::vector<std::string> rows = {"2001 2.0",      "2001.01 2.0",     "2001 2.0065",   "2001.01 2.0065",
                                         "2004 1.0 0.5",  "2004.01 1.0 0.5", "2006 3.0 0.25", "2006.01 3.0065 0.25",
                                         "2001 2.013"};
  auto block = [&](const std::string& text, const std::string& name) {
    Plot p;
    p.n = 1;
    p.ivar = {2};
    p.iwin = {1};
    p.cumul = {0};
    p.obs[1] = source(folder_.write(name + ".obs", text), 'x', 1, 2);
    const std::string path = folder_.path(name + ".eps");
    p.name(path);
    EXPECT_EQ(p.run(), "");
    const auto b = observation_blocks(read_lines(path), "Nitrate concentration");
    EXPECT_EQ(b.size(), 1u);
    return b.empty() ? std::vector<std::string>{} : b[0];
  };
  // Each alone: width 1, its error bar (if any), width 0, its mark, the end.
  std::vector<std::string> bars, marks;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto b = block(rows[k] + "\n", "one" + std::to_string(k));
    ASSERT_GE(b.size(), 4u);
    const std::size_t mark = b.size() - 2;
    for (std::size_t i = 1; i < mark; ++i)
      if (b[i] != " 0.24000 Th") bars.push_back(b[i]);
    marks.push_back(b[mark]);
  }
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  std::vector<std::string> expected = {" 1.00000 Th"};
  expected.insert(expected.end(), bars.begin(), bars.end());
  expected.push_back(" 0.24000 Th");
  expected.insert(expected.end(), marks.begin(), marks.end());
  expected.push_back("S 0.12 Th [] 0 setdash 0 SG");
  EXPECT_EQ(block(all, "all"), expected);
  EXPECT_EQ(bars.size(), 4u);
  EXPECT_EQ(marks.size(), rows.size());
}

// Of the kinds that join the observations by a line, a vertex on the spot of
// the vertex before is left out; a later return to a spot is drawn.
TEST_F(Monplot, LineOfObservationsLeavesOutRepeatedVertices) {
  Plot p;
  p.n = 1;
  p.ivar = {2};
  p.iwin = {1};
  p.cumul = {0};
  p.obs[1] = source(folder_.write("line.obs", "2001 1\n2001 1\n2001.005 1\n2003 2\n2003 2\n2001 1\n"), 's', 1, 2);
  const std::string path = folder_.path("line.eps");
  p.name(path);
  EXPECT_EQ(p.run(), "");
  expect_gs_ok(path);
  const auto blocks = observation_blocks(read_lines(path), "Nitrate concentration");
  ASSERT_EQ(blocks.size(), 1u);
  const auto& b = blocks[0];
  EXPECT_EQ(count_ending(b, " M"), 1u);
  EXPECT_EQ(count_ending(b, " L"), 2u);
  // x = x1 + (t - 2000) * W1 / 10, y = y1 + v / 4 * Hp1 (one window).
  auto xp = [](float t) { return kX1 + (t - 2000.0f) * kW1 / 10.0f; };
  auto yp = [](float v) { return kYs + v / 4.0f * kHp1; };
  ASSERT_EQ(b.size(), 6u);
  EXPECT_EQ(b[2], at_point(xp(2001.0f), yp(1.0f)) + " M");
  EXPECT_EQ(b[3], at_point(xp(2003.0f), yp(2.0f)) + " L");
  EXPECT_EQ(b[4], at_point(xp(2001.0f), yp(1.0f)) + " L");
}

// The observation line's width: width 0, then 0.5 for the kinds "b" and
// "w" (two lines); dashes for "b" and "d".
TEST_F(Monplot, ObservationLineWidthIsSetInTwoStepsForWideKinds) {
  struct Kind {
    char kind;
    std::vector<std::string> head;  // the block's first lines
  };
  const std::string dash = "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash";
  const Kind kinds[] = {
      {'b', {" 1.00000 Th", " 0.24000 Th", " 0.50000 Th", dash}},
      {'w', {" 1.00000 Th", " 0.24000 Th", " 0.50000 Th"}},
      {'d', {" 1.00000 Th", " 0.24000 Th", dash}},
      {'x', {" 1.00000 Th", " 0.24000 Th"}},
  };
  const std::string obsfile = folder_.write("w.obs", "2001 1\n2003 2\n");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    Plot p;
    p.n = 1;
    p.ivar = {2};
    p.iwin = {1};
    p.cumul = {0};
    p.obs[1] = source(obsfile, k.kind, 1, 2);
    const std::string path = folder_.path("w.eps");
    p.name(path);
    EXPECT_EQ(p.run(), "");
    expect_gs_ok(path);
    const auto blocks = observation_blocks(read_lines(path), "Nitrate concentration");
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_GT(blocks[0].size(), k.head.size());
    EXPECT_EQ(std::vector<std::string>(blocks[0].begin(), blocks[0].begin() + static_cast<std::ptrdiff_t>(k.head.size())),
              k.head);
    EXPECT_EQ(count_lines(blocks[0], " Th"), k.head.size() - (k.head.back() == dash ? 1u : 0u) + 1u);
  }
}

}  // namespace
