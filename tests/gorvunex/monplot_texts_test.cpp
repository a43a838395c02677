// Every text of the monitoring plot whole on the page and outside the other
// windows, through the C boundary of libgorvunex.so, over page aspects,
// window counts, legends and titles of every length the fields hold. The
// texts are measured by ghostscript (the ink of every string it shows and
// the white box behind a text, ghostscript::text_marks), not by the plot's
// own arithmetic; the windows are the frames the file draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Ghostscript.h"
#include "MonplotCall.h"
#include "TempFolder.h"
#include "eps_fixture.h"
#include "flib/numtext.h"
#include "gorvunex.h"
#include "monplot_page.h"

namespace {

using namespace monplot_call;
using epstest::fixed_time;
using epstest::read_lines;

// A box in points.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// By more than `tol` points each way.
bool overlap(const Box& a, const Box& b, double tol) {
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > tol && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > tol;
}

// The windows' frames of a page ("h w x y RS" in page units), in points.
std::vector<Box> frames_of(const std::string& path, double& scale) {
  double ox = 0, oy = 0;
  scale = 0;
  std::vector<Box> out;
  bool body = false;
  for (const std::string& l : read_lines(path)) {
    std::istringstream f(l);
    if (!body && l.size() > 2 && l.compare(l.size() - 2, 2, " T") == 0) f >> ox >> oy;
    if (l.rfind("sA 0", 0) == 0) {
      std::istringstream g(l.substr(4));
      g >> scale;
    }
    if (l == "0 setlinewidth 0 SG newpath") body = true;
    if (body && l.size() > 3 && l.compare(l.size() - 3, 3, " RS") == 0 && l[0] != '(') {
      double h = 0, w = 0, x = 0, y = 0;
      f >> h >> w >> x >> y;
      out.push_back({ox + scale * x, oy + scale * y, ox + scale * (x + w), oy + scale * (y + h)});
    }
  }
  return out;
}

// One text as ghostscript paints it: the marks that share an anchor, one
// after the other (a white box and its string, the pieces of sub- and
// superscripts).
struct Painted {
  Box box;
  double ax = 0, ay = 0;
  std::string text;
};
std::vector<Painted> painted_texts(const std::string& path) {
  std::vector<Painted> out;
  for (const ghostscript::Mark& m : ghostscript::text_marks(path)) {
    const bool same = !out.empty() && std::fabs(out.back().ax - m.ax) < 0.01 && std::fabs(out.back().ay - m.ay) < 0.01;
    if (!same) out.push_back({{1e30, 1e30, -1e30, -1e30}, m.ax, m.ay, ""});
    Painted& p = out.back();
    p.text += m.text;
    if (!m.ink) continue;
    p.box = {std::min(p.box.x0, m.x0), std::min(p.box.y0, m.y0), std::max(p.box.x1, m.x1), std::max(p.box.y1, m.y1)};
  }
  std::erase_if(out, [](const Painted& p) { return p.box.x0 > p.box.x1; });  // blanks only
  return out;
}

// What is wrong with the texts of a page: a text beyond the page's box, over
// a window other than its own, over a text of another window, or over a
// title (or a title over another). A legend longer than its room may run
// on over the legends and labels beside the next window of its row, as the
// legends of a window lie over each other.
// A text belongs to the window whose frame lies nearest to its anchor, within
// 0.012 page units (value labels stand 0.003 left of it, time labels 0.003
// below, legends 0.003 above or a few thousandths more, curve labels
// inside): the titles to none.
std::vector<std::string> text_faults(const std::string& path) {
  constexpr double kTol = 0.3;        // points: rounding of the written positions
  constexpr double kHalfLine = 0.25;  // the frames' half line width, points
  const std::string head = read_bytes(path);
  const ghostscript::Box page = ghostscript::parse_box(head);
  double scale = 0;
  const std::vector<Box> frames = frames_of(path, scale);
  std::vector<std::string> faults;
  const std::vector<Painted> texts = painted_texts(path);
  if (!page.found || texts.empty()) return {"no page box or no text"};
  const auto owner = [&](const Painted& t) {
    int best = -1;
    double dist = 0.012 * scale;
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const Box& f = frames[k];
      const double d = std::max({f.x0 - t.ax, t.ax - f.x1, f.y0 - t.ay, t.ay - f.y1, 0.0});
      if (d <= dist) {
        dist = d;
        best = static_cast<int>(k);
      }
    }
    return best;
  };
  std::vector<int> owners;
  for (const Painted& t : texts) owners.push_back(owner(t));
  const auto legend = [&](std::size_t i) { return texts[i].ay > frames[static_cast<std::size_t>(owners[i])].y1; };
  const auto same_row = [&](std::size_t i, std::size_t j) {
    const Box& a = frames[static_cast<std::size_t>(owners[i])];
    const Box& b = frames[static_cast<std::size_t>(owners[j])];
    return std::fabs(a.y0 - b.y0) < 0.5 && std::fabs(a.y1 - b.y1) < 0.5;
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (owners[i] >= 0 && owners[j] >= 0 && owners[i] != owners[j] &&
          !((legend(i) || legend(j)) && same_row(i, j)) && overlap(texts[i].box, texts[j].box, kTol))
        faults.push_back("over a text of window " + std::to_string(owners[j] + 1) + ": " + texts[i].text + " over " +
                         texts[j].text);
  for (const Painted& t : texts) {
    const Box& b = t.box;
    if (b.x0 < page.llx - kTol || b.y0 < page.lly - kTol || b.x1 > page.urx + kTol || b.y1 > page.ury + kTol)
      faults.push_back("beyond the page: " + t.text);
    const int own = owner(t);
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const Box wide{frames[k].x0 - kHalfLine, frames[k].y0 - kHalfLine, frames[k].x1 + kHalfLine,
                     frames[k].y1 + kHalfLine};
      if (static_cast<int>(k) != own && overlap(b, wide, kTol))
        faults.push_back("over window " + std::to_string(k + 1) + ": " + t.text);
    }
    if (own >= 0) continue;
    for (const Painted& u : texts)
      if (&u != &t && overlap(b, u.box, kTol)) faults.push_back("over the title " + t.text + ": " + u.text);
  }
  return faults;
}

