// Marks of the monitoring plot that lie far off their window, through the C
// boundary of libgorvunex.so: observations of every kind and error bars at
// -9999 and +-1e30 on a narrow value axis, curves that run off the page and
// back, comparison curves, arrows and labels of many data sets, and a seeded
// run of a few hundred random plots. Every file the plot reports as drawn
// runs in ghostscript and writes no position farther than a page beyond the
// page; every refused plot leaves no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EpsPageBox.h"
#include "Ghostscript.h"
#include "MonplotCall.h"
#include "TempFolder.h"
#include "eps_fixture.h"
#include "gorvunex.h"

namespace {

using namespace monplot_call;
using epstest::fixed_time;
using epstest::read_lines;

constexpr float kMax = std::numeric_limits<float>::max();

// ---- one MONPLOT call ----------------------------------------------------------

// All 32 arguments. Defaults: one variable NO3 on the narrow axis 0 .. 0.01
// (one interval: its labels 0 and 0.01 fit the default left margin) in one
// window, ten yearly points 2000..2009 at 0.005 on an axis 2000..2009; no
// grid, marker, zero line or value label.
struct Call : MonplotCall {
  Call() {
    nvd = 1;
    n = 1;
    ivar = {1};
    cumul = {0};
    iwin = {1};
    vartab = {var("NO3", "Nitrate", 0.0f, 0.01f, 1)};
    lwidth = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ie = 10;
    npt = 10;
    obs.assign(1, OUTVAR{});
    std::strcpy(title1.data(), "Far marks");
    std::strcpy(title2.data(), "Run");
    taxis.NTICK = 9;
    taxis.LSTEP = 1;
    taxis.END = 2009.0f;
    for (int p = 0; p < 10; ++p) time.push_back(2000.0f + static_cast<float>(p));
    data.assign(10, 0.005f);
  }
};

// Geometry of the default call (page 1 x 1/1.414, 550 points a page unit):
// one width-limited pane 0.91 wide and 0.91 / 1.618 high; a year spans a
// tenth of it, the value 0.01 the pane's height. The page box reaches one
// page unit beyond the page on every side (the page's longer side is its
// width).
constexpr float kScale = 550.0f;
constexpr float kH = 1.0f / 1.414f;
constexpr float kX = 0.06f;
constexpr float kW = 0.91f;
constexpr float kHp = kW / 1.618f;
constexpr float kY = kH - (0.07f * kH + kHp);
float xt(float t) { return kX + (t - 2000.0f) * kW / 10.0f; }
float yv(float v) { return kY + v / 0.01f * kHp; }

std::string at_point(float x, float y) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%8.4f%8.4f", static_cast<double>(x), static_cast<double>(y));
  return buf;
}

// The clip of the window around marks that reach beyond it.
std::string window_clip() { return "GS" + at_point(kX, kY) + at_point(kW, kHp) + " rectclip"; }

// The observation block of a plot of one source: from the first line after
// the last legend's colour reset to the end of the observation line.
std::vector<std::string> observation_block(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool legend = false, in = false;
  for (const std::string& l : lines) {
    if (!in) {
      legend = legend || l.rfind("(Nitrate)", 0) == 0;
      in = legend && l == "0 SG";
      continue;
    }
    out.push_back(l);
    if (l == "S 0.12 Th [] 0 setdash 0 SG") break;
  }
  return out;
}

