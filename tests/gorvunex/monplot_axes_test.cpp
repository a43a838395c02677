// The axes of the monitoring plot tell the truth, through the C boundary of
// libgorvunex.so: value labels that show their own values (a table of axes
// against the texts exact arithmetic gives), labels that lie inside the
// page's box whatever their length and the page's shape, time labels where
// the curves put their time, curves and observations clipped to their
// window, and every letter of the fonts' re-encoding. Every file the tests
// write runs in ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ExactDecimal.h"
#include "Ghostscript.h"
#include "MonplotCall.h"
#include "TempFolder.h"
#include "eps_fixture.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "gorvunex.h"
#include "monplot_page.h"

namespace {

using namespace monplot_call;
using epstest::fixed_time;
using monplot_page::Frame;
using monplot_page::Page;
using monplot_page::Polyline;
using monplot_page::Text;
using monplot_page::find_text;
using monplot_page::read_page;

// ---- what a page shows ---------------------------------------------------------

// The value labels of a window, from its lowest tick up.
std::vector<std::string> value_labels(const Page& pg, const Frame& f) {
  std::vector<const Text*> found;
  for (const Text& t : pg.texts)
    if (t.v == 1 && t.h == 2 && std::fabs(t.x - (f.x - 0.003f)) < 1e-3f && t.y > f.y - 1e-3f &&
        t.y < f.y + f.h + 1e-3f)
      found.push_back(&t);
  std::sort(found.begin(), found.end(), [](const Text* a, const Text* b) { return a->y < b->y; });
  std::vector<std::string> out;
  for (const Text* t : found) out.push_back(t->text);
  return out;
}

// The value labels a window of n intervals draws, each with its tick (0 at
// the lower end), from its lowest tick up.
std::vector<std::pair<int, std::string>> value_ticks(const Page& pg, const Frame& f, int n) {
  std::vector<std::pair<int, std::string>> out;
  for (const Text& t : pg.texts)
    if (t.v == 1 && t.h == 2 && std::fabs(t.x - (f.x - 0.003f)) < 1e-3f && t.y > f.y - 1e-3f && t.y < f.y + f.h + 1e-3f)
      out.emplace_back(static_cast<int>(std::lround((t.y - f.y) / f.h * static_cast<float>(n))), t.text);
  std::sort(out.begin(), out.end());
  return out;
}

// The labels the page draws are the axis's own, each at its tick: all of
// them, or where they would touch, every k-th (the same k between any two).
void expect_drawn(const Page& pg, const Frame& f, int n, const std::vector<std::string>& labels,
                  const std::string& what) {
  const std::vector<std::pair<int, std::string>> drawn = value_ticks(pg, f, n);
  ASSERT_FALSE(drawn.empty()) << what;
  for (const auto& [tick, text] : drawn) {
    ASSERT_GE(tick, 0) << what;
    ASSERT_LE(tick, n) << what;
    EXPECT_EQ(text, labels[static_cast<std::size_t>(tick)]) << what << ", tick " << tick;
  }
  for (std::size_t i = 2; i < drawn.size(); ++i)
    EXPECT_EQ(drawn[i].first - drawn[i - 1].first, drawn[1].first - drawn[0].first) << what;
}

// The pixels of a page rendered at one pixel a point (550 a page width) in
// the rectangle x0..x1, y0..y1 (page units, 2 pixels in from each side) for
// which `is` holds.
template <class Is>
int count_pixels(const ghostscript::Image& img, float x0, float x1, float y0, float y1, Is is) {
  int n = 0;
  for (int x = static_cast<int>(x0 * 550.0f) + 2; x < static_cast<int>(x1 * 550.0f) - 2; ++x)
    for (int y = static_cast<int>(y0 * 550.0f) + 2; y < static_cast<int>(y1 * 550.0f) - 2; ++y) n += is(img.pixel(x, y));
  return n;
}

// One window per axis; the page's windows, each with one variable on its
// axis and two points in the middle of its range, on a yearly axis
// 2000..2010 without time labels (so every window shows its value labels
// from its lowest tick).
struct Axis {
  const char* lo;
  const char* hi;
  int32_t n;
  std::vector<std::string> labels;
};

MonplotCall axes_page(const std::vector<const Axis*>& axes) {
  MonplotCall c;
  std::strcpy(c.title1.data(), "Axes");
  c.taxis.NOLAB = 'n';
  const auto n = static_cast<int32_t>(axes.size());
  c.nvd = n;
  c.n = n;
  c.ie = 2;
  c.npt = 2;
  c.time = {2000.0f, 2010.0f};
  for (int32_t k = 0; k < n; ++k) {
    const Axis& a = *axes[static_cast<std::size_t>(k)];
    c.vartab.push_back(var("V" + std::to_string(k + 1), "Axis " + std::to_string(k + 1), std::stof(a.lo),
                           std::stof(a.hi), a.n));
    c.ivar.push_back(k + 1);
    c.iwin.push_back(k + 1);
    c.cumul.push_back(0);
    const float mid = 0.5f * (std::stof(a.lo) + std::stof(a.hi));
    c.data.push_back(mid);
    c.data.push_back(mid);
  }
  c.obs.assign(axes.size(), OUTVAR{});
  return c;
}

// One variable on its axis in window 1, with two yearly points 2000 and
// 2010 at the value v.
MonplotCall one_variable(const VARDESC& d, float v) {
  MonplotCall c;
  c.nvd = 1;
  c.n = 1;
  c.vartab = {d};
  c.ivar = {1};
  c.iwin = {1};
  c.cumul = {0};
  c.obs.assign(1, OUTVAR{});
  c.ie = 2;
  c.npt = 2;
  c.time = {2000.0f, 2010.0f};
  c.data = {v, v};
  return c;
}

// A time axis, the labels it shows and the times of its vertical grid
// lines.
struct TimeCase {
  const char* what;
  float start, end;
  int32_t nstep, ntick, lstep;
  const char* fmt;
  bool centred;                                         // labels in the middle of their unit
  std::vector<std::pair<float, std::string>> labels;    // time named, text
  std::vector<float> grid;                              // times of the vertical lines
};

class MonplotAxes : public ::testing::Test {
 protected:
  void SetUp() override { flib::set_clock(&fixed_time); }
  void TearDown() override { flib::set_clock(nullptr); }
  // Ghostscript runs the file and finds everything it paints inside the
  // box; with `unclipped`, also with the file's own clips taken away
  // (nothing is cut by them: pages without marks beyond their windows).
  void judge(const std::string& path, bool unclipped = true) {
    if (!ghostscript::available()) return;
    EXPECT_EQ(ghostscript::check(path), "") << path;
    if (unclipped) {
      EXPECT_EQ(ghostscript::check_inside(path, false), "") << path << ": a mark reaches beyond the box";
    }
  }
  // Runs a page whose marks reach beyond their windows into the file
  // `name` (ghostscript judges it with the file's own clips) and reads it.
  Page run_clipped(MonplotCall& p, const std::string& name) {
    const std::string path = folder_.path(name);
    EXPECT_EQ(p.run(path), "");
    judge(path, false);
    return read_page(path);
  }
  // Each axis of the table: its labels are the table's, and in a window of
  // its own, twelve to a page, the labels the page draws are those of the
  // table at their ticks (every k-th where the small windows of the page
  // would set them on each other).
  template <std::size_t N>
  void expect_labels(const Axis (&table)[N]) {
    for (const Axis& a : table) {
      std::vector<std::string> texts = flib::axis_labels(std::stof(a.lo), std::stof(a.hi), a.n);
      for (std::string& t : texts) t = std::string(flib::trim(t));
      EXPECT_EQ(texts, a.labels) << a.lo << " .. " << a.hi << " in " << a.n;
    }
    constexpr std::size_t kPerPage = 12;
    for (std::size_t first = 0; first < N; first += kPerPage) {
      std::vector<const Axis*> axes;
      for (std::size_t k = first; k < std::min(N, first + kPerPage); ++k) axes.push_back(&table[k]);
      MonplotCall c = axes_page(axes);
      const std::string path = folder_.path("axes" + std::to_string(first) + ".eps");
      ASSERT_EQ(c.run(path), "");
      judge(path);
      const Page pg = read_page(path);
      ASSERT_EQ(pg.frames.size(), axes.size());
      for (std::size_t k = 0; k < axes.size(); ++k) {
        const Axis& a = *axes[k];
        expect_drawn(pg, pg.frames[k], a.n, a.labels, std::string(a.lo) + " .. " + a.hi + " in " + std::to_string(a.n));
      }
    }
  }
  // A zigzag curve with one point per time step on the time axis of case c
  // (every point kept by the thinning) and the grid: the time labels and
  // the vertical grid lines are c's, where the curve draws their times.
  void expect_time_axis(const TimeCase& c) {
    SCOPED_TRACE(c.what);
    MonplotCall p = one_variable(var("V", "Zigzag", 0.0f, 10.0f, 5), 5.0f);
    p.taxis.START = c.start;
    p.taxis.END = c.end;
    p.taxis.NTICK = c.ntick;
    p.taxis.LSTEP = c.lstep;
    p.igrid = 200;
    record_fields::put(p.taxis.FMT, 8, c.fmt);
    p.nstep = c.nstep;
    const int32_t points = static_cast<int32_t>(c.end - c.start) * c.nstep + 1;
    p.ie = points;
    p.npt = points;
    p.time.clear();
    p.data.clear();
    for (int32_t k = 0; k < points; ++k) {
      p.time.push_back(c.start + static_cast<float>(k) / static_cast<float>(c.nstep));
      p.data.push_back(k % 2 == 0 ? 2.0f : 8.0f);
    }
    const std::string path = folder_.path("time.eps");
    ASSERT_EQ(p.run(path), "");
    judge(path);
    const Page pg = read_page(path);
    ASSERT_EQ(pg.frames.size(), 1u);
    const Frame& f = pg.frames[0];
    // The curve: its vertex k at time start + k / nstep.
    const auto longest = std::max_element(pg.lines.begin(), pg.lines.end(),
                                          [](const Polyline& a, const Polyline& b) { return a.size() < b.size(); });
    ASSERT_NE(longest, pg.lines.end());
    const Polyline& curve = *longest;
    ASSERT_EQ(curve.size(), static_cast<std::size_t>(points));
    const float unit = (curve.back()[0] - curve.front()[0]) / (c.end - c.start);  // page units a time unit
    const auto x_of = [&](float t) { return curve.front()[0] + (t - c.start) * unit; };
    std::size_t time_labels = 0;
    for (const Text& t : pg.texts) time_labels += t.v == 2 && t.h == 1 && t.y < f.y ? 1 : 0;
    EXPECT_EQ(time_labels, c.labels.size());
    for (const auto& [t, label] : c.labels) {
      const Text* lt = find_text(pg, label);
      ASSERT_NE(lt, nullptr) << label;
      EXPECT_EQ(lt->v, 2);  // hung from its top centre
      EXPECT_EQ(lt->h, 1);
      EXPECT_NEAR(lt->x, x_of(t) + (c.centred ? 0.5f * unit : 0.0f), 1e-3f) << label;  // written with 3 decimals
      EXPECT_LT(lt->x, f.x + f.w) << label << " inside the frame";
    }
    // The vertical grid lines: two-point lines from the frame's bottom to
    // its top.
    std::vector<float> lines;
    for (const Polyline& l : pg.lines)
      if (l.size() == 2 && l[0][0] == l[1][0] && std::fabs(l[0][1] - f.y) < 1e-4f && std::fabs(l[1][1] - (f.y + f.h)) < 1e-4f)
        lines.push_back(l[0][0]);
    EXPECT_EQ(lines.size(), c.grid.size());
    for (std::size_t k = 0; k < std::min(lines.size(), c.grid.size()); ++k) EXPECT_NEAR(lines[k], x_of(c.grid[k]), 1.5e-4f) << c.grid[k];
  }
  TempFolder folder_{"monplot_axes"};
};

// ---- value labels -------------------------------------------------------------

// Each label shows its own tick, lo + k (hi - lo) / n, to the precision the
// axis needs: whole numbers where every tick is whole, the fewest decimals
// that show every tick exactly, else four significant digits (more where
// four would show two ticks alike); no float noise, no asterisks, no "0"
// for a tick that is not zero, no "-0.000". The expected texts are those
// of monplot_axis_labels.py (exact decimal arithmetic on the numbers as
// written, Python's fractions and decimal), pasted: the formats' own
// examples, the axes of the reported pages, axes whose ticks need more
// digits than their 32-bit floats hold (the general form: no label shows a
// digit its tick does not hold) beside axes whose floats hold every digit,
// and the common axes 0 to 1, 2, 5, ..., 1000 in 2 to 10 intervals.
TEST_F(MonplotAxes, ValueLabelsShowTheirOwnValues) {
  const Axis table[] = {
      {"0", "1", 4, {"0", "0.25", "0.50", "0.75", "1.00"}},
      {"100", "150", 4, {"100.0", "112.5", "125.0", "137.5", "150.0"}},
      {"0", "12345", 4, {"0", "3086.25", "6172.50", "9258.75", "12345.00"}},
      {"0", "0.001", 4, {"0", "0.00025", "0.00050", "0.00075", "0.00100"}},
      {"0", "1", 3, {"0", "0.3333", "0.6667", "1.000"}},
      {"0", "100", 5, {"0", "20", "40", "60", "80", "100"}},
      {"-1", "1", 4, {"-1.0", "-0.5", "0", "0.5", "1.0"}},
      {"0.5", "10.5", 5, {"0.5", "2.5", "4.5", "6.5", "8.5", "10.5"}},
      {"0", "1000", 8, {"0", "125", "250", "375", "500", "625", "750", "875", "1000"}},
      {"0", "100", 6, {"0", "16.67", "33.33", "50.00", "66.67", "83.33", "100.0"}},
      {"0", "1e6", 3, {"0", "0.3333E+06", "0.6667E+06", "0.1000E+07"}},
      {"-50", "-10", 3, {"-50.00", "-36.67", "-23.33", "-10.00"}},
      {"0", "1e-5", 4, {"0", "0.2500E-05", "0.5000E-05", "0.7500E-05", "0.1000E-04"}},
      {"0", "1e8", 4, {"0", "25000000", "50000000", "75000000", "100000000"}},
      {"-1e7", "0", 4, {"-10000000", "-7500000", "-5000000", "-2500000", "0"}},
      {"273.15", "313.15", 4, {"273.15", "283.15", "293.15", "303.15", "313.15"}},
      {"-0.003", "0.003", 6, {"-0.003", "-0.002", "-0.001", "0", "0.001", "0.002", "0.003"}},
      {"-0.003", "0.003", 4, {"-0.0030", "-0.0015", "0", "0.0015", "0.0030"}},
      {"-99.96", "0.04", 4, {"-99.96", "-74.96", "-49.96", "-24.96", "0.04"}},
      {"1000", "1001", 3, {"1000.0", "1000.3", "1000.7", "1001.0"}},
      {"0", "3e9", 3, {"0", "0.1000E+10", "0.2000E+10", "0.3000E+10"}},
      {"1000.5", "0.5", 4, {"1000.5", "750.5", "500.5", "250.5", "0.5"}},
      {"-2e9", "0", 4, {"-2000000000", "-1500000000", "-1000000000", "-500000000", "0"}},
      {"-1.5e9", "1.5e9", 12, {"-1500000000", "-1250000000", "-1000000000", "-750000000", "-500000000", "-250000000", "0", "250000000", "500000000", "750000000", "1000000000", "1250000000", "1500000000"}},
      {"-1.5e-5", "1.5e-5", 12, {"-0.1500E-04", "-0.1250E-04", "-0.1000E-04", "-0.7500E-05", "-0.5000E-05", "-0.2500E-05", "0", "0.2500E-05", "0.5000E-05", "0.7500E-05", "0.1000E-04", "0.1250E-04", "0.1500E-04"}},
      {"-6.11e8", "-1.05e8", 10, {"-611000000", "-560400000", "-509800000", "-459200000", "-408600000", "-358000000", "-307400000", "-256800000", "-206200000", "-155600000", "-105000000"}},
      {"1.5e10", "0", 6, {"0.1500E+11", "0.1250E+11", "0.1000E+11", "0.7500E+10", "0.5000E+10", "0.2500E+10", "0"}},
      {"-3e9", "3e9", 6, {"-0.3000E+10", "-0.2000E+10", "-0.1000E+10", "0", "0.1000E+10", "0.2000E+10", "0.3000E+10"}},
      {"-9.487e8", "2.518e8", 5, {"-948700000", "-708600000", "-468500000", "-228400000", "11700000", "251800000"}},
      {"0", "9.876e8", 4, {"0", "246900000", "493800000", "740700000", "987600000"}},
      {"1", "1e9", 4, {"1.000", "0.2500E+09", "0.5000E+09", "0.7500E+09", "0.1000E+10"}},
      {"0.25", "2e6", 4, {"0.2500", "0.5000E+06", "0.1000E+07", "0.1500E+07", "0.2000E+07"}},
      {"1", "2e8", 2, {"1.000", "0.1000E+09", "0.2000E+09"}},
      {"1", "1e7", 4, {"1.000", "0.2500E+07", "0.5000E+07", "0.7500E+07", "0.1000E+08"}},
      {"-1e9", "1", 4, {"-0.1000E+10", "-0.7500E+09", "-0.5000E+09", "-0.2500E+09", "1.000"}},
      {"1e6", "1000001", 4, {"1000000.00", "1000000.25", "1000000.50", "1000000.75", "1000001.00"}},
      {"0.5", "1e8", 1, {"0.5", "100000000.0"}},
      {"0", "1e9", 4, {"0", "250000000", "500000000", "750000000", "1000000000"}},
      {"0", "1", 2, {"0", "0.5", "1.0"}},
      {"0", "1", 3, {"0", "0.3333", "0.6667", "1.000"}},
      {"0", "1", 4, {"0", "0.25", "0.50", "0.75", "1.00"}},
      {"0", "1", 5, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {"0", "1", 6, {"0", "0.1667", "0.3333", "0.5000", "0.6667", "0.8333", "1.000"}},
      {"0", "1", 7, {"0", "0.1429", "0.2857", "0.4286", "0.5714", "0.7143", "0.8571", "1.000"}},
      {"0", "1", 8, {"0", "0.125", "0.250", "0.375", "0.500", "0.625", "0.750", "0.875", "1.000"}},
      {"0", "1", 9, {"0", "0.1111", "0.2222", "0.3333", "0.4444", "0.5556", "0.6667", "0.7778", "0.8889", "1.000"}},
      {"0", "1", 10, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
      {"0", "2", 2, {"0", "1", "2"}},
      {"0", "2", 3, {"0", "0.6667", "1.333", "2.000"}},
      {"0", "2", 4, {"0", "0.5", "1.0", "1.5", "2.0"}},
      {"0", "2", 5, {"0", "0.4", "0.8", "1.2", "1.6", "2.0"}},
      {"0", "2", 6, {"0", "0.3333", "0.6667", "1.000", "1.333", "1.667", "2.000"}},
      {"0", "2", 7, {"0", "0.2857", "0.5714", "0.8571", "1.143", "1.429", "1.714", "2.000"}},
      {"0", "2", 8, {"0", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"}},
      {"0", "2", 9, {"0", "0.2222", "0.4444", "0.6667", "0.8889", "1.111", "1.333", "1.556", "1.778", "2.000"}},
      {"0", "2", 10, {"0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6", "1.8", "2.0"}},
      {"0", "5", 2, {"0", "2.5", "5.0"}},
      {"0", "5", 3, {"0", "1.667", "3.333", "5.000"}},
      {"0", "5", 4, {"0", "1.25", "2.50", "3.75", "5.00"}},
      {"0", "5", 5, {"0", "1", "2", "3", "4", "5"}},
      {"0", "5", 6, {"0", "0.8333", "1.667", "2.500", "3.333", "4.167", "5.000"}},
      {"0", "5", 7, {"0", "0.7143", "1.429", "2.143", "2.857", "3.571", "4.286", "5.000"}},
      {"0", "5", 8, {"0", "0.625", "1.250", "1.875", "2.500", "3.125", "3.750", "4.375", "5.000"}},
      {"0", "5", 9, {"0", "0.5556", "1.111", "1.667", "2.222", "2.778", "3.333", "3.889", "4.444", "5.000"}},
      {"0", "5", 10, {"0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"}},
      {"0", "10", 2, {"0", "5", "10"}},
      {"0", "10", 3, {"0", "3.333", "6.667", "10.00"}},
      {"0", "10", 4, {"0", "2.5", "5.0", "7.5", "10.0"}},
      {"0", "10", 5, {"0", "2", "4", "6", "8", "10"}},
      {"0", "10", 6, {"0", "1.667", "3.333", "5.000", "6.667", "8.333", "10.00"}},
      {"0", "10", 7, {"0", "1.429", "2.857", "4.286", "5.714", "7.143", "8.571", "10.00"}},
      {"0", "10", 8, {"0", "1.25", "2.50", "3.75", "5.00", "6.25", "7.50", "8.75", "10.00"}},
      {"0", "10", 9, {"0", "1.111", "2.222", "3.333", "4.444", "5.556", "6.667", "7.778", "8.889", "10.00"}},
      {"0", "10", 10, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"0", "20", 2, {"0", "10", "20"}},
      {"0", "20", 3, {"0", "6.667", "13.33", "20.00"}},
      {"0", "20", 4, {"0", "5", "10", "15", "20"}},
      {"0", "20", 5, {"0", "4", "8", "12", "16", "20"}},
      {"0", "20", 6, {"0", "3.333", "6.667", "10.00", "13.33", "16.67", "20.00"}},
      {"0", "20", 7, {"0", "2.857", "5.714", "8.571", "11.43", "14.29", "17.14", "20.00"}},
      {"0", "20", 8, {"0", "2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0"}},
      {"0", "20", 9, {"0", "2.222", "4.444", "6.667", "8.889", "11.11", "13.33", "15.56", "17.78", "20.00"}},
      {"0", "20", 10, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}},
      {"0", "50", 2, {"0", "25", "50"}},
      {"0", "50", 3, {"0", "16.67", "33.33", "50.00"}},
      {"0", "50", 4, {"0", "12.5", "25.0", "37.5", "50.0"}},
      {"0", "50", 5, {"0", "10", "20", "30", "40", "50"}},
      {"0", "50", 6, {"0", "8.333", "16.67", "25.00", "33.33", "41.67", "50.00"}},
      {"0", "50", 7, {"0", "7.143", "14.29", "21.43", "28.57", "35.71", "42.86", "50.00"}},
      {"0", "50", 8, {"0", "6.25", "12.50", "18.75", "25.00", "31.25", "37.50", "43.75", "50.00"}},
      {"0", "50", 9, {"0", "5.556", "11.11", "16.67", "22.22", "27.78", "33.33", "38.89", "44.44", "50.00"}},
      {"0", "50", 10, {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}},
      {"0", "100", 2, {"0", "50", "100"}},
      {"0", "100", 3, {"0", "33.33", "66.67", "100.0"}},
      {"0", "100", 4, {"0", "25", "50", "75", "100"}},
      {"0", "100", 5, {"0", "20", "40", "60", "80", "100"}},
      {"0", "100", 6, {"0", "16.67", "33.33", "50.00", "66.67", "83.33", "100.0"}},
      {"0", "100", 7, {"0", "14.29", "28.57", "42.86", "57.14", "71.43", "85.71", "100.0"}},
      {"0", "100", 8, {"0", "12.5", "25.0", "37.5", "50.0", "62.5", "75.0", "87.5", "100.0"}},
      {"0", "100", 9, {"0", "11.11", "22.22", "33.33", "44.44", "55.56", "66.67", "77.78", "88.89", "100.0"}},
      {"0", "100", 10, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
      {"0", "200", 2, {"0", "100", "200"}},
      {"0", "200", 3, {"0", "66.67", "133.3", "200.0"}},
      {"0", "200", 4, {"0", "50", "100", "150", "200"}},
      {"0", "200", 5, {"0", "40", "80", "120", "160", "200"}},
      {"0", "200", 6, {"0", "33.33", "66.67", "100.0", "133.3", "166.7", "200.0"}},
      {"0", "200", 7, {"0", "28.57", "57.14", "85.71", "114.3", "142.9", "171.4", "200.0"}},
      {"0", "200", 8, {"0", "25", "50", "75", "100", "125", "150", "175", "200"}},
      {"0", "200", 9, {"0", "22.22", "44.44", "66.67", "88.89", "111.1", "133.3", "155.6", "177.8", "200.0"}},
      {"0", "200", 10, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}},
      {"0", "500", 2, {"0", "250", "500"}},
      {"0", "500", 3, {"0", "166.7", "333.3", "500.0"}},
      {"0", "500", 4, {"0", "125", "250", "375", "500"}},
      {"0", "500", 5, {"0", "100", "200", "300", "400", "500"}},
      {"0", "500", 6, {"0", "83.33", "166.7", "250.0", "333.3", "416.7", "500.0"}},
      {"0", "500", 7, {"0", "71.43", "142.9", "214.3", "285.7", "357.1", "428.6", "500.0"}},
      {"0", "500", 8, {"0", "62.5", "125.0", "187.5", "250.0", "312.5", "375.0", "437.5", "500.0"}},
      {"0", "500", 9, {"0", "55.56", "111.1", "166.7", "222.2", "277.8", "333.3", "388.9", "444.4", "500.0"}},
      {"0", "500", 10, {"0", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500"}},
      {"0", "1000", 2, {"0", "500", "1000"}},
      {"0", "1000", 3, {"0", "333.3", "666.7", "1000."}},
      {"0", "1000", 4, {"0", "250", "500", "750", "1000"}},
      {"0", "1000", 5, {"0", "200", "400", "600", "800", "1000"}},
      {"0", "1000", 6, {"0", "166.7", "333.3", "500.0", "666.7", "833.3", "1000."}},
      {"0", "1000", 7, {"0", "142.9", "285.7", "428.6", "571.4", "714.3", "857.1", "1000."}},
      {"0", "1000", 8, {"0", "125", "250", "375", "500", "625", "750", "875", "1000"}},
      {"0", "1000", 9, {"0", "111.1", "222.2", "333.3", "444.4", "555.6", "666.7", "777.8", "888.9", "1000."}},
      {"0", "1000", 10, {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
  };
  expect_labels(table);
}

// Axes whose ticks lie closer than a float's seven digits show: each label
// lies within half its last digit of its tick (99999.333 reads 99999.33,
// not 99999.34 from its float 99999.336) and no two labels of an axis read
// alike (1000000.333 and 1000000.667 are not both "1000000."): more digits,
// or the exponent form with more digits, where the ticks need them. A limit
// that no float holds (62075699) is the float's number (62075700). The
// expected texts are those of monplot_axis_labels.py, pasted.
TEST_F(MonplotAxes, ValueLabelsNearTheFloatsResolutionStandForTheirTicks) {
  const Axis table[] = {
      {"99999", "100001", 6, {"99999.00", "99999.33", "99999.67", "100000.0", "100000.3", "100000.7", "100001.0"}},
      {"1000000", "1000001", 3, {"1000000.0", "1000000.3", "1000000.7", "1000001.0"}},
      {"5650000.5", "5650012.5", 7, {"5650001.", "5650002.", "5650004.", "5650006.", "5650007.", "5650009.", "5650011.", "5650013."}},
      {"62075699", "62075736", 6, {"62075700.", "62075706.", "62075712.", "62075718.", "62075724.", "62075730.", "62075736."}},
      {"1e8", "100000100", 3, {"0.10000000E+09", "0.10000003E+09", "0.10000007E+09", "0.10000010E+09"}},
      {"16777218", "0", 2, {"16777218", "8388609", "0"}},
      // Limits one float apart whose shortest decimals take 8 digits (once
      // "10000000000.0000" three times and "0.99999990 0.99999995
      // 1.0000000": the upper limit read as its 7-digit neighbour).
      {"1e10", "1.0000001e10", 2, {"0.100000000E+11", "0.100000005E+11", "0.100000010E+11"}},
      {"0.9999999", "1.0000001", 2, {"0.99999990", "1.0000000", "1.0000001"}},
      {"100", "100.00001", 4, {"100.000000", "100.000003", "100.000005", "100.000008", "100.000010"}},
  };
  expect_labels(table);
}

using exact_decimal::Exact;
using exact_decimal::pow10_128;
using exact_decimal::read_label;

// The class of the axes above: random axes whose limits a modeller writes
// with seven digits (m 10^e, their floats reading back as them) and whose
// ticks lie 1 to 600 units of the seventh digit apart in all, in 1 to 12
// intervals, from 1e-4 to 1e10, both signs. On every axis each label lies
// within half its last digit of its tick lo + k (hi - lo) / n (exact
// arithmetic here), and no two labels read alike.
TEST_F(MonplotAxes, EveryValueLabelLiesWithinHalfItsLastDigitOfItsTick) {
  std::mt19937 rng(55);
  std::uniform_int_distribution<int> mant(1000000, 9999999), expo(-10, 3), apart(1, 600), intervals(1, 12), sign(0, 3);
  struct Drawn {
    Axis axis;
    __int128 a = 0, b = 0;  // the limits in units of 10^e
    int e = 0;
  };
  std::vector<Drawn> drawn;
  while (drawn.size() < 240) {
    const int e = expo(rng);
    const __int128 a = (sign(rng) == 0 ? -1 : 1) * static_cast<__int128>(mant(rng));
    const __int128 b = a + apart(rng);
    const auto text = [e](__int128 v) { return std::to_string(static_cast<long long>(v)) + "e" + std::to_string(e); };
    // A limit whose float reads back as another decimal is no limit of this
    // class (the float's own number is its limit: see above).
    const auto reads_back = [](const std::string& t) {
      const float f = std::stof(t);
      char buf[48];
      const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
      std::string own(buf, r.ptr);
      own[own.find('e')] = 'E';
      const Exact x = read_label(own);
      std::string w = t;
      w[w.find('e')] = 'E';
      const Exact y = read_label(w);
      const int lo = std::min(x.e, y.e);
      return x.m * pow10_128(x.e - lo) == y.m * pow10_128(y.e - lo);
    };
    if (!reads_back(text(a)) || !reads_back(text(b))) continue;
    Drawn d;
    d.axis.n = intervals(rng);
    d.a = a;
    d.b = b;
    d.e = e;
    drawn.push_back(d);
  }
  std::vector<std::string> texts;  // the limits' texts live as long as the axes
  texts.reserve(2 * drawn.size());
  for (Drawn& d : drawn) {
    texts.push_back(std::to_string(static_cast<long long>(d.a)) + "e" + std::to_string(d.e));
    d.axis.lo = texts.back().c_str();
    texts.push_back(std::to_string(static_cast<long long>(d.b)) + "e" + std::to_string(d.e));
    d.axis.hi = texts.back().c_str();
  }
  constexpr std::size_t kPerPage = 12;
  int off = 0, alike = 0;
  for (std::size_t first = 0; first < drawn.size(); first += kPerPage) {
    std::vector<const Axis*> axes;
    for (std::size_t k = first; k < std::min(drawn.size(), first + kPerPage); ++k) axes.push_back(&drawn[k].axis);
    MonplotCall c = axes_page(axes);
    const std::string path = folder_.path("near" + std::to_string(first) + ".eps");
    ASSERT_EQ(c.run(path), "");
    const Page pg = read_page(path);
    ASSERT_EQ(pg.frames.size(), axes.size());
    for (std::size_t k = 0; k < axes.size(); ++k) {
      const Drawn& d = drawn[first + k];
      const int n = d.axis.n;
      std::vector<std::string> labels = flib::axis_labels(std::stof(d.axis.lo), std::stof(d.axis.hi), n);
      for (std::string& t : labels) t = std::string(flib::trim(t));
      ASSERT_EQ(labels.size(), static_cast<std::size_t>(n) + 1) << d.axis.lo << " .. " << d.axis.hi;
      expect_drawn(pg, pg.frames[k], n, labels, std::string(d.axis.lo) + " .. " + d.axis.hi);
      for (int i = 0; i <= n; ++i) {
        // |label - tick| <= 10^el / 2, with tick = (a (n - i) + b i) 10^e / n:
        // |2 n label - 2 (a (n - i) + b i) 10^e| <= n 10^el in units of 10^lo.
        const Exact x = read_label(labels[static_cast<std::size_t>(i)]);
        const int lo = std::min(x.e, d.e);
        const __int128 label = 2 * n * x.m * pow10_128(x.e - lo);
        const __int128 tick = 2 * (d.a * (n - i) + d.b * i) * pow10_128(d.e - lo);
        const __int128 diff = label > tick ? label - tick : tick - label;
        if (diff > n * pow10_128(x.e - lo)) {
          ++off;
          ADD_FAILURE() << labels[static_cast<std::size_t>(i)] << " is not tick " << i << " of " << d.axis.lo << " .. "
                        << d.axis.hi << " in " << n;
        }
      }
      std::vector<std::string> sorted = labels;
      std::sort(sorted.begin(), sorted.end());
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        ++alike;
        ADD_FAILURE() << "two labels alike on " << d.axis.lo << " .. " << d.axis.hi << " in " << n;
      }
    }
  }
  EXPECT_EQ(off, 0);
  EXPECT_EQ(alike, 0);
}


// ---- labels inside the page's box ------------------------------------------------

// Pages whose labels reach past the default margins: long value labels left
// of the first column (once cut to "00100", "1500" and "50000" by the
// file's clip), time labels below the windows of wide pages (once cut in
// half at aspect 2 and more) and legends above them. Every label lies
// inside the box: ghostscript finds nothing painted beyond it even with the
// file's clips taken away. Pages whose labels fit keep the default layout.
TEST_F(MonplotAxes, LabelsLieInsideThePageBox) {
  struct Case {
    const char* what;
    float lo, hi;
    int32_t nint, windows;
    float aspect;
    std::string longest;  // a value label of the first window
    bool titles = true;
  };
  // A page ten times as wide as high holds the labels and legends of three
  // windows in a row, but not titles over them as well (the page test).
  const Case cases[] = {
      {"0.00100 left of the window", 0.0f, 0.001f, 4, 1, 1.414f, "0.00100"},
      {"-1000 left of the window", -1500.0f, 1000.0f, 5, 1, 1.414f, "-1000"},
      {"750000 left of three columns", 0.0f, 1.0e6f, 4, 6, 1.414f, "750000"},
      {"aspect 2: time labels below", 0.0f, 10.0f, 5, 1, 2.0f, "10"},
      {"aspect 3", 0.0f, 10.0f, 5, 2, 3.0f, "10"},
      {"aspect 5", -1500.0f, 1000.0f, 5, 1, 5.0f, "-1000"},
      {"aspect 10, no titles", 0.0f, 10.0f, 5, 3, 10.0f, "8", false},
      {"a tall page", 0.0f, 0.001f, 4, 4, 0.5f, "0.00100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonplotCall p;
    if (c.titles) {
      std::strcpy(p.title1.data(), "Inside the box");
      std::strcpy(p.title2.data(), "Run");
    }
    p.pageasp = c.aspect;
    p.nvd = 1;
    p.n = c.windows;
    p.vartab = {var("V", "Temp\x82rature of the topsoil", c.lo, c.hi, c.nint)};
    for (int32_t k = 1; k <= c.windows; ++k) {
      p.ivar.push_back(1);
      p.iwin.push_back(k);
      p.cumul.push_back(0);
    }
    p.ie = 11;
    p.npt = 11;
    for (int32_t t = 0; t <= 10; ++t) {
      p.time.push_back(2000.0f + static_cast<float>(t));
      p.data.push_back(c.lo + (c.hi - c.lo) * static_cast<float>(t % 3 + 1) / 4.0f);
    }
    p.obs.assign(1, OUTVAR{});
    const std::string path = folder_.path("inside.eps");
    ASSERT_EQ(p.run(path), "");
    judge(path);
    const Page pg = read_page(path);
    ASSERT_EQ(pg.frames.size(), static_cast<std::size_t>(c.windows));
    const std::vector<std::string> labels = value_labels(pg, pg.frames[0]);
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.longest), labels.end()) << c.longest;
  }

  // Labels that fit: the default layout, one pane 0.91 wide from 0.06.
  MonplotCall p = one_variable(var("V", "Fits", 0.0f, 10.0f, 5), 5.0f);
  const std::string path = folder_.path("fits.eps");
  ASSERT_EQ(p.run(path), "");
  judge(path);
  const Page pg = read_page(path);
  ASSERT_EQ(pg.frames.size(), 1u);
  EXPECT_FLOAT_EQ(pg.frames[0].x, 0.06f);
  EXPECT_FLOAT_EQ(pg.frames[0].w, 0.91f);
}

// A page 4 times as wide as high with four windows in a row and no titles:
// legends of letters stand 0.0015 below the top edge with the default
// margins, and the page keeps them (the panes GETPANES gives); a legend with
// an accented capital (the ring of an A rises 0.95 of the font size) would
// reach past the top, and the windows move down until it lies inside the
// box.
TEST_F(MonplotAxes, LegendsThatFitKeepTheDefaultLayout) {
  int32_t mode = 1, npane = 4, ncol = 0, nrow = 0;
  float wpage = 1.0f, hpage = 0.25f, fl = 0.06f, fr = 0.03f, ft = 0.07f, fb = 0.03f, asp = 1.618f, hg = 0.3f,
        vg = 0.18f, wp = 0.0f, hp = 0.0f;
  std::array<float, 4> xp{}, yp{};
  GETPANES(&mode, &npane, &wpage, &hpage, &fl, &fr, &ft, &fb, &asp, &hg, &vg, &ncol, &nrow, xp.data(), yp.data(), &wp,
           &hp);
  for (const bool accented : {false, true}) {
    SCOPED_TRACE(accented ? "accented capital" : "letters");
    MonplotCall p;
    p.pageasp = 4.0f;
    p.taxis.NOLAB = 'n';
    p.nvd = 4;
    p.n = 4;
    p.ie = 2;
    p.npt = 2;
    p.time = {2000.0f, 2010.0f};
    for (int32_t k = 0; k < 4; ++k) {
      p.vartab.push_back(var("V" + std::to_string(k), accented && k == 3 ? "\x8f" "bo" : "Soil", 0.0f, 10.0f, 5));
      p.ivar.push_back(k + 1);
      p.iwin.push_back(k + 1);
      p.cumul.push_back(0);
      p.data.push_back(5.0f);
      p.data.push_back(5.0f);
    }
    p.obs.assign(4, OUTVAR{});
    const std::string path = folder_.path("wide.eps");
    ASSERT_EQ(p.run(path), "");
    judge(path);
    const Page pg = read_page(path);
    ASSERT_EQ(pg.frames.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      if (accented) {
        EXPECT_LT(pg.frames[k].y + pg.frames[k].h, hpage - yp[k] + hp - 1e-3f) << k;
      } else {
        EXPECT_NEAR(pg.frames[k].x, xp[k], 1e-4f) << k;
        EXPECT_NEAR(pg.frames[k].y, hpage - yp[k], 1e-4f) << k;
        EXPECT_NEAR(pg.frames[k].w, wp, 1e-4f) << k;
      }
    }
  }
}

// ---- time labels where the curves put their time -----------------------------------

// A zigzag curve with one point per time step (every point kept by the
// thinning), and the grid: every time label stands where the curve draws
// the time its text names, a label of a whole unit ("2018") in the middle
// of its unit and a label that shows a fraction of the unit ("0.5", "1.0")
// at that instant; every vertical grid line stands where the curve draws
// the time of a tick as its label names it (a whole unit's line at the
// start of the unit). So on a yearly plot 2015..2020 the label 2018 stands
// over the year of the 2018 point and 2020 inside the frame, with lines at
// the starts of 2016..2020; on hourly data with time in days the label
// "2.0" stands over the point of day 2.0 and the line every half day under
// the labels; a format that rounds the ticks (2016.67 in (i4)) puts the
// label "2017" and its line at 2017.
TEST_F(MonplotAxes, TimeLabelsAndGridLinesStandWhereTheCurvesPutTheirTime) {
  const TimeCase cases[] = {
      {"yearly 2015..2020", 2015.0f, 2020.0f, 1, 5, 1, "(i4)", true,
       {{2015.0f, "2015"}, {2016.0f, "2016"}, {2017.0f, "2017"}, {2018.0f, "2018"}, {2019.0f, "2019"},
        {2020.0f, "2020"}},
       {2016.0f, 2017.0f, 2018.0f, 2019.0f, 2020.0f}},
      {"yearly 2000..2003 in 3", 2000.0f, 2003.0f, 1, 3, 1, "(i4)", true,
       {{2000.0f, "2000"}, {2001.0f, "2001"}, {2002.0f, "2002"}, {2003.0f, "2003"}}, {2001.0f, 2002.0f, 2003.0f}},
      {"monthly 2000..2004", 2000.0f, 2004.0f, 12, 4, 1, "(i4)", true,
       {{2000.0f, "2000"}, {2001.0f, "2001"}, {2002.0f, "2002"}, {2003.0f, "2003"}, {2004.0f, "2004"}},
       {2001.0f, 2002.0f, 2003.0f, 2004.0f}},
      {"yearly 2015..2020 in 3, ticks rounded by (i4)", 2015.0f, 2020.0f, 1, 3, 1, "(i4)", true,
       {{2015.0f, "2015"}, {2017.0f, "2017"}, {2018.0f, "2018"}, {2020.0f, "2020"}}, {2017.0f, 2018.0f, 2020.0f}},
      {"days 0..9, labels between the days", 0.0f, 9.0f, 1, 5, 1, "(f4.1)", false,
       {{0.0f, "0"}, {1.8f, "1.8"}, {3.6f, "3.6"}, {5.4f, "5.4"}, {7.2f, "7.2"}, {9.0f, "9.0"}},
       {1.8f, 3.6f, 5.4f, 7.2f, 9.0f}},
      {"hourly, days 0..7 in half days", 0.0f, 7.0f, 24, 14, 1, "(f4.1)", false,
       {{0.0f, "0"}, {0.5f, "0.5"}, {1.0f, "1.0"}, {1.5f, "1.5"}, {2.0f, "2.0"}, {2.5f, "2.5"}, {3.0f, "3.0"},
        {3.5f, "3.5"}, {4.0f, "4.0"}, {4.5f, "4.5"}, {5.0f, "5.0"}, {5.5f, "5.5"}, {6.0f, "6.0"}, {6.5f, "6.5"},
        {7.0f, "7.0"}},
       {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f, 7.0f}},
      {"hourly, quarter days labelled every half day in (f5.2)", 0.0f, 7.0f, 24, 28, 2, "(f5.2)", false,
       {{0.0f, "0"}, {0.5f, "0.50"}, {1.0f, "1.00"}, {1.5f, "1.50"}, {2.0f, "2.00"}, {2.5f, "2.50"}, {3.0f, "3.00"},
        {3.5f, "3.50"}, {4.0f, "4.00"}, {4.5f, "4.50"}, {5.0f, "5.00"}, {5.5f, "5.50"}, {6.0f, "6.00"},
        {6.5f, "6.50"}, {7.0f, "7.00"}},
       {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f, 3.25f, 3.5f,
        3.75f, 4.0f, 4.25f, 4.5f, 4.75f, 5.0f, 5.25f, 5.5f, 5.75f, 6.0f, 6.25f, 6.5f, 6.75f, 7.0f}},
  };
  for (const TimeCase& c : cases) expect_time_axis(c);
}

// A grid line at every tick: where labels stand only at every few ticks,
// the unlabelled ticks keep their lines at their own times (a labelled
// tick's line stays at its label's time). 2000..2010 in 40 quarter years
// labelled every 4th tick in (i4): 40 lines, one each quarter, 2010 the
// last (the window reaches to the end of 2010). A year of daily data,
// 2000..2001 in 24 ticks labelled every 12th in (i4): tick 12 (2000.5)
// reads "2001" and has its line at 2001, where tick 24's line stands too;
// the other 22 ticks have theirs at 2000 + k / 24: 23 lines.
TEST_F(MonplotAxes, EveryTickHasItsGridLine) {
  TimeCase quarters{"quarter years labelled every 4th tick", 2000.0f, 2010.0f, 4, 40, 4, "(i4)", true, {}, {}};
  for (int32_t y = 2000; y <= 2010; ++y) quarters.labels.emplace_back(static_cast<float>(y), std::to_string(y));
  for (int32_t k = 1; k <= 40; ++k) quarters.grid.push_back(2000.0f + 0.25f * static_cast<float>(k));
  TimeCase days{"a year of days in 24 ticks labelled every 12th", 2000.0f, 2001.0f, 365, 24, 12, "(i4)", true,
                {{2000.0f, "2000"}, {2001.0f, "2001"}}, {}};
  for (int32_t k = 1; k <= 23; ++k)
    if (k != 12) days.grid.push_back(2000.0f + static_cast<float>(k) / 24.0f);
  days.grid.push_back(2001.0f);
  expect_time_axis(quarters);
  expect_time_axis(days);
}

// ---- curves within their windows -----------------------------------------------

// Variables A, B, ... (each 0..10 in 5) in windows `iwin` of one column,
// each with 11 yearly values 2000..2010: series[j] before 2004 and after
// 2006, dip[j] from 2004 to 2006.
MonplotCall stacked(const char* title, const std::vector<int32_t>& iwin, const std::vector<float>& series,
                    const std::vector<float>& dip) {
  MonplotCall p;
  std::strcpy(p.title1.data(), title);
  p.nvd = static_cast<int32_t>(iwin.size());
  p.n = p.nvd;
  p.iwin = iwin;
  p.ie = 11;
  p.npt = 11;
  for (int32_t t = 0; t <= 10; ++t) p.time.push_back(2000.0f + static_cast<float>(t));
  for (std::size_t j = 0; j < iwin.size(); ++j) {
    p.vartab.push_back(var(std::string(1, static_cast<char>('A' + j)), "Variable", 0.0f, 10.0f, 5));
    p.ivar.push_back(static_cast<int32_t>(j) + 1);
    p.cumul.push_back(0);
    for (int32_t t = 0; t <= 10; ++t) p.data.push_back(t >= 4 && t <= 6 ? dip[j] : series[j]);
  }
  p.obs.assign(iwin.size(), OUTVAR{});
  return p;
}

// Two windows in one column, A above B, both 0..10 and both drawing their
// first curve in red. A leaves its range in part: down to -30 in its middle
// years, far below its window into B's. B stays at 9 and has an observation
// whose error bar reaches far up into A's window. A's curve is drawn within
// its window's clip and paints nothing in B's window; what shows of it inside
// its window is drawn there; B's curve stays inside and is written without a
// clip; the error bar is clipped to B. A curve wholly above its window still
// becomes an arrow.
TEST_F(MonplotAxes, CurvesAndObservationsStayInTheirWindows) {
  // A leaves its range, B stays inside, C lies wholly above.
  MonplotCall p = stacked("Clipped", {1, 2, 2}, {5.0f, 9.0f, 50.0f}, {-30.0f, 9.0f, 50.0f});
  p.obs[1] = source(folder_.write("b.obs", "2002.0 9.0 40.0\n"), 'o', 1, 2);
  const Page pg = run_clipped(p, "clip.eps");
  ASSERT_EQ(pg.frames.size(), 2u);
  const Frame& a = pg.frames[0];
  const Frame& b = pg.frames[1];
  const auto clip_of = [](const Frame& f) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "GS%8.4f%8.4f%8.4f%8.4f rectclip", static_cast<double>(f.x),
                  static_cast<double>(f.y), static_cast<double>(f.w), static_cast<double>(f.h));
    return std::string(buf);
  };
  if (ghostscript::available()) {
    const ghostscript::Image img = ghostscript::render(folder_.path("clip.eps"));
    ASSERT_TRUE(img.ok());
    const auto px = [&](float x, float y) { return img.pixel(static_cast<int>(x * 550.0f), static_cast<int>(y * 550.0f)); };
    const std::array<int, 3> red = {255, 0, 0};
    // A's in-range start at 5 is drawn inside its window.
    const float unit = a.w / 11.0f;
    EXPECT_EQ(px(a.x + 1.5f * unit, a.y + 0.5f * a.h), red);
    // Nothing red in B's window below its own curve at 9 (A's fall crossed
    // there), nor between the windows above B's legend.
    const auto is_red = [&red](const std::array<int, 3>& c) { return c == red; };
    EXPECT_EQ(count_pixels(img, b.x, b.x + b.w, b.y, b.y + 0.8f * b.h, is_red), 0);
    EXPECT_EQ(count_pixels(img, a.x, a.x + a.w, b.y + b.h + 0.03f, a.y, is_red), 0);
    // The error bar of B's observation stops at B's top edge: nothing black
    // at its place inside A's window.
    const float xbar = b.x + 2.0f * unit;
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_NE(img.pixel(static_cast<int>(xbar * 550.0f) + dx, static_cast<int>((a.y + 0.5f * a.h) * 550.0f)),
                (std::array<int, 3>{0, 0, 0}));
  }
  // The clips: A's curve and B's observations, each closed again; B's curve
  // and C's arrow (C lies wholly above its window) are drawn without one.
  const std::vector<std::string>& raw = pg.raw;
  EXPECT_EQ(std::count(raw.begin(), raw.end(), clip_of(a)), 1);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), clip_of(b)), 1);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), "GR"),
            std::count_if(raw.begin(), raw.end(), [](const std::string& l) { return l.rfind("GS", 0) == 0; }));
  const auto a_clip = std::find(raw.begin(), raw.end(), clip_of(a));
  ASSERT_NE(a_clip, raw.end());
  // A's line width, its clip, its polyline (11 points: 3 lines), the clip's
  // end.
  ASSERT_GE(raw.end() - a_clip, 5);
  ASSERT_GE(a_clip - raw.begin(), 1);
  EXPECT_EQ(*(a_clip - 1), " 1.00000 Th");
  EXPECT_EQ(*(a_clip + 3), "S");
  EXPECT_EQ(*(a_clip + 4), "GR");
}