// The date of a page: the text hung from its top right corner at 0.98 of
// the page's width (the library's clock: the day the page is drawn).
std::string date_text(const monplot_page::Page& pg) {
  for (const monplot_page::Text& t : pg.texts)
    if (t.v == 2 && t.h == 2 && std::fabs(t.x - 0.98f) < 1e-3f) return t.text;
  return {};
}

// ---- the pages ---------------------------------------------------------------

struct Axis {
  float lo, hi;
  int32_t n;
};
struct TimeAx {
  float start, end;
  int32_t nstep, ntick, lstep;
  const char* fmt;
  char nolab;
};

const std::string kLong64 = "Soil solution concentration of dissolved organic carbon in mg/l";
const std::string kTitle112 =
    "Long-term monitoring of soil solution chemistry at the experimental plots of the upper catchment, 1990 to 2020";
// The field's whole length.
const std::string kTitle127 = kTitle112 + ", plots A to D, Q";

struct Spec {
  float aspect = 1.414f;
  int32_t windows = 1, nvar = 1;  // variables in each window
  int legends = 0;                // 0 short, 1 solutes, 2 "window w variable k ...", 3 64 characters
  int titles = 0;  // 0 short, 1 a title of 112 characters, 2 a long second title, 3 127 characters and both
  int32_t nset = 1;
  int axis = 0, time = 0;
};

const Axis kAxes[] = {{0.0f, 0.5f, 5},   {1.0f, 1.0e9f, 4},    {0.0f, 1.0e9f, 4},      {-2.5e-8f, 2.5e-8f, 4},
                      {0.0f, 5.0e-9f, 4}, {273.15f, 313.15f, 4}, {10.0f, 0.0f, 5},      {-50.0f, -10.0f, 4},
                      {3.0f, 8.0f, 5},    {-2.0e-4f, 2.0e-4f, 4}, {0.0f, 100.0f, 4}};
// Yearly in steps of two years, hourly in days labelled every half day,
// monthly, a century, unlabelled; days of a year in twelve ticks that fall
// between the days, three years in three ticks that fall between the years,
// quarter days labelled every half day in (f5.2). Then, on pages of their
// own: quarter years labelled every fourth tick, a year of days in 24
// ticks labelled every twelfth (ticks whose times no label names).
const TimeAx kTimes[] = {{2000, 2010, 1, 10, 2, "(i4)", ' '},        {0, 7, 24, 14, 1, "(f4.1)", ' '},
                         {1990, 2020, 12, 6, 1, "(i4)", ' '},        {1900, 2100, 1, 10, 1, "(i4)", ' '},
                         {2000, 2010, 1, 10, 1, "(i4)", 'n'},        {1, 365, 1, 12, 1, "(i3)", ' '},
                         {2000, 2003, 1, 3, 1, "(i4)", ' '},         {0, 7, 24, 28, 2, "(f5.2)", ' '},
                         {2000, 2010, 4, 40, 4, "(i4)", ' '},        {2000, 2001, 365, 24, 12, "(i4)", ' '}};
constexpr int kGridTimes = 8;  // the time axes of the grids of pages

std::string legend(int kind, int32_t w, int32_t k) {
  static const char* const solutes[] = {"bicarbonate (ueq/l)", "calcium (ueq/l)",  "magnesium (ueq/l)",
                                        "sodium (ueq/l)",      "potassium (ueq/l)", "ammonium (ueq/l)",
                                        "sulphate (ueq/l)",    "nitrate (ueq/l)",   "chloride (ueq/l)"};
  static const char* const shorts[] = {"Soil water", "K_sat", "SO_4 flux", "pH", "Base saturation (%)", "T (K)"};
  switch (kind) {
    case 1: return solutes[k % 9];
    case 2: return "window " + std::to_string(w + 1) + " variable " + std::to_string(k + 1) + " of the run";
    case 3: return kLong64;
    default: return shorts[(w + k) % 6];
  }
}

MonplotCall page(const Spec& s) {
  MonplotCall c;
  c.pageasp = s.aspect;
  const std::string t1 = s.titles == 1 ? kTitle112 : s.titles == 3 ? kTitle127 : "Soil chemistry";
  const std::string t2 = s.titles >= 2 ? "Second title of the run: scenario B, deposition reduced by half" : "Run 3";
  std::strncpy(c.title1.data(), t1.c_str(), 127);
  std::strncpy(c.title2.data(), t2.c_str(), 127);
  c.idate = 1;
  c.igrid = 200;
  c.labmode = -1;
  const TimeAx& t = kTimes[static_cast<std::size_t>(s.time)];
  c.taxis.START = t.start;
  c.taxis.END = t.end;
  c.taxis.NTICK = t.ntick;
  c.taxis.LSTEP = t.lstep;
  c.taxis.NOLAB = t.nolab;
  record_fields::put(c.taxis.FMT, 8, t.fmt);
  c.nstep = t.nstep;
  constexpr int32_t kPoints = 25;
  c.ie = kPoints;
  c.npt = kPoints;
  for (int32_t p = 0; p < kPoints; ++p)
    c.time.push_back(t.start + (t.end - t.start) * static_cast<float>(p) / static_cast<float>(kPoints - 1));
  int32_t j = 0;
  for (int32_t w = 0; w < s.windows; ++w)
    for (int32_t k = 0; k < s.nvar; ++k, ++j) {
      const Axis& a = kAxes[static_cast<std::size_t>(s.axis + w) % std::size(kAxes)];
      c.vartab.push_back(var("V" + std::to_string(j + 1), legend(s.legends, w, k), a.lo, a.hi, a.n));
      c.ivar.push_back(j + 1);
      c.iwin.push_back(w + 1);
      c.cumul.push_back(0);
    }
  c.nvd = j;
  c.n = j;
  c.nset = s.nset;
  c.iset.clear();
  for (int32_t q = 1; q <= s.nset; ++q) c.iset.push_back(q);
  for (int32_t q = 0; q < s.nset; ++q)
    for (int32_t v = 0; v < j; ++v) {
      const VARDESC& d = c.vartab[static_cast<std::size_t>(v)];
      for (int32_t p = 0; p < kPoints; ++p)
        c.data.push_back(d.YMIN + (d.YMAX - d.YMIN) * (0.5f + 0.4f * std::sin(0.4f * static_cast<float>(p + v + q))));
    }
  c.obs.assign(static_cast<std::size_t>(j * s.nset), OUTVAR{});
  return c;
}