// Ghostscript's verdict on each file at 2400 dpi on the nullpage device
// ("" when it runs to its end; else the name of the error): the files are
// run by four ghostscript processes, each running its share one after the
// other from a script written into the folder, every file within a save
// and restore (nothing it defines or leaves on the stacks reaches the next)
// and within stopped (an error ends the file, not the process). 2400 dpi
// gives ghostscript a device range thirty times narrower in points than
// its default 72.
std::vector<std::string> nullpage_verdicts(const std::vector<std::string>& files, const TempFolder& folder) {
  std::vector<std::string> verdict(files.size(), "not run");
  constexpr std::size_t kProcesses = 4;
  auto work = [&](std::size_t part) {
    std::string script =
        "/judge { save exch /jpath exch def count /jcount exch def\n"
        "jpath { run } stopped\n"
        "{ (ERR ) print jpath print ( ) print $error /errorname get =only (\\n) print }\n"
        "{ (OK ) print jpath print (\\n) print } ifelse\n"
        "count jcount sub { pop } repeat cleardictstack restore } bind def\n";
    for (std::size_t i = part; i < files.size(); i += kProcesses) {
      script += "(";
      for (const char ch : files[i]) {
        if (ch == '(' || ch == ')' || ch == '\\') script += '\\';
        script += ch;
      }
      script += ") judge\n";
    }
    const std::string run = folder.write("judge" + std::to_string(part) + ".ps", script);
    const ghostscript::Run g = ghostscript::run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                                 "--permit-file-read=" + folder.dir() + "/", "-r2400",
                                                 "-sDEVICE=nullpage", run});
    std::istringstream out(g.out);
    std::string line;
    for (std::size_t i = part; i < files.size() && std::getline(out, line); i += kProcesses) {
      if (line == "OK " + files[i]) verdict[i].clear();
      else verdict[i] = "status " + std::to_string(g.status) + ": " + line;
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kProcesses; ++t) threads.emplace_back(work, t);
  for (std::thread& t : threads) t.join();
  return verdict;
}

class MonplotOffPage : public ::testing::Test {
 protected:
  // Draws the call into a new file: drawn, and no position beyond the page
  // box. Returns the file's lines; ghostscript judges the file in
  // judge_files() (unless it is a reference of marks inside their window).
  std::vector<std::string> draw(Call& c, const std::string& name, bool judge = true) {
    const std::string path = folder_.path(name);
    EXPECT_EQ(c.run(path), "");
    const std::vector<std::string> lines = read_lines(path);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(brisko_test::lines_beyond_page_box(lines, c.pageasp), std::vector<std::string>{}) << name;
    if (judge) files_.push_back(path);
    return lines;
  }
  // Every file drawn runs in ghostscript without error, balanced, and paints
  // nothing outside its bounding box.
  void judge_files() {
    if (!ghostscript::available()) return;
    const std::vector<std::string> verdict = ghostscript::check_each(files_);
    for (std::size_t i = 0; i < files_.size(); ++i) EXPECT_EQ(verdict[i], "") << files_[i];
    files_.clear();
  }
  TempFolder folder_{"monplot_offpage"};
  std::vector<std::string> files_;
};

// Observations far below and above a window of 0 .. 0.01 (-9999 as a
// file's missing code, +-1e30, and 3e38 whose page position overflows a
// float) beside two inside it, for every kind letter. A marker off the page
// is left out: the plot draws the two inside exactly as a file of those two
// alone. A stick reaches from the window's lower edge to the box's edge; a
// line runs along the box's edges and comes back to the next observation.
TEST_F(MonplotOffPage, FarObservationsOfEveryKindOnANarrowAxis) {
  const std::string inside = "2001 0.004\n2005 0.006\n";
  const std::string far = "2001 0.004\n2002 -9999\n2003 1e30\n2004 -1e30\n2005 0.006\n2006 3e38\n2007 -3e38\n";
  for (const char kind : std::string("oxcntqv3456789lswdbf")) {
    SCOPED_TRACE(std::string(1, kind));
    Call alone;
    alone.obs[0] = source(folder_.write("inside.obs", inside), kind);
    const std::vector<std::string> want = observation_block(draw(alone, "inside.eps", false));
    Call c;
    c.obs[0] = source(folder_.write("far.obs", far), kind);
    const std::vector<std::string> got = observation_block(draw(c, std::string("far_") + kind + ".eps"));
    ASSERT_GE(want.size(), 4u);
    const bool marker = std::string("oxcntqv3456789").find(kind) != std::string::npos;
    // The far observations are drawn within the window's clip.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], window_clip());
    if (marker) {
      EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), want);
      continue;
    }
    // The observations inside are drawn where they were.
    auto holds = [&](const std::string& head) {
      return std::any_of(got.begin(), got.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    if (kind == 'l') {
      EXPECT_TRUE(holds(at_point(xt(2001.0f), yv(0.004f)) + " M" + at_point(xt(2001.0f), kY) + " L S"));
      // The stick of 1e30 from the box's top edge down to the window.
      EXPECT_TRUE(holds(at_point(xt(2003.0f), 1.0f + kH) + " M" + at_point(xt(2003.0f), kY) + " L S"));
      EXPECT_EQ(got.size(), want.size() + 6);  // the clip, and 5 sticks more, cut at the box
    } else {
      EXPECT_TRUE(holds(at_point(xt(2001.0f), yv(0.004f)) + " M"));
      EXPECT_TRUE(holds(at_point(xt(2005.0f), yv(0.006f)) + " L"));
    }
  }
  judge_files();
}