// The curve of a comparison file (an earlier run) is clipped to its window
// too: A's earlier run falls to -30 in its middle years, through B's window
// below; its dashes paint nothing in B, and what of it lies in A's window
// is drawn there. An earlier run that stays inside is written without a
// clip.
TEST_F(MonplotAxes, ComparisonCurvesStayInTheirWindows) {
  MonplotCall p = stacked("Clipped comparison", {1, 2}, {2.0f, 9.0f}, {2.0f, 9.0f});
  std::string earlier = "!count ,time ,A ,B\n";
  for (int32_t t = 0; t <= 10; ++t)
    earlier += std::to_string(t) + " " + std::to_string(2000 + t) + (t >= 4 && t <= 6 ? " -30" : " 8") + " 8\n";
  p.cmp[0] = source(folder_.write("earlier.mon", earlier));
  const Page pg = run_clipped(p, "clipcmp.eps");
  ASSERT_EQ(pg.frames.size(), 2u);
  const Frame& a = pg.frames[0];
  const Frame& b = pg.frames[1];
  if (ghostscript::available()) {
    const ghostscript::Image img = ghostscript::render(folder_.path("clipcmp.eps"));
    ASSERT_TRUE(img.ok());
    const auto dark = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 3 * 128; };
    // A's earlier run at 8 from 2000 to 2003: dashes inside A's window.
    EXPECT_GT(count_pixels(img, a.x, a.x + 3.0f * a.w / 11.0f, a.y + 0.7f * a.h, a.y + 0.9f * a.h, dark), 5);
    // Nothing dark in B's window below B's own earlier run at 8, nor between
    // the windows above B's legend.
    EXPECT_EQ(count_pixels(img, b.x, b.x + b.w, b.y, b.y + 0.7f * b.h, dark), 0);
    EXPECT_EQ(count_pixels(img, a.x, a.x + a.w, b.y + b.h + 0.03f, a.y, dark), 0);
  }
  // One clip, A's; B's earlier run is written without one.
  const std::vector<std::string>& raw = pg.raw;
  const auto clips = std::count_if(raw.begin(), raw.end(), [](const std::string& l) {
    return l.size() > 9 && l.compare(l.size() - 9, 9, " rectclip") == 0;
  });
  EXPECT_EQ(clips, 1);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), "GR"), clips);
}