// Where the time labels and the grid lines of a page stand, by the curves'
// own time mapping: the curves of a window run from the first time (their
// leftmost vertex) to the last (their rightmost). A label that shows a
// fraction of the time unit stands at the instant it names; where every
// label names a whole unit, each stands in the middle of its unit. Every
// tick has one vertical grid line: a labelled tick's at the time its label
// names (a whole unit's label: its start), another tick's at its own time;
// the page draws as many lines as the ticks have places in the window.
std::vector<std::string> time_faults(const std::string& path, const TimeAx& ax, float first, float last,
                                     const std::vector<std::string>& titles) {
  using monplot_page::Frame;
  using monplot_page::Text;
  const monplot_page::Page pg = monplot_page::read_page(path);
  std::vector<std::string> faults;
  for (const Frame& f : pg.frames) {
    // The time labels hung from the top centre just below this frame.
    std::vector<const Text*> labels;
    for (const Text& t : pg.texts)
      if (t.v == 2 && t.h == 1 && t.y <= f.y && t.y > f.y - 0.01f && t.x > f.x - 1e-3f && t.x < f.x + f.w + 1e-3f &&
          std::find(titles.begin(), titles.end(), t.text) == titles.end())
        labels.push_back(&t);
    if (labels.empty()) continue;
    float x0 = 1e30f, x1 = -1e30f;
    for (const monplot_page::Polyline& l : pg.lines) {
      // A curve: not a grid line (a thinned curve of a small window may
      // keep its two ends only).
      if (l.size() < 2 || (l.size() == 2 && (l[0][0] == l[1][0] || l[0][1] == l[1][1]))) continue;
      bool inside = true;
      for (const auto& v : l)
        inside = inside && v[0] >= f.x - 1e-4f && v[0] <= f.x + f.w + 1e-4f && v[1] >= f.y && v[1] <= f.y + f.h;
      if (!inside) continue;
      for (const auto& v : l) x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
    }
    if (!(x1 > x0)) {
      faults.push_back("no curve in a window with time labels");
      continue;
    }
    const double unit = (static_cast<double>(x1) - x0) / (static_cast<double>(last) - first);  // a time unit
    const auto x_of = [&](double t) { return x0 + (t - first) * unit; };
    bool whole = true;
    std::vector<double> named;
    for (const Text* t : labels) {
      const std::string& s = t->text;
      const std::size_t point = s.find('.');
      whole = whole && s.find_first_of("EeDd") == std::string::npos &&
              (point == std::string::npos || point + 1 == s.size() || !std::isdigit(static_cast<unsigned char>(s[point + 1])));
      named.push_back(std::strtod(s.c_str(), nullptr));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const double want = x_of(named[i]) + (whole ? 0.5 * unit : 0.0);
      if (std::fabs(labels[i]->x - want) > 1e-3)  // anchors written to three decimals
        faults.push_back("time label " + labels[i]->text + " at " + std::to_string(labels[i]->x) + ", its time at " +
                         std::to_string(want));
    }
    // A grid line at every tick: a labelled tick's (every lstep-th from the
    // first) at the time its label names, any other tick's at its own time
    // (no label of these axes repeats the one before, which would leave
    // its tick unlabelled). Every line stands at a tick's place, every
    // place inside the window has its line (one for ticks that share it),
    // and there are no more lines than ticks.
    constexpr double kTol = 2e-4;  // page units: the lines are written to four decimals
    std::vector<double> want;
    for (const double v : named) want.push_back(x_of(v));
    for (int32_t k = 1; k <= ax.ntick; ++k)
      if (k % ax.lstep != 0)
        want.push_back(x_of(static_cast<double>(ax.start) +
                            (static_cast<double>(ax.end) - ax.start) * static_cast<double>(k) / ax.ntick));
    std::vector<double> lines;
    for (const monplot_page::Polyline& l : pg.lines) {
      // From the frame's bottom to its top (each of the three numbers
      // rounded to four decimals as written).
      if (l.size() == 2 && l[0][0] == l[1][0] && std::fabs(l[0][1] - f.y) < kTol &&
          std::fabs(l[1][1] - (f.y + f.h)) < kTol && l[0][0] > f.x && l[0][0] < f.x + f.w)
        lines.push_back(l[0][0]);
    }
    const auto near = [&](const std::vector<double>& v, double x) {
      return std::any_of(v.begin(), v.end(), [&](double w) { return std::fabs(x - w) <= kTol; });
    };
    for (const double x : lines)
      if (!near(want, x)) faults.push_back("grid line at time " + std::to_string(first + (x - x0) / unit) + ", no tick's");
    for (const double x : want)
      if (x > f.x + kTol && x < f.x + f.w - kTol && !near(lines, x))
        faults.push_back("no grid line at time " + std::to_string(first + (x - x0) / unit));
    if (lines.size() > static_cast<std::size_t>(ax.ntick))
      faults.push_back(std::to_string(lines.size()) + " grid lines for " + std::to_string(ax.ntick) + " ticks");
  }
  return faults;
}

class MonplotTexts : public ::testing::Test {
 protected:
  void SetUp() override { flib::set_clock(&fixed_time); }
  void TearDown() override { flib::set_clock(nullptr); }