// Error bars of far observations: a bar wholly below or above the page box
// is left out; a bar that reaches through the window is cut at the box's
// edges and keeps its part on the page, where the window's clip cuts it at
// the window's edges.
TEST_F(MonplotOffPage, FarErrorBarsAreLeftOutOrCutAtThePageBox) {
  Call c;
  c.obs[0] = source(folder_.write("bars.obs",
                                  "2001 0.005 0.001\n"  // inside: 0.004 .. 0.006
                                  "2002 -9999 1\n"      // wholly below
                                  "2003 1e30 1e30\n"    // 0 .. 2e30: up from the window's lower edge
                                  "2004 0.005 1e30\n"   // through the whole page
                                  "2005 -1e30 1\n"      // wholly below
                                  "2006 3e38 3e38\n"    // 0 .. 6e38, beyond the floats
                                  "2007 1e30 1\n"),     // wholly above
                    'x', 1, 2);
  const std::vector<std::string> block = observation_block(draw(c, "bars.eps"));
  const float top = 1.0f + kH, bottom = -1.0f;
  const std::vector<std::string> want_bars = {
      at_point(xt(2001.0f), 0.005f / 0.01f * kHp + kY - 0.001f / 0.01f * kHp) + " M" +
          at_point(xt(2001.0f), 0.005f / 0.01f * kHp + kY + 0.001f / 0.01f * kHp) + " L S",
      at_point(xt(2003.0f), kY) + " M" + at_point(xt(2003.0f), top) + " L S",
      at_point(xt(2004.0f), bottom) + " M" + at_point(xt(2004.0f), top) + " L S",
      at_point(xt(2006.0f), kY) + " M" + at_point(xt(2006.0f), top) + " L S",
  };
  ASSERT_GE(block.size(), want_bars.size() + 2);
  EXPECT_EQ(block[0], window_clip());  // the bars that reach beyond the window are cut at its edges
  EXPECT_EQ(block[1], " 1.00000 Th");
  EXPECT_EQ(std::vector<std::string>(block.begin() + 2, block.begin() + 2 + static_cast<std::ptrdiff_t>(want_bars.size())),
            want_bars);
  EXPECT_EQ(block[want_bars.size() + 2], " 0.24000 Th");
  judge_files();
}

// A curve that runs from the window far up (1e30), from there far down
// (-1e20) and back: on the rendered page it rises at 2003, falls through
// the whole page at 2005 (the unbounded segment from 1e30 to -1e20 crosses
// the window a ten-billionth of a year before 2005) and rises again at
// 2006. Nothing is drawn at 2004.5, where a segment between the two far
// vertices pressed (or cut off by the interpreter) one by one would cross.
// A comparison curve of the same values is drawn the same way.
TEST_F(MonplotOffPage, CurvesCrossThePageWhereTheyDo) {
  struct Case {
    const char* what;
    bool comparison;
  };
  for (const Case k : {Case{"model curve", false}, Case{"comparison curve", true}}) {
    SCOPED_TRACE(k.what);
    Call c;
    c.lwidth.fill(2.0f);
    std::vector<float> v(10, 0.005f);
    v[4] = 1e30f;
    v[5] = -1e20f;
    if (k.comparison) {
      std::string text = "! comparison\n!count time NO3\n";
      for (int p = 0; p < 10; ++p) text += std::to_string(p + 1) + " " + std::to_string(2000 + p) + " " +
                                           (p == 4 ? "1e30" : p == 5 ? "-1e20" : "0.005") + "\n";
      c.cmp[0] = source(folder_.write("cmp.mon", text));
      c.coltab[0] = 0;  // the model curve, drawn over it, in blue at 0.005 (k = 1)
      c.coltab[2] = 255;
      c.data.assign(10, 0.005f);
      c.lwidth[0] = 2.0f / 1.6f;  // the comparison source's width 1.6 * lwidth(1)
    } else {
      c.data = v;
    }
    const std::string name = k.comparison ? "cmp.eps" : "curve.eps";
    draw(c, name);
    judge_files();
    if (!ghostscript::available()) continue;
    const ghostscript::Image img = ghostscript::render(folder_.path(name));
    ASSERT_TRUE(img.ok());
    // Red for the model curve, black for the comparison curve (dashed: a
    // few points down the column are looked at).
    auto painted = [&](float x, float y0, float y1) {
      const int px = static_cast<int>(std::floor(x * kScale));
      for (int py = static_cast<int>(y0 * kScale); py <= static_cast<int>(y1 * kScale); ++py)
        for (int dx = -1; dx <= 1; ++dx) {
          const auto p = img.pixel(px + dx, py);
          if (k.comparison ? p[0] + p[1] + p[2] < 3 * 100 : p[0] > 200 && p[1] < 80 && p[2] < 80) return true;
        }
      return false;
    };
    const float lo = kY + 0.1f * kHp, mid = kY + 0.3f * kHp, hi = kY + 0.9f * kHp;
    EXPECT_TRUE(painted(xt(2005.0f), lo, mid)) << "the fall at 2005 below the curve's level";
    EXPECT_TRUE(painted(xt(2005.0f), kY + 0.7f * kHp, hi)) << "the fall at 2005 above it";
    EXPECT_TRUE(painted(xt(2003.0f), kY + 0.7f * kHp, hi)) << "the rise at 2003";
    EXPECT_TRUE(painted(xt(2006.0f), lo, mid)) << "the rise at 2006";
    EXPECT_FALSE(painted(xt(2003.0f), lo, mid)) << "below the curve at 2003";
    for (const float t : {2004.3f, 2004.5f, 2004.7f}) {
      EXPECT_FALSE(painted(xt(t), lo, mid)) << t;
      EXPECT_FALSE(painted(xt(t), kY + 0.7f * kHp, hi)) << t;
    }
  }
}