// The curves of a page whose windows are 0..10 on a yearly axis 2000..2010:
// window w's curves (in the colours and widths of their places: red 9
// points, blue 4) through the values given for 2000, 2001, ...; no legends,
// no value labels of the curves, no grid: what the page paints in red or
// blue is curve ink. `times` replaces the yearly times of every curve.
MonplotCall edge_curves(const std::vector<std::pair<int32_t, std::vector<float>>>& curves,
                        const std::vector<float>& times = {}) {
  MonplotCall p;
  std::strcpy(p.title1.data(), "Curves on the edges");
  p.lwidth = {9, 4, 1, 1, 1, 1, 1, 1, 1};
  p.time = times;
  if (p.time.empty())
    for (int32_t t = 0; t <= 10; ++t) p.time.push_back(2000.0f + static_cast<float>(t));
  p.npt = static_cast<int32_t>(p.time.size());
  p.ie = p.npt;
  for (std::size_t j = 0; j < curves.size(); ++j) {
    p.vartab.push_back(var("V" + std::to_string(j + 1), "", 0.0f, 10.0f, 5));
    p.ivar.push_back(static_cast<int32_t>(j) + 1);
    p.iwin.push_back(curves[j].first);
    p.cumul.push_back(0);
    p.data.insert(p.data.end(), curves[j].second.begin(), curves[j].second.end());
  }
  p.nvd = static_cast<int32_t>(curves.size());
  p.n = p.nvd;
  p.obs.assign(curves.size(), OUTVAR{});
  return p;
}