  // Renders every page and judges it. No window is smaller than half its
  // default pane (GETPANES's with the default margins and gaps) either way;
  // every title is whole on the page, and no smaller than the page's value
  // labels (or its own size) unless it is as large as it is whole. On every
  // page every text is whole and outside the other windows, and no text
  // lies over a title; or, where they do not fit, MONPLOT says so, and only
  // where a limit was reached: the windows are at half their default pane,
  // or the message names the titles and a window or a text lies under one
  // (never a title's width alone). On every page, fitted or not, the time
  // labels and grid lines stand at their times. Returns how many pages
  // fit, and counts in `titles` those told for their titles.
  // A page to judge: its call, its name in the messages and its time axis.
  struct Judged {
    MonplotCall call;
    std::string what;
    TimeAx time;
  };
  int check(std::vector<Judged>& pages, int& titles) {
    std::vector<std::string> paths(pages.size()), msgs(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      paths[i] = folder_.path("p" + std::to_string(i) + ".eps");
      msgs[i] = pages[i].call.run(paths[i]);
    }
    std::vector<std::vector<std::string>> faults(pages.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (std::size_t i = next++; i < pages.size(); i = next++) faults[i] = text_faults(paths[i]);
      });
    for (std::thread& t : threads) t.join();

    int fitted = 0;
    titles = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(pages[i].what);
      EXPECT_EQ(ghostscript::check_valid(paths[i]), "");
      const MonplotCall& c = pages[i].call;
      const TimeAx& t = pages[i].time;
      const std::vector<std::string> title_texts = {c.title1.data(), c.title2.data()};
      if (t.nolab != 'n')
        for (const std::string& f : time_faults(paths[i], t, t.start, t.end, title_texts)) ADD_FAILURE() << f;
      const Least least = least_sizes(c, paths[i]);
      for (const std::string& f : least.faults) ADD_FAILURE() << f;
      const bool unfit = msgs[i].starts_with("xMonplot: The ") && msgs[i].ends_with(" do not fit on this page!");
      if (!unfit) {
        EXPECT_EQ(msgs[i], "");
        for (const std::string& f : faults[i]) ADD_FAILURE() << f;
        ++fitted;
        continue;
      }
      EXPECT_FALSE(faults[i].empty()) << msgs[i] << " though every text is whole and apart";
      if (msgs[i] == "xMonplot: The titles do not fit on this page!") {
        ++titles;
        EXPECT_TRUE(std::any_of(faults[i].begin(), faults[i].end(), [&](const std::string& f) {
          return f.starts_with("over the title ") || f.starts_with("over window ");
        })) << "titles told, but nothing lies under a title";
      } else {
        EXPECT_TRUE(least.windows_at_least) << msgs[i] << " though the windows are larger than half their default pane";
      }
    }
    return fitted;
  }
  int check(const std::vector<Spec>& specs, int& titles) {
    std::vector<Judged> pages;
    for (const Spec& s : specs)
      pages.push_back({page(s),
                       "aspect " + std::to_string(s.aspect) + ", " + std::to_string(s.windows) + " windows of " +
                           std::to_string(s.nvar) + ", legends " + std::to_string(s.legends) + ", titles " +
                           std::to_string(s.titles) + ", sets " + std::to_string(s.nset) + ", axis " +
                           std::to_string(s.axis) + ", time " + std::to_string(s.time),
                       kTimes[static_cast<std::size_t>(s.time)]});
    return check(pages, titles);
  }
  int check(const std::vector<Spec>& specs) {
    int titles = 0;
    return check(specs, titles);
  }

  // The least sizes of a page: every window at least half its default pane
  // each way (the pane GETPANES gives for the default margins and gaps),
  // each as the file writes it. Every title whole on the page (as
  // ghostscript paints it) and at least the letter height of the value
  // labels or its own (first title 0.024, second 0.012); smaller only where
  // it is as large as it is whole: two steps of the written size larger it
  // would reach past its room (from 0.02 to 0.98 of the page's width, the
  // second title to a blank's width before the date).
  struct Least {
    std::vector<std::string> faults;
    bool windows_at_least = false;  // every window at half its default pane
  };
  static Least least_sizes(const MonplotCall& c, const std::string& path) {
    Least r;
    const monplot_page::Page pg = monplot_page::read_page(path);
    int32_t mode = 1, nwin = 0;
    for (const int32_t w : c.iwin) nwin = std::max(nwin, w);
    float wpage = 1.0f, hpage = 1.0f / c.pageasp, fleft = 0.06f, fright = 0.03f, ftop = 0.07f, fbottom = 0.03f;
    float aspect = 1.618f, hgap = 0.3f, vgap = 0.18f, wpane = 0.0f, hpane = 0.0f;
    int32_t ncol = 0, nrow = 0;
    std::array<float, 25> xpane{}, ypane{};
    GETPANES(&mode, &nwin, &wpage, &hpage, &fleft, &fright, &ftop, &fbottom, &aspect, &hgap, &vgap, &ncol, &nrow,
             xpane.data(), ypane.data(), &wpane, &hpane);
    constexpr float kWritten = 1.5e-4f;  // frames written to four decimals
    r.windows_at_least = !pg.frames.empty();
    for (const monplot_page::Frame& f : pg.frames) {
      if (f.w < 0.5f * wpane - kWritten || f.h < 0.5f * hpane - kWritten)
        r.faults.push_back("window " + std::to_string(f.w) + " x " + std::to_string(f.h) + " of a default pane " +
                           std::to_string(wpane) + " x " + std::to_string(hpane));
      r.windows_at_least = r.windows_at_least && f.w < 0.5f * wpane + kWritten && f.h < 0.5f * hpane + kWritten;
    }
    float labels = 0.0f;  // the value labels' letter height
    for (const monplot_page::Text& t : pg.texts)
      if (t.v == 1 && t.h == 2) labels = std::max(labels, t.size);
    const ghostscript::Box box = ghostscript::parse_box(read_bytes(path));
    const double width = box.urx - box.llx;  // the page's width in points
    const std::vector<Painted> painted = painted_texts(path);
    const auto ink = [&](const std::string& text) -> const Painted* {
      for (const Painted& p : painted)
        if (!text.empty() && p.text == trimmed(text)) return &p;
      return nullptr;
    };
    const Painted* date = ink(date_text(pg));
    constexpr float kSize = 1.5e-3f;  // sizes written to three decimals
    constexpr double kTol = 0.3;      // points
    const std::pair<std::string, float> titles[] = {{c.title1.data(), 0.024f}, {c.title2.data(), 0.012f}};
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& [text, own] = titles[i];
      const monplot_page::Text* t = monplot_page::find_text(pg, text);
      if (trimmed(text).empty() || t == nullptr) continue;
      const Painted* p = ink(text);
      if (p == nullptr) {
        r.faults.push_back("title not painted: " + text);
        continue;
      }
      if (p->box.x0 < box.llx - kTol || p->box.x1 > box.urx + kTol)
        r.faults.push_back("title beyond the page: " + text);
      const float least = std::min(own, labels);
      if (t->size >= least - kSize) continue;
      // Below the labels: as large as it is whole.
      const double grown = (p->box.x1 - p->box.x0) * (t->size + 2.0f * 0.001f) / t->size;
      const double room = i == 0 || date == nullptr
                              ? 0.96 * width
                              : (date->box.x0 - 0.278 * 0.012 / 0.7 * width) - (box.llx + 0.02 * width);
      if (grown < room - kTol)
        r.faults.push_back("title of size " + std::to_string(t->size) + " below " + std::to_string(least) +
                           " though a larger one is whole: " + text);
    }
    return r;
  }
  static std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  }

  // Every window count of 1 to 25 at each aspect, each page with its own
  // variables a window, legends, titles, data sets, value axes and time
  // axis.
  static std::vector<Spec> grid(std::initializer_list<float> aspects) {
    const int32_t windows[] = {1, 2, 3, 4, 5, 6, 7, 9, 12, 16, 20, 25};
    std::vector<Spec> specs;
    int id = 0;
    for (const float a : aspects)
      for (const int32_t w : windows) {
        ++id;
        Spec s;
        s.aspect = a;
        s.windows = w;
        s.nvar = 1 + (id * 5 + w) % 9;
        s.legends = id % 4;
        s.titles = id % 4;
        s.nset = id % 5 == 0 ? 2 : 1;
        s.axis = (id * 7) % static_cast<int>(std::size(kAxes));
        s.time = (id * 3 + w) % kGridTimes;
        specs.push_back(s);
      }
    return specs;
  }

  TempFolder folder_{"monplot_texts"};
};