// Elements placed by count rather than by value: the arrows of 150 data
// sets in one window stand ever farther to the right (a second of a
// window's width apart), and the time labels of a first tick far before the
// axis start (-2e9, every 2e9th tick) lie far to the left: those beyond
// the page box are left out. Their value labels stack down from the
// window's top, set so small that all 150 stay in the window.
TEST_F(MonplotOffPage, ArrowsAndLabelsBeyondThePageBoxAreLeftOut) {
  Call c;
  c.nset = 150;
  c.iset.clear();
  for (int32_t s = 1; s <= c.nset; ++s) c.iset.push_back(s);
  c.data.assign(10 * 150, 1.0f);  // every curve above its window: an arrow each
  c.labmode = -1;
  c.obs.assign(150, OUTVAR{});
  c.taxis.LFIRST = -2000000000;
  c.taxis.LSTEP = 2000000000;
  const std::vector<std::string> lines = draw(c, "many.eps");
  // Arrows at x + k W / 2 up to the box's right edge at 2: k = 1..4.
  std::size_t arrows = 0, labels = 0, time_labels = 0;
  for (const std::string& l : lines) {
    arrows += l == "CP S";
    // A curve's value label: " 1:" and its value, on a white box, anchored
    // at its top right ("... x y WB").
    if (l.find(':') != std::string::npos && l.size() > 3 && l.compare(l.size() - 3, 3, " WB") == 0) {
      ++labels;
      std::istringstream f(l.substr(l.rfind(')') + 1));
      float size = 0, x = 0, y = 0;
      int v = 0, h = 0;
      f >> size >> v >> h >> x >> y;
      EXPECT_GT(y - size, kY) << l;
      EXPECT_LE(y, kY + kHp) << l;
    }
    time_labels += l.rfind("(2000)", 0) == 0;
  }
  EXPECT_EQ(arrows, 4u);
  EXPECT_EQ(labels, 150u);
  EXPECT_EQ(time_labels, 1u);  // tick 0; tick -2e9 is left out
  judge_files();
}

// ---- random plots --------------------------------------------------------------