// Curves whose points lie on the edges of their windows, turning sharply
// there: rain that falls back to 0 between wet years, peaks at the axis
// limit, a curve that turns back to the axis start (times that run back),
// and lines of 9 and 4 points. Rendered by ghostscript at 4 pixels a point:
// no red or blue pixel lies farther outside its window than half the width
// of the widest curve there (the end of a segment on an edge reaches that
// far), with a pixel's rounding; also on a page of curves whose values lie
// at random on the axis ends or between. A curve that runs along an edge and
// leaves it at a corner reaches exactly half its width beyond the edge,
// and is written without a clip. A line joining observations (0.5 points,
// black) that turns on the upper edge paints nothing above the frame's
// line.
TEST_F(MonplotAxes, NoCurveInkLeavesItsWindowAtAnEdge) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  const std::vector<float> rain = {0, 10, 0, 5, 0, 10, 2, 10, 0, 8, 0};
  const std::vector<float> peaks = {10, 0, 10, 3, 10, 0, 7, 0, 10, 1, 10};
  const std::vector<float> along = {0, 0, 0, 0, 3, 6, 9, 10, 10, 10, 10};
  const std::vector<float> flat(11, 5.0f);
  const std::vector<float> back_values = {5, 2, 5, 8, 5, 3, 5, 9, 5, 1, 5};
  const std::vector<float> back_times = {2000, 2002, 2000, 2004, 2000, 2006, 2000, 2003, 2000, 2010, 2000};
  struct Sheet {
    const char* name;
    MonplotCall call;
  };
  // And of the class: two curves in each of six windows, their values
  // drawn at random from the axis ends (more often than not) and between.
  std::mt19937 rng(1);
  std::vector<std::pair<int32_t, std::vector<float>>> random;
  for (int32_t w = 1; w <= 6; ++w)
    for (int k = 0; k < 2; ++k) {
      std::vector<float> v;
      for (int t = 0; t <= 10; ++t) {
        const unsigned r = rng() % 5;
        v.push_back(r == 0 ? 0.0f : r == 1 ? 10.0f : r == 2 ? static_cast<float>(rng() % 101) / 10.0f
                                                              : r == 3 ? 0.0f : 10.0f);
      }
      random.emplace_back(w, v);
    }
  Sheet sheets[] = {
      {"edges.eps", edge_curves({{1, rain}, {1, peaks}, {2, peaks}, {2, rain}, {3, along}, {4, flat}})},
      {"back.eps", edge_curves({{1, back_values}, {1, flat}, {2, flat}, {2, back_values}}, back_times)},
      {"random.eps", edge_curves(random)},
  };
  // Observations of the flat curve in window 4, joined by a line that
  // turns on the upper edge.
  sheets[0].call.obs[5] =
      source(folder_.write("peaks.obs", "2001 10\n2002 6\n2003 10\n2004 8\n2005 10\n2007 10\n2008 2\n2009 10\n"), 'w');
  for (Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    MonplotCall& c = sheet.call;
    const std::string path = folder_.path(sheet.name);
    ASSERT_EQ(c.run(path), "");
    judge(path, false);
    const Page pg = read_page(path);
    const ghostscript::Image img = ghostscript::render(path, 288);
    ASSERT_TRUE(img.ok());
    const double px = 550.0 * img.dpi / 72.0;  // pixels a page unit (the page is 550 points wide)
    const double slack = 1.5 / px;             // a pixel's rounding, and the interpreter's stroke adjustment
    // Each window widened by half the width of its widest curve.
    std::vector<std::array<double, 4>> allowed;
    for (std::size_t k = 0; k < pg.frames.size(); ++k) {
      const Frame& f = pg.frames[k];
      double widest = 0.0;
      int32_t place = 0;
      for (const int32_t w : c.iwin)
        if (w == static_cast<int32_t>(k) + 1)
          widest = std::max(widest, static_cast<double>(c.lwidth[static_cast<std::size_t>(place++)]));
      const double d = 0.5 * widest / 550.0 + slack;
      allowed.push_back({f.x - d, f.y - d, f.x + f.w + d, f.y + f.h + d});
    }
    int outside = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::array<int, 3> rgb = img.pixel(x, y);
        const bool red = rgb[0] > 200 && rgb[1] < 80 && rgb[2] < 80, blue = rgb[2] > 200 && rgb[0] < 80 && rgb[1] < 80;
        if (!red && !blue) continue;
        const double ux = (x + 0.5) / px, uy = (y + 0.5) / px;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const std::array<double, 4>& a) {
              return ux >= a[0] && uy >= a[1] && ux <= a[2] && uy <= a[3];
            }))
          ++outside;
      }
    EXPECT_EQ(outside, 0) << "curve pixels beyond their windows";
    if (std::string(sheet.name) != "edges.eps") continue;
    // Nothing dark above window 4's frame line (0.25 points beyond its edge)
    // up to 3 points, where the observations' line turns on the edge.
    const Frame& f4 = pg.frames[3];
    int above = 0;
    for (int x = static_cast<int>(f4.x * px) + 2; x < static_cast<int>((f4.x + f4.w) * px) - 2; ++x)
      for (int y = static_cast<int>((f4.y + f4.h) * px + 0.5 * img.dpi / 72.0) + 2;
           y < static_cast<int>((f4.y + f4.h) * px + 3.0 * img.dpi / 72.0); ++y) {
        const std::array<int, 3> rgb = img.pixel(x, y);
        above += rgb[0] + rgb[1] + rgb[2] < 3 * 128 ? 1 : 0;
      }
    EXPECT_EQ(above, 0) << "observation line above its window";
    // The curve along the lower edge that leaves it at a corner: within half
    // its width of the window, written without a clip; the two other
    // windows' curves turn on the edges, within a clip each.
    const auto clips = std::count_if(pg.raw.begin(), pg.raw.end(), [](const std::string& l) {
      return l.size() > 9 && l.compare(l.size() - 9, 9, " rectclip") == 0;
    });
    EXPECT_EQ(clips, 5);  // windows 1 and 2 two curves each, window 4's observations
  }
}

// ---- letters ---------------------------------------------------------------------

// Every letter of the fonts' re-encoding, as code page 850 has it, shows:
// a e i o u with their umlauts, ring, acute, grave and circumflex, their
// capitals and the micro sign, in the title and a legend.
TEST_F(MonplotAxes, EveryLetterOfTheReEncodingShows) {
  MonplotCall p = one_variable(var("V", "N\x84hrstoff \xe6mol, \x94 \x86 \x81 \x8e \x99 \x8f \x9a", 0.0f, 10.0f, 5), 5.0f);
  std::strcpy(p.title1.data(), "Temp\x82rature, \x8a, \x93, \x90t\x82, \xd4, \xe2");
  const std::string path = folder_.path("letters.eps");
  ASSERT_EQ(p.run(path), "");
  judge(path);
  if (!ghostscript::available()) return;
  const std::string shown = ghostscript::text(path);
  for (const char* want : {"Température", "è", "ô", "Été", "È", "Ô", "Nährstoff µmol", "ö å ü Ä Ö Å Ü"})
    EXPECT_NE(shown.find(want), std::string::npos) << want << " in\n" << shown;
}

}  // namespace