// Pages of aspect 0.25 to 1.414 with 1 to 25 windows of 1 to 9 variables:
// short legends, the nine solutes of a chemistry page, legends of 31
// characters and of 64 (the field's whole length); titles of a few words,
// of 112 and of 127 characters, and a long second title; one or two data
// sets (their curves' value labels stack in the windows); value axes whose
// labels are up to 11 characters wide; yearly, hourly, daily, monthly,
// century and unlabelled time axes. Titles of 112 and 127 characters are
// set smaller than the value labels of pages of few columns where no layout
// lets them stand whole at that size; three of four pages fit.
TEST_F(MonplotTexts, EveryTextIsWholeAndOutsideTheOtherWindows) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  std::vector<Spec> specs = grid({0.25f, 0.5f, 0.7071f, 1.0f, 1.414f});
  // The pages of the reports: nine solutes a window in the right-hand
  // column, 25 windows of legends "window 15 ...", the title of 112
  // characters, wide labels of right-hand windows.
  specs.push_back({1.414f, 2, 9, 1, 0, 1, 0, 0});
  specs.push_back({0.7071f, 4, 9, 1, 0, 1, 8, 2});
  specs.push_back({1.414f, 25, 2, 2, 0, 1, 0, 0});
  specs.push_back({0.7071f, 25, 1, 2, 1, 1, 5, 3});
  specs.push_back({1.414f, 3, 2, 0, 1, 1, 0, 1});
  specs.push_back({1.414f, 6, 1, 0, 0, 1, 1, 0});
  specs.push_back({1.414f, 4, 1, 0, 3, 1, 1, 1});
  specs.push_back({0.7071f, 6, 2, 0, 0, 1, 9, 7});
  // Grid lines of ticks between the labels.
  specs.push_back({1.414f, 4, 2, 0, 0, 1, 0, 8});
  specs.push_back({0.7071f, 3, 1, 1, 0, 1, 2, 9});
  specs.push_back({2.0f, 1, 1, 0, 0, 1, 0, 9});
  int titles = 0;
  const int fitted = check(specs, titles);
  EXPECT_GT(fitted, (static_cast<int>(specs.size()) - titles) * 3 / 4);
}

// The same on pages of aspect 2 to 4: two of three pages whose titles fit
// keep every text whole and apart. Legends of 64 characters, and 16 to 25
// windows of 7 to 9 variables at aspect 4, would need windows smaller
// than half their default pane: those pages are told.
TEST_F(MonplotTexts, EveryTextIsWholeOnWidePages) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  std::vector<Spec> specs = grid({2.0f, 3.0f, 4.0f});
  specs.push_back({2.0f, 4, 3, 0, 0, 1, 3, 2});
  specs.push_back({4.0f, 25, 9, 1, 3, 1, 9, 1});
  int titles = 0;
  const int fitted = check(specs, titles);
  EXPECT_GT(fitted, (static_cast<int>(specs.size()) - titles) * 2 / 3);
}

// Wide pages and long titles: no window is set smaller than half its
// default pane, no title smaller than the value labels unless it is as
// large as it is whole; where the texts need more, the message names them. One window at aspect 10 (once 21 x 13
// points for a default pane of 80 x 50) with a long title or a short one,
// 16 windows at aspect 4 and 25 at aspect 2 of chemistry legends, windows
// at aspects 6 and 8; titles of 127 characters (once 3.8 points high, then
// cut at the page's edges at the labels' size) on a page of aspect 0.3,
// alone and with a long second title: whole, and not told.
TEST_F(MonplotTexts, WindowsKeepHalfTheirDefaultPaneAndTitlesTheLabelsSize) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  const std::vector<Spec> specs = {
      {10.0f, 1, 1, 0, 1, 1, 0, 0}, {10.0f, 1, 1, 0, 0, 1, 0, 0}, {10.0f, 2, 1, 1, 0, 1, 3, 2},
      {4.0f, 16, 1, 1, 0, 1, 0, 0}, {4.0f, 16, 2, 1, 0, 1, 7, 5}, {2.0f, 25, 1, 1, 0, 1, 0, 0},
      {2.0f, 25, 2, 0, 0, 1, 10, 3}, {6.0f, 4, 3, 1, 0, 1, 5, 0}, {8.0f, 3, 2, 0, 0, 1, 0, 2},
      {0.3f, 1, 1, 0, 3, 1, 0, 0},  {0.3f, 1, 2, 0, 1, 1, 0, 0},  {0.3f, 4, 1, 0, 3, 1, 0, 0},
  };
  int titles = 0;
  check(specs, titles);
  EXPECT_EQ(titles, 0) << "the titles of 127 characters on pages of aspect 0.3 are set smaller until whole";
}