// One random plot: 1 to 4 variables in up to 3 windows, 1 or 2 data sets
// (now and then 40), limits narrow, wide, inverted, tiny or near the
// floats' end; series with spikes of +-1e30, -9999, +-3.4e38 and NaN;
// observation files and constants of every kind with far values, error
// bars and factors; comparison files of far values; page aspects from 0.005
// to 150 (refused outside 0.01 .. 100); far time labels and marker times.
struct Random {
  std::mt19937 rng;
  explicit Random(std::uint32_t seed) : rng(seed) {}
  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool chance(double p) { return unit() < p; }
  template <class T, std::size_t N>
  T pick(const std::array<T, N>& a) {
    return a[static_cast<std::size_t>(below(static_cast<int>(N)))];
  }
  float value() {
    static constexpr std::array<float, 12> kFar = {1e30f, -1e30f, -9999.0f, kMax, -kMax, 3e38f, -3e38f,
                                                   1e20f, -1e15f, 1e5f, -1e5f, 0.0f};
    if (chance(0.25)) return pick(kFar);
    if (chance(0.02)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>((unit() - 0.3) * std::pow(10.0, below(5) - 2));
  }
  std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
  }
};

Call random_call(Random& r, const TempFolder& folder, int id) {
  Call c;
  static constexpr std::array<float, 12> kAsp = {0.005f, 0.01f, 0.1f, 0.5f, 0.7071f, 1.0f,
                                                 1.414f, 3.0f,   10.0f, 100.0f, 150.0f, 2.2f};
  c.pageasp = r.pick(kAsp);
  c.n = 1 + r.below(4);
  c.nvd = c.n + r.below(2);
  c.vartab.clear();
  for (int32_t e = 0; e < c.nvd; ++e) {
    static constexpr std::array<std::array<float, 2>, 9> kLimits = {{{0.0f, 0.01f},
                                                                     {0.0f, 10.0f},
                                                                     {-5.0f, 5.0f},
                                                                     {-1e30f, 1e30f},
                                                                     {1e-30f, 2e-30f},
                                                                     {10.0f, 0.0f},
                                                                     {-3e38f, 1e37f},
                                                                     {1e37f, 3e38f},
                                                                     {-1e5f, -1e4f}}};
    const auto lim = r.pick(kLimits);
    c.vartab.push_back(var("V" + std::to_string(e + 1), "Variable " + std::to_string(e + 1), lim[0], lim[1],
                           1 + r.below(10)));
  }
  c.ivar.clear();
  c.iwin.clear();
  c.cumul.clear();
  const int nwin = 1 + r.below(std::min(c.n, 3));
  for (int32_t j = 0; j < c.n; ++j) {
    c.ivar.push_back(1 + r.below(c.nvd));
    c.iwin.push_back(1 + r.below(nwin));
    c.cumul.push_back(r.chance(0.3) ? -1 : 0);
  }
  c.nset = r.chance(0.05) ? 40 : 1 + r.below(2);
  c.iset.clear();
  for (int32_t s = 1; s <= c.nset; ++s) c.iset.push_back(s);
  const int years = 2 + r.below(20);
  c.nstep = r.chance(0.3) ? 12 : 1;
  c.taxis.START = 2000.0f;
  c.taxis.END = static_cast<float>(2000 + years - 1);
  c.taxis.NTICK = 1 + r.below(12);
  c.taxis.LSTEP = 1 + r.below(3);
  c.taxis.LFIRST = r.chance(0.1) ? -2000000000 : r.below(2);
  if (c.taxis.LFIRST < 0) c.taxis.LSTEP = 2000000000;
  c.nskip = r.chance(0.2) ? 1 : 0;
  c.npt = years * c.nstep;
  c.ie = c.npt;
  c.time.clear();
  for (int32_t p = 0; p < c.npt; ++p) c.time.push_back(2000.0f + static_cast<float>(p) / static_cast<float>(c.nstep));
  if (r.chance(0.05)) c.time[0] = r.chance(0.5) ? -kMax : std::numeric_limits<float>::quiet_NaN();
  c.data.assign(static_cast<std::size_t>(c.npt) * static_cast<std::size_t>(c.nset * c.nvd), 0.0f);
  const double spikes = r.unit() * 0.3;
  for (float& v : c.data) v = r.chance(spikes) ? r.value() : static_cast<float>(r.unit()) * 10.0f;
  c.nblock = r.below(13);
  c.labmode = r.below(5) - 2;
  c.tmark = r.chance(0.5) ? 2000.0f + static_cast<float>(r.below(years)) : r.value();
  c.zerow = r.chance(0.5) ? 0.5f : -1.0f;
  c.igrid = r.chance(0.5) ? 200 : 255;
  for (float& w : c.lwidth) w = r.chance(0.05) ? 1e6f : static_cast<float>(r.unit() * 4.0);

  // Observation sources of the first data sets.
  static constexpr std::array<char, 24> kKinds = {'o', 'x', 'c', 'n', 't', 'q', 'v', 'l', '3', '4', '5', '9',
                                                  's', 'w', 'd', 'b', 'f', 'X', ' ', 'o', 'x', 'l', 's', 'd'};
  c.obs.assign(static_cast<std::size_t>(c.nset * c.nvd), OUTVAR{});
  for (std::size_t k = 0; k < c.obs.size() && k < 6; ++k) {
    if (r.chance(0.4)) continue;
    const char kind = r.pick(kKinds);
    if (r.chance(0.2)) {
      c.obs[k] = source("1obsonly", kind);
      c.obs[k].PAR[0] = r.chance(0.5) ? 2000.0f + static_cast<float>(r.below(years)) : r.value();
      c.obs[k].PAR[1] = r.value();
      c.obs[k].PAR[2] = r.chance(0.5) ? 0.0f : std::fabs(r.value());
    } else {
      std::string text = "! observations\n";
      const int rows = 1 + r.below(15);
      for (int i = 0; i < rows; ++i) {
        text += r.number(2000.0f + static_cast<float>(r.below(years + 1))) + " " + r.number(r.value());
        if (r.chance(0.5)) text += " " + r.number(std::fabs(r.value()));
        text += "\n";
      }
      c.obs[k] = source(folder.write("o" + std::to_string(id) + "_" + std::to_string(k) + ".obs", text), kind, 1, 2);
    }
    static constexpr std::array<float, 6> kFac = {1.0f, 1.0f, -1.0f, 1e30f, 1e-30f, 0.0f};
    c.obs[k].FAC = r.pick(kFac);
  }
  // Comparison files of the variables' names, now and then one that fails.
  const int ncmp = r.below(3);
  for (int m = 0; m < ncmp; ++m) {
    std::string text = "! earlier run\n!count time";
    for (int32_t e = 0; e < c.nvd; ++e) text += " V" + std::to_string(e + 1);
    text += "\n";
    if (r.chance(0.05)) {
      text = "! nothing but comments\n";
    } else {
      for (int32_t p = 0; p < c.npt; ++p) {
        text += std::to_string(p + 1) + " " + r.number(c.time[static_cast<std::size_t>(p)]);
        for (int32_t e = 0; e < c.nvd; ++e) text += " " + r.number(r.chance(spikes) ? r.value() : 5.0f);
        text += "\n";
      }
    }
    c.cmp[static_cast<std::size_t>(m)] =
        source(folder.write("c" + std::to_string(id) + "_" + std::to_string(m) + ".mon", text));
  }
  return c;
}