// Pages of 16 to 25 windows of one variable each, as a modeller lays out a
// chemistry run, portrait and landscape, each window with its own value
// axis (the labels of 0..0.001 in 3 take ten characters) and a legend that
// names it ("range 0..0.001 in 3 (-)"): a layout in which every text is
// whole and apart exists for each (the windows and their texts moved within
// the page's free room on either side), and MONPLOT finds one: no page is
// told that its texts do not fit.
TEST_F(MonplotTexts, TheMessageComesOnlyWhereNoLayoutFits) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  struct Range {
    float lo, hi;
    int32_t n;
    const char* text;
  };
  const Range ranges[] = {{0.0f, 0.001f, 3, "0..0.001 in 3"},      {1.0f, 1.0e9f, 4, "1..1e9 in 4"},
                          {273.15f, 313.15f, 4, "273.15..313.15 in 4"}, {-2.5e-8f, 2.5e-8f, 4, "-2.5e-8..2.5e-8 in 4"},
                          {0.0f, 100.0f, 6, "0..100 in 6"},       {-50.0f, -10.0f, 3, "-50..-10 in 3"},
                          {0.0f, 1.0e6f, 3, "0..1e6 in 3"},       {0.0f, 0.5f, 5, "0..0.5 in 5"},
                          {-0.05f, 0.05f, 4, "-0.05..0.05 in 4"}, {0.0f, 2.5e-3f, 5, "0..2.5e-3 in 5"},
                          {0.0f, 1.0e8f, 4, "0..1e8 in 4"},       {-9.487e8f, 2.518e8f, 5, "-9.487e8..2.518e8 in 5"},
                          {-15000.0f, 0.0f, 3, "-15000..0 in 3"}, {950.0f, 1050.0f, 4, "950..1050 in 4"}};
  std::mt19937 rng(55);
  std::vector<Judged> pages;
  for (const float aspect : {0.7071f, 1.414f})
    for (const int32_t windows : {16, 18, 20, 22, 24, 25})
      for (int k = 0; k < 3; ++k) {
        Spec s;
        s.aspect = aspect;
        s.windows = windows;
        MonplotCall c = page(s);
        std::string what = "aspect " + std::to_string(aspect) + ", " + std::to_string(windows) + " windows:";
        for (int32_t w = 0; w < windows; ++w) {
          const Range& r = ranges[rng() % std::size(ranges)];
          VARDESC& d = c.vartab[static_cast<std::size_t>(w)];
          d = var("V" + std::to_string(w + 1), std::string("range ") + r.text + " (-)", r.lo, r.hi, r.n);
          for (int32_t p = 0; p < c.npt; ++p)
            c.at(p, w + 1) = r.lo + (r.hi - r.lo) * (0.5f + 0.4f * std::sin(0.4f * static_cast<float>(p + w)));
          what += std::string(" ") + r.text + ";";
        }
        pages.push_back({c, what, kTimes[0]});
      }
  int titles = 0;
  EXPECT_EQ(check(pages, titles), static_cast<int>(pages.size()));
}

// Pages of aspect 8 to 24, far wider than high: the texts fit where the
// windows leave them room, else MONPLOT says that nothing fits; "1000000000"
// at aspect 12 is whole.
TEST_F(MonplotTexts, EveryTextIsWholeOrToldOnVeryWidePages) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  std::vector<Spec> specs = grid({8.0f, 12.0f, 16.0f, 24.0f});
  specs.push_back({12.0f, 1, 1, 0, 0, 1, 1, 0});
  specs.push_back({12.0f, 2, 1, 0, 2, 1, 1, 4});
  check(specs);
}

// ---- titles of every length, value labels of many windows -------------------

// A page of windows of one variable each, on a monthly axis 2010..2019
// labelled every year: window w on axis wins[w], with a legend.
struct Win {
  float lo, hi;
  int32_t n;
  std::string legend;
};
MonplotCall windows_page(float aspect, const std::vector<Win>& wins, const std::string& t1, const std::string& t2) {
  MonplotCall c;
  c.pageasp = aspect;
  std::strncpy(c.title1.data(), t1.c_str(), 127);
  std::strncpy(c.title2.data(), t2.c_str(), 127);
  c.idate = 1;
  c.igrid = 200;
  c.taxis.START = 2010.0f;
  c.taxis.END = 2019.0f;
  c.taxis.NTICK = 9;
  c.taxis.LSTEP = 1;
  c.nstep = 12;
  constexpr int32_t kPoints = 109;
  c.ie = kPoints;
  c.npt = kPoints;
  for (int32_t p = 0; p < kPoints; ++p) c.time.push_back(2010.0f + static_cast<float>(p) / 12.0f);
  const auto n = static_cast<int32_t>(wins.size());
  for (int32_t w = 0; w < n; ++w) {
    const Win& a = wins[static_cast<std::size_t>(w)];
    c.vartab.push_back(var("V" + std::to_string(w + 1), a.legend, a.lo, a.hi, a.n));
    c.ivar.push_back(w + 1);
    c.iwin.push_back(w + 1);
    c.cumul.push_back(0);
    for (int32_t p = 0; p < kPoints; ++p)
      c.data.push_back(a.lo + (a.hi - a.lo) * (0.5f + 0.35f * std::sin(0.5f * static_cast<float>(p + w))));
  }
  c.nvd = n;
  c.n = n;
  c.obs.assign(wins.size(), OUTVAR{});
  return c;
}

// The components of a water balance, window after window.
std::vector<Win> balance(int32_t windows) {
  const Win kinds[] = {{0.0f, 250.0f, 5, "precipitation (mm/month)"},     {0.0f, 150.0f, 6, "evapotranspiration (mm/month)"},
                       {0.0f, 200.0f, 4, "discharge (mm/month)"},         {-100.0f, 100.0f, 4, "storage change (mm/month)"},
                       {0.0f, 120.0f, 6, "groundwater recharge (mm/month)"}, {0.0f, 300.0f, 6, "snow water equivalent (mm)"}};
  std::vector<Win> out;
  for (int32_t w = 0; w < windows; ++w) out.push_back(kinds[w % 6]);
  return out;
}

const std::string kTitle91 = "Water balance of the Wustebach headwater: simulated monthly components 2010-2019 with gauge";

// Titles of 91 to 127 characters, once cut at both page edges (the first
// title never set below the value labels' size): on A4 landscape with 5
// and 7 windows, on pages of 16:9 with 1 to 16 windows, on A4 portrait,
// and over one window on strips of aspect 3 to 10. Every title is whole
// (ghostscript), no smaller than the value labels unless it is as large as
// it is whole, and no page is told that its titles do not fit. The title
// of 91 characters on A4 landscape stands at the labels' size: 5 windows
// in 3 columns, whose labels are smaller than those of 2.
TEST_F(MonplotTexts, ATitleIsAlwaysWhole) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  const std::string kTitle110 = kTitle127.substr(0, 110);
  std::vector<Judged> pages;
  const auto add = [&](float aspect, int32_t windows, const std::string& t1, const std::string& t2) {
    pages.push_back({windows_page(aspect, balance(windows), t1, t2),
                     "aspect " + std::to_string(aspect) + ", " + std::to_string(windows) + " windows, title of " +
                         std::to_string(t1.size()) + ", second title of " + std::to_string(t2.size()),
                     {2010, 2019, 12, 9, 1, "(i4)", ' '}});
  };
  for (const std::string* t : {&kTitle91, &kTitle110, &kTitle127}) {
    add(1.414f, 5, *t, "calibration 17");
    add(1.414f, 7, *t, "");
    add(0.7071f, 5, *t, "run 3");
    for (const int32_t w : {1, 2, 3, 4, 6, 9, 12, 16}) add(1.7778f, w, *t, w % 2 == 0 ? "" : "calibration 17");
    for (const float a : {3.0f, 5.0f, 8.0f, 10.0f}) add(a, 1, *t, "run 3");
  }
  add(1.414f, 5, kTitle91, kTitle127);  // both long
  int titles = 0;
  check(pages, titles);
  EXPECT_EQ(titles, 0);

  // The first page: 3 columns, the title at the labels' size.
  const std::string path = folder_.path("a4.eps");
  MonplotCall c = windows_page(1.414f, balance(5), kTitle91, "calibration 17");
  ASSERT_EQ(c.run(path), "");
  const monplot_page::Page pg = monplot_page::read_page(path);
  ASSERT_EQ(pg.frames.size(), 5u);
  EXPECT_FLOAT_EQ(pg.frames[2].y, pg.frames[0].y) << "three windows in the first row";
  const monplot_page::Text* title = monplot_page::find_text(pg, kTitle91);
  ASSERT_NE(title, nullptr);
  float labels = 0.0f;
  for (const monplot_page::Text& t : pg.texts)
    if (t.v == 1 && t.h == 2) labels = std::max(labels, t.size);
  EXPECT_GE(title->size, labels);
}

// A title on the line of the date and the second title, once 1 to 2
// points from the date ("breakthrough15-Dec-2026"): titles of 40 to 88
// characters that end near the date, on A4 landscape with 1 and 4
// windows, a square page of 9 and a page of 16:9 with 16, with and without
// a second title. Where the titles share a line (ghostscript's ink), at
// least a blank's width of the larger text lies between them (0.278 of
// its font size, the letter height / 0.7).
TEST_F(MonplotTexts, ATitleStandsABlankFromTheDate) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  const std::string words = kTitle127 + " " + kTitle127;
  int shared = 0;
  for (std::size_t len = 40; len <= 88; len += 4)
    for (const auto& [aspect, windows] : {std::pair{1.414f, 1}, {1.414f, 4}, {1.0f, 9}, {1.7778f, 16}}) {
      std::string t1 = words.substr(0, len);
      t1.erase(t1.find_last_not_of(' ') + 1);
      const std::string t2 = len % 8 == 0 ? "run 12" : "";
      SCOPED_TRACE(t1 + " / " + t2 + " at aspect " + std::to_string(aspect));
      MonplotCall c = windows_page(aspect, balance(windows), t1, t2);
      const std::string path = folder_.path("date.eps");
      ASSERT_EQ(c.run(path), "");
      const monplot_page::Page pg = monplot_page::read_page(path);
      double scale = 0;
      frames_of(path, scale);
      const std::vector<Painted> painted = painted_texts(path);
      struct Title {
        const Painted* ink = nullptr;
        double font = 0;  // points
      };
      std::vector<Title> line;
      for (const std::string& t : {t1, t2, date_text(pg)}) {
        const std::string tt = trimmed(t);
        const monplot_page::Text* w = monplot_page::find_text(pg, tt);
        for (const Painted& p : painted)
          if (!tt.empty() && w != nullptr && p.text == tt) line.push_back({&p, w->size / 0.7 * scale});
      }
      for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t j = 0; j < line.size(); ++j) {
          const Box& a = line[i].ink->box;
          const Box& b = line[j].ink->box;
          if (i == j || a.x0 > b.x0 || std::min(a.y1, b.y1) <= std::max(a.y0, b.y0)) continue;  // not on one line
          ++shared;
          const double blank = 0.278 * std::max(line[i].font, line[j].font);
          EXPECT_GE(b.x0 - a.x1, blank - 0.1) << line[i].ink->text << " | " << line[j].ink->text;
        }
    }
  EXPECT_GT(shared, 15);
}