// A few hundred random plots: each either refused with an "xMonplot"
// message and no file, or a finished file that ghostscript runs to its end
// (at 2400 dpi, where its device range is thirty times narrower than at the
// default 72) and that writes no position beyond the page box; on a page
// too narrow or too low for its texts the file comes with the message that
// they do not fit. Ghostscript runs four at a time.
TEST_F(MonplotOffPage, RandomPlotsWithFarValuesRunInGhostscript) {
  constexpr int kPlots = 300;
  Random r(29);
  std::vector<std::string> drawn;
  int refused = 0;
  for (int id = 0; id < kPlots; ++id) {
    SCOPED_TRACE(id);
    Call c = random_call(r, folder_, id);
    const std::string path = folder_.path("r" + std::to_string(id) + ".eps");
    const std::string msg = c.run(path);
    if (msg.rfind("xMonplot", 0) == 0 && !msg.ends_with(" do not fit on this page!")) {
      ++refused;
      EXPECT_FALSE(std::filesystem::exists(path)) << msg;
      continue;
    }
    const std::vector<std::string> lines = read_lines(path);
    ASSERT_FALSE(lines.empty()) << msg;
    EXPECT_EQ(lines.back(), "%%EOF");
    EXPECT_EQ(brisko_test::lines_beyond_page_box(lines, c.pageasp), std::vector<std::string>{});
    drawn.push_back(path);
  }
  // Both outcomes are tried.
  EXPECT_GT(refused, 10);
  EXPECT_GT(drawn.size(), 200u);
  if (!ghostscript::available()) return;
  const std::vector<std::string> verdict = nullpage_verdicts(drawn, folder_);
  for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(verdict[i], "") << drawn[i];
}

}  // namespace