// Value labels of many windows of little height, once set on each other
// (labels 5.7 to 6.6 points apart for letters 6.6 to 7.6 points high): 20
// wells on A4 portrait (head 45.2..47.8 in 13 intervals), 21 climate
// stations on a square page, strips of 5 to 25 windows at aspects 3 to
// 10, one window of 100 intervals. In every window the labels ghostscript
// paints keep apart; they are the axis's own, every k-th tick's (the same
// k throughout), the smallest k that does so: the labels of every
// (k - 1)-th tick would come closer than 0.2 points (give or take the
// anchors' three written decimals); every tick
// keeps its grid line. A page whose labels keep apart labels every tick.
TEST_F(MonplotTexts, TheValueLabelsOfAWindowKeepApart) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  struct Case {
    std::string what;
    float aspect;
    std::vector<Win> wins;
    bool every = false;  // every tick labelled
  };
  std::vector<Case> cases;
  const auto wells = [](int32_t n) {
    std::vector<Win> w;
    for (int32_t k = 0; k < n; ++k) w.push_back({45.2f, 47.8f, 13, "head well B" + std::to_string(k + 1) + " (m a.s.l.)"});
    return w;
  };
  cases.push_back({"20 wells on A4 portrait", 0.7071f, wells(20)});
  cases.push_back({"4 wells on A4 portrait, labels apart", 0.7071f, wells(4), true});
  const Win stations[] = {{-20.0f, 35.0f, 11, "air temperature (degC)"}, {0.0f, 250.0f, 10, "precipitation (mm/month)"},
                          {40.0f, 100.0f, 12, "relative humidity (%)"},   {0.0f, 30.0f, 6, "global radiation (MJ/m2/d)"},
                          {0.0f, 12.0f, 12, "wind speed (m/s)"},          {-100.0f, 800.0f, 9, "net radiation (W/m2)"}};
  std::vector<Win> st;
  for (int32_t k = 0; k < 21; ++k) st.push_back(stations[k % 6]);
  cases.push_back({"21 stations on a square page", 1.0f, st});
  for (const auto& [n, aspect] : {std::pair{5, 3.0f}, {10, 5.0f}, {15, 6.0f}, {25, 10.0f}, {16, 1.7778f}}) {
    std::vector<Win> strip(static_cast<std::size_t>(n), Win{0.05f, 0.45f, 8, "soil water content (m3/m3)"});
    cases.push_back({std::to_string(n) + " windows at aspect " + std::to_string(aspect), aspect, strip});
  }
  cases.push_back({"100 intervals", 1.414f, {{0.0f, 10.0f, 100, "flow (mm)"}}});
  int skipped = 0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    MonplotCall c = windows_page(cs.aspect, cs.wins, "Value labels", "");
    const std::string path = folder_.path("values.eps");
    c.run(path);
    const monplot_page::Page pg = monplot_page::read_page(path);
    double scale = 0;
    const std::vector<Box> frames = frames_of(path, scale);
    ASSERT_EQ(frames.size(), cs.wins.size());
    const std::vector<Painted> painted = painted_texts(path);
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const Box& f = frames[k];
      const Win& a = cs.wins[k];
      std::vector<std::string> texts = flib::axis_labels(a.lo, a.hi, a.n);
      for (std::string& t : texts) t = trimmed(t);
      // The value labels: right of their anchor 0.003 left of the frame.
      std::vector<std::pair<int, const Painted*>> drawn;
      for (const Painted& p : painted)
        if (std::fabs(p.ax - (f.x0 - 0.003 * scale)) < 0.6 && p.ay > f.y0 - 0.6 && p.ay < f.y1 + 0.6)
          drawn.emplace_back(static_cast<int>(std::lround((p.ay - f.y0) / (f.y1 - f.y0) * a.n)), &p);
      std::sort(drawn.begin(), drawn.end());
      ASSERT_FALSE(drawn.empty()) << "window " << k + 1;
      const int every = drawn.size() > 1 ? drawn[1].first - drawn[0].first : a.n;
      if (cs.every) {
        EXPECT_EQ(every, 1) << "window " << k + 1;
      }
      skipped += every > 1 ? 1 : 0;
      const double spacing = (f.y1 - f.y0) / a.n;
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].second->text, texts[static_cast<std::size_t>(drawn[i].first)]) << "window " << k + 1;
        if (i == 0) continue;
        EXPECT_EQ(drawn[i].first - drawn[i - 1].first, every) << "window " << k + 1;
        const double gap = drawn[i].second->box.y0 - drawn[i - 1].second->box.y1;
        EXPECT_GT(gap, 0.1) << "window " << k + 1 << ": " << drawn[i - 1].second->text << " and " << drawn[i].second->text;
      }
      if (every > 1 && drawn.size() > 1) {  // one tick closer, some two would come too close
        double least = 1e30;
        for (std::size_t i = 1; i < drawn.size(); ++i)
          least = std::min(least, drawn[i].second->box.y0 - drawn[i - 1].second->box.y1 - spacing);
        // 0.2 points, and 0.001 page units for the anchors' three written
        // decimals.
        EXPECT_LT(least, 0.2 + 0.001 * scale + 0.1) << "window " << k + 1 << ": every " << every << "-th tick labelled";
      }
      // A horizontal grid line at every tick inside the window.
      int lines = 0;
      for (const monplot_page::Polyline& l : pg.lines)
        if (l.size() == 2 && l[0][1] == l[1][1] && std::fabs(pg.frames[k].x - l[0][0]) < 2e-4f &&
            std::fabs(pg.frames[k].x + pg.frames[k].w - l[1][0]) < 2e-4f && l[0][1] > pg.frames[k].y + 2e-4f &&
            l[0][1] < pg.frames[k].y + pg.frames[k].h - 2e-4f)
          ++lines;
      EXPECT_EQ(lines, a.n - 1) << "window " << k + 1;
    }
  }
  EXPECT_GT(skipped, 50);
}

}  // namespace
