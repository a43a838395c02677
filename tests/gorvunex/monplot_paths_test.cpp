// The monitoring plot's page elements, its plot of two data sets, the
// comparison curves' arrows, running sums and solid ninth source, and a
// century of monthly output of a soil model drawn end to end, all through
// the C boundary of libgorvunex.so. Positions are taken from the drawing
// lines of the EPS file and compared with the page geometry worked out by
// hand; ghostscript confirms texts, colours and positions on the rendered
// page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "MonplotCall.h"
#include "SegmentReference.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/numtext.h"
#include "eps_fixture.h"
#include "gorvunex.h"

namespace {

using namespace monplot_call;
using epstest::fixed_time;
using epstest::read_lines;

// ---- page geometry ---------------------------------------------------------
//
// Page 1 wide and H = 1/1.414 high; margins 0.06 left, 0.03 right, 0.07 H
// top, 0.03 H bottom; panes of aspect 1.618 with gaps of 0.3 pane widths and
// 0.18 pane heights. The usable area is UW = 0.91 by UH = 0.9 H.
constexpr float kH = 1.0f / 1.414f;
constexpr float kUH = 0.9f * kH;

struct Layout {
  int ncol = 1;
  float w = 0, h = 0;
  // Lower-left corner of window p (1-based), y upwards.
  float x(int p) const { return 0.06f + static_cast<float>((p - 1) % ncol) * 1.3f * w; }
  float y(int p) const {
    const auto r = static_cast<float>((p - 1) / ncol + 1);
    return kH - (0.07f * kH + (r + (r - 1.0f) * 0.18f) * h);
  }
};

// The grids the pane search chooses for 1, 2, 4 and 5 windows on this page:
//  1: one width-limited pane 0.91 wide;
//  2: one column of two panes, height-limited (UH / 2.18 high), as two
//     width-limited columns would leave more empty area;
//  4: 2 x 2 width-limited panes 0.91 / 2.3 wide (the 4-row column does not
//     fit, and its height-limited panes leave more empty area);
//  5: 2 x 3 height-limited panes UH / 3.36 high (3 rows of the 2-column
//     width-limited panes do not fit, and 2 x 3 leaves less empty area than
//     the 3 x 2 candidate).
Layout layout(int nwin) {
  switch (nwin) {
    case 1: return {1, 0.91f, 0.91f / 1.618f};
    case 2: return {1, 1.618f * kUH / 2.18f, kUH / 2.18f};
    case 4: return {2, 0.91f / 2.3f, 0.91f / 2.3f / 1.618f};
    case 5: return {2, 1.618f * kUH / 3.36f, kUH / 3.36f};
    default: ADD_FAILURE() << "no layout for " << nwin; return {};
  }
}

// ---- one MONPLOT call --------------------------------------------------------

// One call over MonplotCall's defaults (a yearly axis 2000..2010 of 10
// intervals labelled every second tick; no grid, marker, zero line, value
// labels or date), with the second title "Run" and no first title: a
// centred title would stand over the legend of the top right window of
// five, and the windows would move down below it.
struct Plot : MonplotCall {
  Plot() { std::strcpy(title2.data(), "Run"); }
  // Variables: (vartab entry, window) pairs; the table and the data are
  // sized for `sets` data sets of `points` rows each, all values 0.
  void variables(std::vector<VARDESC> table, std::vector<std::pair<int32_t, int32_t>> plotted, int32_t sets,
                 int32_t points) {
    vartab = std::move(table);
    nvd = static_cast<int32_t>(vartab.size());
    n = static_cast<int32_t>(plotted.size());
    ivar.clear();
    iwin.clear();
    for (const auto& [entry, window] : plotted) {
      ivar.push_back(entry);
      iwin.push_back(window);
    }
    cumul.assign(plotted.size(), 0);
    ie = points;
    npt = points;
    data.assign(static_cast<std::size_t>(points) * static_cast<std::size_t>(sets * nvd), 0.0f);
    obs.assign(static_cast<std::size_t>(sets * nvd), OUTVAR{});
  }
  // Yearly points start, start + 1, ...
  void yearly(float start) {
    time.clear();
    for (int32_t p = 0; p < npt; ++p) time.push_back(start + static_cast<float>(p));
  }
  void column(int32_t col, float v) {
    for (int32_t p = 0; p < npt; ++p) at(p, col) = v;
  }
};

// ---- what the EPS file draws ---------------------------------------------------
//
// The drawing lines between the file's head and its trailer, read as the
// plotting library writes them: "x y M", "x y L" and "S" build and stroke
// paths; "w Th" sets the line width, "g SG" and "r g b RGB" the colour, a
// line beginning "dA" a dash pattern and "[] 0 setdash" a solid line;
// "h w x y RS" strokes a rectangle; "(text) size v h x y W" (or "WB")
// shows a text. Every stroke and text keeps the state it was drawn in.

struct Pt {
  float x = 0, y = 0;
};

struct Stroke {
  std::vector<Pt> pts;
  std::string colour;  // "0" black, "0.784" gray, "1.000 0.000 0.000" RGB
  float width = 0;
  bool dashed = false;
  std::string dash;  // the dash line, when dashed
  bool closed = false;
};

struct Text {
  std::string text;
  float x = 0, y = 0, size = 0;
  std::string colour;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float width = 0;
};

struct Page {
  std::vector<Stroke> strokes;
  std::vector<Text> texts;
  std::vector<Rect> rects;
};

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

Page read_page(const std::string& path) {
  Page pg;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  bool body = false;
  std::string colour = "0";
  float width = 0.24f;
  bool dashed = false;
  std::string dash;
  Stroke cur;
  auto flush = [&](bool closed) {
    if (cur.pts.size() >= 2) {
      cur.colour = colour;
      cur.width = width;
      cur.dashed = dashed;
      cur.dash = dash;
      cur.closed = closed;
      pg.strokes.push_back(cur);
    }
    cur = Stroke{};
  };
  while (std::getline(in, line)) {
    if (line == "0 setlinewidth 0 SG newpath") {
      body = true;
      continue;
    }
    if (line == "showpage") break;
    if (!body) continue;
    if (line.rfind("(", 0) == 0) {  // text
      const std::size_t close = line.rfind(')');
      Text t;
      t.text = line.substr(1, close - 1);
      std::istringstream rest(line.substr(close + 1));
      int v = 0, h = 0;
      rest >> t.size >> v >> h >> t.x >> t.y;
      t.colour = colour;
      pg.texts.push_back(t);
      continue;
    }
    if (line.rfind("dA", 0) == 0) {
      dashed = true;
      dash = line;
      continue;
    }
    std::istringstream tok(line);
    std::vector<float> num;
    std::string w, last;
    bool cp = false;
    while (tok >> w) {
      char* end = nullptr;
      const float v = std::strtof(w.c_str(), &end);
      if (end != w.c_str() && *end == '\0') {
        num.push_back(v);
        last = w;
        continue;
      }
      if (w == "M" && num.size() >= 2) {
        if (!cur.pts.empty()) flush(false);
        cur.pts.push_back({num[num.size() - 2], num.back()});
      } else if (w == "L" && num.size() >= 2) {
        cur.pts.push_back({num[num.size() - 2], num.back()});
      } else if (w == "CP") {
        cp = true;
      } else if (w == "S") {
        flush(cp);
      } else if (w == "Th" && !num.empty()) {
        width = num.back();
      } else if (w == "SG" && !num.empty()) {
        colour = last;
      } else if (w == "RGB" && num.size() >= 3) {
        colour = trim(line.substr(0, line.rfind(" RGB")));
      } else if (w == "setdash") {
        dashed = false;
        dash.clear();
      } else if (w == "RS" && num.size() >= 4) {
        pg.rects.push_back({num[2], num[3], num[1], num[0], width});
      }
      num.clear();
    }
  }
  return pg;
}

bool near(float a, float b, float tol = 2e-4f) { return std::fabs(a - b) <= tol; }

// The straight strokes from (x1, y1) to (x2, y2), in either direction.
std::vector<const Stroke*> segments(const Page& pg, float x1, float y1, float x2, float y2, float tol = 2e-4f) {
  std::vector<const Stroke*> out;
  for (const Stroke& s : pg.strokes) {
    if (s.pts.size() != 2) continue;
    const Pt a = s.pts[0], b = s.pts[1];
    if ((near(a.x, x1, tol) && near(a.y, y1, tol) && near(b.x, x2, tol) && near(b.y, y2, tol)) ||
        (near(a.x, x2, tol) && near(a.y, y2, tol) && near(b.x, x1, tol) && near(b.y, y1, tol)))
      out.push_back(&s);
  }
  return out;
}

// Vertical two-point strokes of a colour spanning the window at (x, y),
// W wide and H high, and horizontal ones spanning it across.
std::vector<float> verticals(const Page& pg, const std::string& colour, float x, float y, float w, float h) {
  std::vector<float> xs;
  for (const Stroke& s : pg.strokes)
    if (s.pts.size() == 2 && s.colour == colour && near(s.pts[0].x, s.pts[1].x) && near(s.pts[0].y, y) &&
        near(s.pts[1].y, y + h) && s.pts[0].x > x && s.pts[0].x < x + w)
      xs.push_back(s.pts[0].x);
  std::sort(xs.begin(), xs.end());
  return xs;
}
std::vector<float> horizontals(const Page& pg, const std::string& colour, float x, float y, float w, float h) {
  std::vector<float> ys;
  for (const Stroke& s : pg.strokes)
    if (s.pts.size() == 2 && s.colour == colour && near(s.pts[0].y, s.pts[1].y) && near(s.pts[0].x, x) &&
        near(s.pts[1].x, x + w) && s.pts[0].y > y && s.pts[0].y < y + h)
      ys.push_back(s.pts[0].y);
  std::sort(ys.begin(), ys.end());
  return ys;
}

void expect_positions(const std::vector<float>& got, const std::vector<float>& want, const char* what,
                      float tol = 2e-4f) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " " << i;
}

const Text* find_text(const Page& pg, const std::string& t) {
  for (const Text& x : pg.texts)
    if (x.text == t) return &x;
  return nullptr;
}

// The texts ghostscript finds on the page (txtwrite's span list, the page
// cropped to the bounding box): each with the left and right ends of its
// box in points from the left edge and its baseline in points from the top.
struct Span {
  std::string text;
  double left = 0, right = 0, base = 0;
};

std::vector<Span> text_spans(const std::string& path) {
  const ghostscript::Run r = ghostscript::run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dEPSCrop",
                                               "-sDEVICE=txtwrite",
                                               "-dTextFormat=0", "-sOutputFile=-", path});
  std::vector<Span> out;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("<span bbox=\"", 0) == 0) {
      Span sp;
      double top = 0;
      std::istringstream box(l.substr(12));
      box >> sp.left >> sp.base >> sp.right >> top;
      out.push_back(sp);
    } else if (const std::size_t c = l.find(" c=\""); c != std::string::npos && !out.empty()) {
      out.back().text += l[c + 4];
    }
  }
  return out;
}

class MonplotPaths : public ::testing::Test {
 protected:
  void SetUp() override { flib::set_clock(&fixed_time); }
  void TearDown() override { flib::set_clock(nullptr); }
  void expect_gs_ok(const std::string& path) {
    if (!ghostscript::available()) return;
    EXPECT_EQ(ghostscript::check(path), "") << path;
  }
  TempFolder folder_{"monplot_paths"};
};


std::string rgb(int r, int g, int b) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f", r / 255.0, g / 255.0, b / 255.0);
  return buf;
}

// ---- two data sets ---------------------------------------------------------

// Four table entries 0..10 (5 intervals); SO4, NO3 and CA (entries 3, 1, 2)
// in window 1, MG (entry 4) in window 2; two data sets of yearly points
// 2000..2010 on the axis 2000..2010. Column c of DATA holds the value c, so
// that a curve's height tells which column it drew.
Plot two_sets() {
  Plot p;
  p.variables({var("NO3", "Nitrate", 0, 10, 5), var("CA", "Calcium", 0, 10, 5), var("SO4", "Sulphate", 0, 10, 5),
               var("MG", "Magnesium", 0, 10, 5)},
              {{3, 1}, {1, 1}, {2, 1}, {4, 2}}, 2, 11);
  p.nset = 2;
  p.iset = {1, 2};
  p.labmode = -1;
  p.yearly(2000.0f);
  for (int32_t c = 1; c <= 8; ++c) p.column(c, static_cast<float>(c));
  return p;
}

TEST_F(MonplotPaths, TwoDataSetsDrawTheirColumnsInTheColoursAndWidthsOfTheirPlaces) {
  // Curve k of a window draws column (ISET(s) - 1) 4 + IVAR(j): entries
  // 3, 1, 2 in window 1 and 4 in window 2, for each set in the order given.
  struct Curve {
    int window, k, column, set;
  };
  struct Case {
    std::vector<int32_t> iset;
    std::vector<Curve> curves;
  };
  const Case cases[] = {
      {{1, 2},
       {{1, 1, 3, 1}, {1, 2, 1, 1}, {1, 3, 2, 1}, {1, 4, 7, 2}, {1, 5, 5, 2}, {1, 6, 6, 2}, {2, 1, 4, 1}, {2, 2, 8, 2}}},
      {{2, 1},
       {{1, 1, 7, 2}, {1, 2, 5, 2}, {1, 3, 6, 2}, {1, 4, 3, 1}, {1, 5, 1, 1}, {1, 6, 2, 1}, {2, 1, 8, 2}, {2, 2, 4, 1}}},
  };
  const Layout L = layout(2);
  const float xend = 10.0f * L.w / 11.0f;  // the last point, 2010, of 11 time units
  for (const Case& cs : cases) {
    SCOPED_TRACE("sets " + std::to_string(cs.iset[0]) + ", " + std::to_string(cs.iset[1]));
    Plot p = two_sets();
    p.iset = cs.iset;
    const std::string path = folder_.path("sets.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);
    std::vector<std::string> labels;
    for (const Curve& c : cs.curves) {
      SCOPED_TRACE("window " + std::to_string(c.window) + " curve " + std::to_string(c.k));
      const float x = L.x(c.window), y = L.y(c.window);
      const float yc = y + static_cast<float>(c.column) / 10.0f * L.h;
      const auto s = segments(pg, x, yc, x + xend, yc);
      ASSERT_EQ(s.size(), 1u);
      const int32_t* col = &p.coltab[static_cast<std::size_t>(3 * (c.k - 1))];
      EXPECT_EQ(s[0]->colour, rgb(col[0], col[1], col[2]));
      EXPECT_FLOAT_EQ(s[0]->width, static_cast<float>(c.k));
      EXPECT_FALSE(s[0]->dashed);
      // The value label (the last value) after its set's number and ":",
      // in g12.4 ("   3.000    "), in the curve's colour, one line of 1.2
      // small text sizes below the one before, from the window's top right
      // corner.
      labels.push_back(std::to_string(c.set) + ":   " + std::to_string(c.column) + ".000");
      const Text* t = find_text(pg, labels.back());
      ASSERT_NE(t, nullptr) << labels.back();
      EXPECT_NEAR(t->x, x + L.w - 0.003f, 1e-3f);
      EXPECT_NEAR(t->y, y + L.h - 0.003f - static_cast<float>(c.k - 1) * 1.2f * 0.012f, 1e-3f);
      EXPECT_FLOAT_EQ(t->size, 0.012f);
      EXPECT_EQ(t->colour, rgb(col[0], col[1], col[2]));
    }

    if (!ghostscript::available()) continue;
    const std::string txt = ghostscript::text(path);
    for (const std::string& l : labels) EXPECT_NE(txt.find(l), std::string::npos) << l << "\n" << txt;
    // Each curve of window 1 in its colour at its height, in the middle of
    // the window (550 points per page unit).
    const ghostscript::Image img = ghostscript::render(path);
    ASSERT_TRUE(img.ok());
    for (const Curve& c : cs.curves) {
      if (c.window != 1) continue;
      const int32_t* col = &p.coltab[static_cast<std::size_t>(3 * (c.k - 1))];
      const auto px = img.pixel(static_cast<int>((L.x(1) + 0.45f * L.w) * 550.0f),
                                static_cast<int>((L.y(1) + static_cast<float>(c.column) / 10.0f * L.h) * 550.0f));
      EXPECT_EQ(px, (std::array<int, 3>{col[0], col[1], col[2]})) << "curve " << c.k;
    }
  }
}

// A closed outline starting at the tip (x, ytip) whose shaft ends at
// ytail: the arrow of a curve that has no line in its window.
bool has_arrow(const Page& pg, float x, float ytip, float ytail) {
  for (const Stroke& s : pg.strokes) {
    if (!s.closed || s.pts.size() != 7 || !near(s.pts[0].x, x) || !near(s.pts[0].y, ytip)) continue;
    if (near(s.pts[3].y, ytail) && near(s.pts[4].y, ytail) && near(0.5f * (s.pts[3].x + s.pts[4].x), x)) return true;
  }
  return false;
}

TEST_F(MonplotPaths, ArrowsOfTheSecondSetStandBeyondTheFirstSetsPlaces) {
  // Set 2 lies above its windows: its curves 4, 5, 6 of window 1 become
  // upward arrows at x + k W / 4, at and beyond the window's right edge, and
  // its curve 2 of window 2 one at x + 2 W / 2.
  Plot p = two_sets();
  for (int32_t c = 5; c <= 8; ++c) p.column(c, 20.0f);
  const std::string path = folder_.path("arrows.eps");
  ASSERT_EQ(p.run(path), "");
  expect_gs_ok(path);
  const Page pg = read_page(path);
  const Layout L = layout(2);
  for (int k = 4; k <= 6; ++k) {
    const float top = L.y(1) + L.h;
    EXPECT_TRUE(has_arrow(pg, L.x(1) + static_cast<float>(k) * L.w / 4.0f, top, top - 0.3f * L.h)) << k;
  }
  EXPECT_TRUE(has_arrow(pg, L.x(2) + L.w, L.y(2) + L.h, L.y(2) + 0.7f * L.h));
  // Set 1 is still drawn as lines, and the arrows keep their labels.
  EXPECT_EQ(segments(pg, L.x(1), L.y(1) + 0.3f * L.h, L.x(1) + 10.0f * L.w / 11.0f, L.y(1) + 0.3f * L.h).size(), 1u);
  std::size_t above = 0;
  for (const Text& t : pg.texts) above += t.text == "2:   20.00" ? 1 : 0;
  EXPECT_EQ(above, 4u);
}

// ---- page elements -----------------------------------------------------------

// Five windows, one variable each, on 2 columns of 3 rows: window 1 -5..5
// in 5 intervals, 2 0..10 in 4, 3 -2..-1 in 2, 4 0..1 in 1, 5 -1..3 in 4.
// Yearly points 2000..2010, each variable at 0.5 of its range.
Plot five_windows() {
  Plot p;
  p.variables({var("A", "Alpha", -5, 5, 5), var("B", "Beta", 0, 10, 4), var("C", "Gamma", -2, -1, 2),
               var("D", "Delta", 0, 1, 1), var("E", "Epsilon", -1, 3, 4)},
              {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 1, 11);
  p.yearly(2000.0f);
  for (int32_t c = 1; c <= 5; ++c) p.column(c, 0.5f * (p.vartab[static_cast<std::size_t>(c - 1)].YMIN +
                                                        p.vartab[static_cast<std::size_t>(c - 1)].YMAX));
  return p;
}

const std::array<int, 5> kFiveNy = {5, 4, 2, 1, 4};

TEST_F(MonplotPaths, GridLinesInTheirGrayOrNone) {
  struct Case {
    int32_t igrid;
    const char* colour;  // the gray the grid is drawn in; "" none
  };
  const Case cases[] = {{200, "0.784"}, {0, "0"}, {254, "0.996"}, {255, ""}, {300, ""}};
  const Layout L = layout(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.igrid);
    Plot p = five_windows();
    p.igrid = c.igrid;
    const std::string path = folder_.path("grid.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);
    std::size_t thin = 0;  // strokes at the thinnest width: the grid
    for (const Stroke& s : pg.strokes) thin += s.pts.size() == 2 && s.width == 0.24f ? 1 : 0;
    if (*c.colour == '\0') {
      EXPECT_EQ(thin, 0u);
      continue;
    }
    std::size_t want = 0;
    for (int w = 1; w <= 5; ++w) {
      SCOPED_TRACE(w);
      const float x = L.x(w), y = L.y(w);
      // Vertical lines at the times of ticks 1..10, 2001..2010: the axis
      // 2000..2010 spans 11 years of W / 11, and a year's line stands at
      // the start of the year its label names. Horizontal lines at the
      // inner value intervals.
      std::vector<float> vx, hy;
      for (int k = 1; k <= 10; ++k) vx.push_back(x + static_cast<float>(k) * L.w / 11.0f);
      for (int k = 1; k < kFiveNy[static_cast<std::size_t>(w - 1)]; ++k)
        hy.push_back(y + static_cast<float>(k) * L.h / static_cast<float>(kFiveNy[static_cast<std::size_t>(w - 1)]));
      expect_positions(verticals(pg, c.colour, x, y, L.w, L.h), vx, "verticals");
      expect_positions(horizontals(pg, c.colour, x, y, L.w, L.h), hy, "horizontals");
      want += vx.size() + hy.size();
    }
    EXPECT_EQ(thin, want);
  }

  // The gray grid on the page: a pixel on the line of tick 3 (2003, at
  // 3 W / 11) of window 1 below its curve's value, and none between it and
  // tick 4.
  if (!ghostscript::available()) return;
  Plot p = five_windows();
  p.igrid = 120;
  const std::string path = folder_.path("gray.eps");
  ASSERT_EQ(p.run(path), "");
  const ghostscript::Image img = ghostscript::render(path);
  ASSERT_TRUE(img.ok());
  const int py = static_cast<int>((L.y(1) + 0.25f * L.h) * 550.0f);
  int gray = 0;
  for (int dx = -1; dx <= 1; ++dx)
    gray += img.pixel(static_cast<int>((L.x(1) + 3.0f * L.w / 11.0f) * 550.0f) + dx, py) ==
            std::array<int, 3>{120, 120, 120};
  EXPECT_GE(gray, 1);
  EXPECT_EQ(img.pixel(static_cast<int>((L.x(1) + 0.32f * L.w) * 550.0f), py), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(MonplotPaths, MarkerLineInEveryWindowWhileItsTimeLiesOnTheAxis) {
  struct Case {
    float tmark;
    bool drawn;
  };
  const Case cases[] = {{2004.5f, true}, {2000.0f, true}, {2010.0f, true}, {1999.9f, false}, {2010.1f, false}};
  const Layout L = layout(5);
  const std::string green = rgb(0, 200, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmark);
    Plot p = five_windows();
    p.tmark = c.tmark;
    const std::string path = folder_.path("mark.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);
    std::size_t marks = 0;
    for (const Stroke& s : pg.strokes) marks += s.colour == green ? 1 : 0;
    EXPECT_EQ(marks, c.drawn ? 5u : 0u);
    if (!c.drawn) continue;
    for (int w = 1; w <= 5; ++w) {
      // x + (TMARK - start) W / 11 time units, width 1.
      const float xm = L.x(w) + (c.tmark - 2000.0f) * L.w / 11.0f;
      const auto s = segments(pg, xm, L.y(w), xm, L.y(w) + L.h);
      ASSERT_EQ(s.size(), 1u) << w;
      EXPECT_EQ(s[0]->colour, green);
      EXPECT_FLOAT_EQ(s[0]->width, 1.0f);
    }
  }
  if (!ghostscript::available()) return;
  Plot p = five_windows();
  p.tmark = 2004.5f;
  const std::string path = folder_.path("green.eps");
  ASSERT_EQ(p.run(path), "");
  const ghostscript::Image img = ghostscript::render(path);
  ASSERT_TRUE(img.ok());
  const int py = static_cast<int>((L.y(3) + 0.2f * L.h) * 550.0f);
  const int px = static_cast<int>((L.x(3) + 4.5f * L.w / 11.0f) * 550.0f);
  int green_px = 0;
  for (int dx = -1; dx <= 1; ++dx) green_px += img.pixel(px + dx, py) == std::array<int, 3>{0, 200, 0};
  EXPECT_GE(green_px, 1);
}

TEST_F(MonplotPaths, ZeroLineOnlyWhereTheRangeStraddlesZero) {
  const Layout L = layout(5);
  for (const float zerow : {0.8f, 0.0f, -0.1f}) {
    SCOPED_TRACE(zerow);
    Plot p = five_windows();
    p.zerow = zerow;
    const std::string path = folder_.path("zero.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);
    // Windows 1 (-5..5) and 5 (-1..3) straddle zero; 2 (0..10) and 4 (0..1)
    // only touch it, 3 (-2..-1) lies below it.
    const std::array<float, 5> zero = {0.5f, -1, -1, -1, 0.25f};
    for (int w = 1; w <= 5; ++w) {
      SCOPED_TRACE(w);
      const std::vector<float> hy = horizontals(pg, "0", L.x(w), L.y(w), L.w, L.h);
      if (zerow < 0.0f || zero[static_cast<std::size_t>(w - 1)] < 0.0f) {
        EXPECT_TRUE(hy.empty());
        continue;
      }
      expect_positions(hy, {L.y(w) + zero[static_cast<std::size_t>(w - 1)] * L.h}, "zero line");
      const auto s = segments(pg, L.x(w), hy[0], L.x(w) + L.w, hy[0]);
      ASSERT_EQ(s.size(), 1u);
      EXPECT_FLOAT_EQ(s[0]->width, std::max(zerow, 0.24f));
    }
  }
}

TEST_F(MonplotPaths, FramesAndTheTimeAndValueLabels) {
  struct Case {
    const char* what;
    char nolab;
    int32_t lfirst;
    std::vector<int> years;  // time labels of windows 4 and 5
    std::array<int, 5> k0;   // first value label index per window
  };
  // Windows 4 and 5 have no window below them. k0 is 1 where a window has
  // time labels, more than one interval and labels from tick 0.
  const Case cases[] = {
      {"labels from tick 0", ' ', 0, {2000, 2002, 2004, 2006, 2008, 2010}, {0, 0, 0, 0, 1}},
      {"labels from tick 1", ' ', 1, {2001, 2003, 2005, 2007, 2009}, {0, 0, 0, 0, 0}},
      {"no time labels", 'n', 0, {}, {0, 0, 0, 0, 0}},
  };
  const Layout L = layout(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot p = five_windows();
    p.taxis.NOLAB = c.nolab;
    p.taxis.LFIRST = c.lfirst;
    const std::string path = folder_.path("labels.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);

    // One frame per window, at width 0.5.
    ASSERT_EQ(pg.rects.size(), 5u);
    for (int w = 1; w <= 5; ++w) {
      const Rect& r = pg.rects[static_cast<std::size_t>(w - 1)];
      EXPECT_NEAR(r.x, L.x(w), 2e-4f) << w;
      EXPECT_NEAR(r.y, L.y(w), 2e-4f) << w;
      EXPECT_NEAR(r.w, L.w, 2e-4f) << w;
      EXPECT_NEAR(r.h, L.h, 2e-4f) << w;
      EXPECT_FLOAT_EQ(r.width, 0.5f) << w;
    }

    // Time labels: centred where the curves put their year (the axis
    // 2000..2010 spans 11 years of W / 11) and half a year on, just below
    // the window, size 0.017 (two columns).
    std::map<int, std::vector<const Text*>> by_window;
    for (const Text& t : pg.texts) {
      if (t.text.size() != 4 || t.text[0] != '2') continue;
      for (int w = 1; w <= 5; ++w)
        if (near(t.y, L.y(w) - 0.003f, 1e-3f) && t.x > L.x(w) && t.x < L.x(w) + 1.1f * L.w) by_window[w].push_back(&t);
    }
    for (int w = 1; w <= 3; ++w) EXPECT_TRUE(by_window[w].empty()) << w;
    for (int w = 4; w <= 5; ++w) {
      SCOPED_TRACE(w);
      ASSERT_EQ(by_window[w].size(), c.years.size());
      for (std::size_t i = 0; i < c.years.size(); ++i) {
        const Text& t = *by_window[w][i];
        const int tick = c.years[i] - 2000;
        EXPECT_EQ(t.text, std::to_string(c.years[i]));
        EXPECT_NEAR(t.x, L.x(w) + (static_cast<float>(tick) + 0.5f) * L.w / 11.0f, 1e-3f);
        EXPECT_FLOAT_EQ(t.size, 0.017f);
      }
    }

    // Value labels: right-aligned 0.003 left of the window at each
    // interval from k0 on, showing ymin + k (ymax - ymin) / ny.
    for (int w = 1; w <= 5; ++w) {
      SCOPED_TRACE(w);
      const VARDESC& d = p.vartab[static_cast<std::size_t>(w - 1)];
      const int ny = kFiveNy[static_cast<std::size_t>(w - 1)];
      std::vector<const Text*> vals;
      for (const Text& t : pg.texts)
        if (near(t.x, L.x(w) - 0.003f, 1e-3f) && t.y > L.y(w) - 1e-3f && t.y < L.y(w) + L.h + 1e-3f) vals.push_back(&t);
      const int k0 = c.k0[static_cast<std::size_t>(w - 1)];
      ASSERT_EQ(vals.size(), static_cast<std::size_t>(ny - k0 + 1));
      for (int k = k0; k <= ny; ++k) {
        const Text& t = *vals[static_cast<std::size_t>(k - k0)];
        EXPECT_NEAR(t.y, L.y(w) + static_cast<float>(k) * L.h / static_cast<float>(ny), 1e-3f) << k;
        EXPECT_FLOAT_EQ(std::stof(t.text),
                        d.YMIN + static_cast<float>(k) * (d.YMAX - d.YMIN) / static_cast<float>(ny))
            << k << " " << t.text;
      }
    }

    if (!ghostscript::available()) continue;
    // The labels as ghostscript reads the page: each year twice (windows 4
    // and 5), in order along the axis.
    const std::string txt = ghostscript::text(path);
    for (const int year : c.years) {
      const std::string y = std::to_string(year);
      const std::size_t first = txt.find(y);
      ASSERT_NE(first, std::string::npos) << y << "\n" << txt;
      EXPECT_NE(txt.find(y, first + 1), std::string::npos) << y << "\n" << txt;
    }
    if (c.years.empty()) {
      EXPECT_EQ(txt.find("2000"), std::string::npos) << txt;
    }
    // Each year centred on its place below windows 4 and 5 (550 points per
    // page unit; the page is 550 H points high).
    const std::vector<Span> spans = text_spans(path);
    for (int w = 4; w <= 5; ++w) {
      for (const int year : c.years) {
        const double xl = 550.0 * (L.x(w) + (static_cast<float>(year - 2000) + 0.5f) * L.w / 11.0f);
        int found = 0;
        for (const Span& sp : spans)
          if (sp.text == std::to_string(year) && std::fabs(0.5 * (sp.left + sp.right) - xl) < 2.0 &&
              sp.base > 550.0 * (kH - L.y(w)))
            ++found;
        EXPECT_EQ(found, 1) << "window " << w << " year " << year;
      }
    }
  }
}

// ---- comparison curves ---------------------------------------------------------

// A and B, 0..10, in windows 1 and 2 (one column); model values 5.
Plot two_windows(int32_t points) {
  Plot p;
  p.variables({var("A", "Alpha", 0, 10, 5), var("B", "Beta", 0, 10, 5)}, {{1, 1}, {2, 2}}, 1, points);
  p.yearly(2000.0f);
  p.column(1, 5.0f);
  p.column(2, 5.0f);
  return p;
}

TEST_F(MonplotPaths, ComparisonCurvesOutsideTheirWindowsBecomeSolidArrowsAtTheMiddle) {
  // The earlier run: A far above its window, B far below; C is not plotted.
  const std::string cmp = folder_.write("earlier.mon",
                                        "! earlier run\n"
                                        "!count        ,time    ,C       ,A       ,B       \n"
                                        "0 2001 1 50 -50\n"
                                        "1 2005 1 60 -60\n"
                                        "2 2009 1 50 -50\n");
  Plot p = two_windows(11);
  p.cmp[0] = source(cmp);
  const std::string path = folder_.path("cmparrows.eps");
  ASSERT_EQ(p.run(path), "");
  expect_gs_ok(path);
  const Page pg = read_page(path);
  const Layout L = layout(2);
  const float xm = L.x(1) + 0.5f * L.w;
  // Tail 0.2 H from the tip, head 0.05 H long and 0.01 W to each side, no
  // shaft width; solid, at the thinnest width.
  const float top1 = L.y(1) + L.h;
  EXPECT_TRUE(has_arrow(pg, xm, top1, top1 - 0.2f * L.h));
  EXPECT_TRUE(has_arrow(pg, xm, L.y(2), L.y(2) + 0.2f * L.h));
  std::size_t arrows = 0;
  for (const Stroke& s : pg.strokes) {
    if (!s.closed) continue;
    ++arrows;
    EXPECT_FALSE(s.dashed);
    EXPECT_FLOAT_EQ(s.width, 0.24f);
    EXPECT_EQ(s.colour, "0");
    EXPECT_NEAR(std::fabs(s.pts[1].x - s.pts[0].x), 0.01f * L.w, 2e-4f);
    EXPECT_NEAR(std::fabs(s.pts[1].y - s.pts[0].y), 0.05f * L.h, 2e-4f);
  }
  EXPECT_EQ(arrows, 2u);
  // No comparison line, and both model curves drawn.
  for (const Stroke& s : pg.strokes) EXPECT_FALSE(s.dashed);
  EXPECT_EQ(segments(pg, L.x(1), L.y(1) + 0.5f * L.h, L.x(1) + 10.0f * L.w / 11.0f, L.y(1) + 0.5f * L.h).size(), 1u);
  EXPECT_EQ(segments(pg, L.x(2), L.y(2) + 0.5f * L.h, L.x(2) + 10.0f * L.w / 11.0f, L.y(2) + 0.5f * L.h).size(), 1u);
}

TEST_F(MonplotPaths, RunningSumsOfAComparisonFileFollowTheBlocksOfTheModelCurves) {
  // 24 monthly values of 1 on an axis of three years, A summed in blocks of
  // 12 (two rises from 1 to 12), B plain (a level line at 1).
  std::string text = "!count        ,time    ,A       ,B       \n";
  for (int k = 0; k < 24; ++k) {
    char line[80];
    std::snprintf(line, sizeof line, "%d %.6f 1 1\n", k, 2000.0 + k / 12.0);
    text += line;
  }
  Plot p = two_windows(24);
  p.vartab[0].YMAX = 12.0f;
  p.vartab[1].YMAX = 12.0f;
  p.taxis.END = 2002.0f;
  p.taxis.NTICK = 3;
  p.taxis.LSTEP = 1;
  p.nstep = 12;
  p.nblock = 12;
  p.cumul = {1, 0};
  p.time.clear();
  for (int k = 0; k < 24; ++k) p.time.push_back(2000.0f + static_cast<float>(k) / 12.0f);
  p.column(1, 1.0f);
  p.column(2, 1.0f);
  p.cmp[0] = source(folder_.write("monthly.mon", text));
  const std::string path = folder_.path("cmpcumul.eps");
  ASSERT_EQ(p.run(path), "");
  expect_gs_ok(path);
  const Page pg = read_page(path);
  const Layout L = layout(2);
  // One time unit spans W / 3.
  auto xp = [&](int w, float months) { return L.x(w) + months / 12.0f * L.w / 3.0f; };
  auto yp = [&](int w, float v) { return L.y(w) + v / 12.0f * L.h; };
  const std::vector<Pt> rises = {
      {xp(1, 0), yp(1, 1)}, {xp(1, 11), yp(1, 12)}, {xp(1, 12), yp(1, 1)}, {xp(1, 23), yp(1, 12)}};
  std::vector<const Stroke*> dashed, model;
  for (const Stroke& s : pg.strokes) {
    if (s.closed) continue;
    (s.dashed ? dashed : model).push_back(&s);
  }
  // The comparison curves dashed with source 1's pattern at 1.6 LWIDTH(1),
  // A as the same two rises as its model curve.
  ASSERT_EQ(dashed.size(), 2u);
  ASSERT_EQ(model.size(), 2u);
  for (const Stroke* s : {dashed[0], model[0]}) {
    ASSERT_EQ(s->pts.size(), rises.size());
    for (std::size_t i = 0; i < rises.size(); ++i) {
      EXPECT_NEAR(s->pts[i].x, rises[i].x, 2e-4f) << i;
      EXPECT_NEAR(s->pts[i].y, rises[i].y, 2e-4f) << i;
    }
  }
  EXPECT_EQ(dashed[0]->dash, "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash");
  EXPECT_FLOAT_EQ(dashed[0]->width, 1.6f);
  ASSERT_EQ(dashed[1]->pts.size(), 2u);
  EXPECT_NEAR(dashed[1]->pts[0].y, yp(2, 1), 2e-4f);
  EXPECT_NEAR(dashed[1]->pts[1].x, xp(2, 23), 2e-4f);
}

TEST_F(MonplotPaths, NinthComparisonSourceDrawsAnUnbrokenLine) {
  // Sources 1 to 8 name no plotted variable and draw nothing; source 9
  // holds A at 8. Rendered, its line is dark all along; the same file as
  // source 1 leaves the gaps of its dashes.
  const std::string none = folder_.write("none.mon", "!count ,time ,XX\n0 2001 1\n");
  const std::string a8 = folder_.write("a8.mon", "!count ,time ,A\n0 2001 8\n1 2009 8\n");
  auto run = [&](bool ninth, const std::string& name) {
    Plot p = two_windows(11);
    p.column(1, 2.0f);
    p.lwidth[8] = 2.0f;
    p.lwidth[0] = 2.0f;
    if (ninth) {
      for (std::size_t m = 0; m < 8; ++m) p.cmp[m] = source(none);
      p.cmp[8] = source(a8);
    } else {
      p.cmp[0] = source(a8);
    }
    const std::string path = folder_.path(name);
    EXPECT_EQ(p.run(path), "");
    expect_gs_ok(path);
    return path;
  };
  const Layout L = layout(2);
  const float y8 = L.y(1) + 0.8f * L.h;
  const std::string solid = run(true, "ninth.eps");
  const Page pg = read_page(solid);
  const auto s = segments(pg, L.x(1) + L.w / 11.0f, y8, L.x(1) + 9.0f * L.w / 11.0f, y8);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FALSE(s[0]->dashed);
  EXPECT_FLOAT_EQ(s[0]->width, 3.2f);
  EXPECT_EQ(s[0]->colour, "0");

  if (!ghostscript::available()) return;
  auto gaps = [&](const std::string& path) {
    const ghostscript::Image img = ghostscript::render(path);
    EXPECT_TRUE(img.ok());
    int light = 0;
    const int py = static_cast<int>(y8 * 550.0f);
    for (int px = static_cast<int>((L.x(1) + 1.5f * L.w / 11.0f) * 550.0f);
         px < static_cast<int>((L.x(1) + 8.5f * L.w / 11.0f) * 550.0f); ++px) {
      const auto c = img.pixel(px, py);
      light += c[0] + c[1] + c[2] > 3 * 128 ? 1 : 0;
    }
    return light;
  };
  EXPECT_EQ(gaps(solid), 0);
  EXPECT_GT(gaps(run(false, "first.eps")), 10);
}

// ---- a soil model's run, end to end ------------------------------------------

// Monthly output of a soil model over the century 1900..2000 (time at the
// end of each month) for two deposition scenarios: set 1 keeps today's
// deposition, set 2 halves it from 1980 on.
float soil_value(int32_t entry, int32_t set, float t) {
  const float yrs = t - 1900.0f;
  const float dep = set == 2 && t > 1980.0f ? 0.5f : 1.0f;
  const float season = std::sin(6.2831853f * t);
  switch (entry) {
    case 1: return 40.0f + 120.0f * dep * std::exp(-((yrs - 70.0f) / 30.0f) * ((yrs - 70.0f) / 30.0f)) + 5.0f * season;
    case 2: return 30.0f + 40.0f * yrs / 100.0f * dep + 10.0f * season;
    case 3: return 60.0f - 30.0f * yrs / 100.0f + 5.0f * season;
    case 4: return 5.5f - 1.2f * yrs / 100.0f * dep + 0.05f * season;
    case 5: return 45.0f - 25.0f * yrs / 100.0f * dep + season;
    default: return 5.0f + 60.0f * (yrs / 100.0f) * (yrs / 100.0f) * dep + 2.0f * season;
  }
}

TEST_F(MonplotPaths, CenturyOfMonthlySoilOutputWithScenariosObservationsAndAnEarlierRun) {
  Plot p;
  p.variables({var("SO4", "Sulphate in soil solution (meq/m3)", 0, 200, 4),
               var("NO3", "Nitrate in soil solution (meq/m3)", 0, 200, 4),
               var("Ca", "Calcium in soil solution (meq/m3)", 0, 100, 5),
               var("pH", "pH of the soil solution", 3.5f, 6.5f, 3),
               var("BS", "Base saturation (%)", 0, 60, 3),
               var("Al", "Aluminium in soil solution (meq/m3)", 0, 100, 5)},
              {{1, 1}, {2, 1}, {3, 2}, {6, 2}, {4, 3}, {5, 4}}, 2, 1200);
  p.nset = 2;
  p.iset = {1, 2};
  p.nstep = 12;
  p.taxis.START = 1900.0f;
  p.taxis.END = 2000.0f;
  p.igrid = 220;
  p.tmark = 1980.0f;
  p.zerow = 0.5f;
  p.labmode = 0;
  p.idate = 1;
  std::strcpy(p.title1.data(), "Hilltop catchment");
  std::strcpy(p.title2.data(), "Deposition scenarios");
  for (int32_t k = 0; k < 1200; ++k) p.time.push_back(1900.0f + static_cast<float>(k + 1) / 12.0f);
  for (int32_t set = 1; set <= 2; ++set)
    for (int32_t e = 1; e <= 6; ++e)
      for (int32_t k = 0; k < 1200; ++k)
        p.at(k, (set - 1) * 6 + e) = soil_value(e, set, p.time[static_cast<std::size_t>(k)]);

  // Observations of set 1: SO4 samples as circles, pH with standard
  // deviations (error bars) as crosses.
  std::string so4 = "! year  SO4\n", ph = "! year  pH  sd\n\n";
  for (int y = 1985; y < 2000; ++y) so4 += std::to_string(y) + ".5  " + std::to_string(60 + (y - 1985)) + "\n";
  for (int y = 1990; y <= 2000; ++y) ph += std::to_string(y) + "  4.6  0.2\n";
  p.obs[0] = source(folder_.write("so4.obs", so4), 'o', 1);
  p.obs[3] = source(folder_.write("ph.obs", ph), 'x', 1, 2);

  // The monitoring file of an earlier run (90 % of set 1) as comparison
  // source 1.
  Plot earlier = p;
  for (int32_t e = 1; e <= 6; ++e)
    for (int32_t k = 0; k < 1200; ++k) earlier.at(k, e) = 0.9f * p.at(k, e);
  OUTVAR mon{};
  mon.OK = -1;
  put(mon.FILE, OUTVAR_FILELEN, folder_.path("earlier.mon"));
  put(mon.FMT, OUTVAR_FMTLEN, "");
  mon.TYPE = 'x';
  std::array<char, 128> site{};
  std::strcpy(site.data(), "Hilltop catchment, earlier run");
  const int32_t ncol = 6, first = 1900, last = 2000;
  const std::vector<int32_t> cols{1, 2, 3, 4, 5, 6};
  MONWRITE(&mon, site.data(), earlier.vartab.data(), &ncol, cols.data(), &earlier.ib, &earlier.ie, &first, &last,
           &earlier.npt, earlier.time.data(), earlier.data.data());
  p.cmp[0] = source(folder_.path("earlier.mon"));

  const std::string path = folder_.path("century.eps");
  ASSERT_EQ(p.run(path), "");
  expect_gs_ok(path);
  const Page pg = read_page(path);
  // The windows as drawn: 2 x 2 equal panes; not those of the default
  // layout (layout(4)): the top row stands lower, as the title stands over
  // the legend of window 2, and the panes are narrower, as window 2's
  // second legend reaches past the right edge with the default margins.
  ASSERT_EQ(pg.rects.size(), 4u);
  const Layout d4 = layout(4);
  struct Frames {
    std::vector<Rect> r;
    float w = 0, h = 0;
    float x(int p) const { return r[static_cast<std::size_t>(p - 1)].x; }
    float y(int p) const { return r[static_cast<std::size_t>(p - 1)].y; }
  } L{pg.rects, pg.rects[0].w, pg.rects[0].h};
  for (int w = 1; w <= 4; ++w) {
    EXPECT_FLOAT_EQ(L.r[static_cast<std::size_t>(w - 1)].w, L.w);
    EXPECT_FLOAT_EQ(L.r[static_cast<std::size_t>(w - 1)].h, L.h);
  }
  EXPECT_LT(L.y(1) + L.h, d4.y(1) + d4.h);
  EXPECT_LT(L.w, d4.w);
  EXPECT_FLOAT_EQ(L.x(1), L.x(3));
  EXPECT_FLOAT_EQ(L.y(1), L.y(2));
  // A time t lies at x + (t - 1900) W / 101 (101 years of 12 steps).
  auto xp = [&](int w, float t) { return L.x(w) + (t - 1900.0f) * L.w / 101.0f; };
  auto yp = [&](int w, const VARDESC& d, float v) { return L.y(w) + (v - d.YMIN) / (d.YMAX - d.YMIN) * L.h; };
  const std::array<int, 6> window_of = {1, 1, 2, 3, 4, 2};  // by table entry

  // Comparison curves: one dashed line per plotted variable, in its window,
  // starting at the earlier run's first value (time 1900.1 as written).
  std::vector<const Stroke*> dashed, lines;
  for (const Stroke& s : pg.strokes) {
    if (s.dashed) dashed.push_back(&s);
    else if (!s.closed && s.pts.size() > 10) lines.push_back(&s);
  }
  ASSERT_EQ(dashed.size(), 6u);
  for (std::size_t j = 0; j < 6; ++j) {
    const int32_t e = p.ivar[j];
    const int w = window_of[static_cast<std::size_t>(e - 1)];
    const VARDESC& d = p.vartab[static_cast<std::size_t>(e - 1)];
    const Stroke& s = *dashed[j];
    SCOPED_TRACE(std::string(d.NAME, 8));
    EXPECT_EQ(s.dash, "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash");
    EXPECT_FLOAT_EQ(s.width, 1.6f);
    EXPECT_NEAR(s.pts.front().x, xp(w, 1900.1f), 2e-4f);
    EXPECT_NEAR(s.pts.front().y, yp(w, d, 0.9f * soil_value(e, 1, 1900.0f + 1.0f / 12.0f)), 5e-4f);
    EXPECT_NEAR(s.pts.back().x, xp(w, 2000.0f), 2e-4f);
    for (const Pt& q : s.pts) {
      EXPECT_GE(q.x, L.x(w) - 1e-4f);
      EXPECT_LE(q.x, L.x(w) + L.w);
      EXPECT_GE(q.y, L.y(w));
      EXPECT_LE(q.y, L.y(w) + L.h);
    }
  }
  // Both scenarios' model curves, from the first month to the last.
  EXPECT_EQ(lines.size(), 12u);
  for (const Stroke* s : lines) {
    EXPECT_FALSE(s->dashed);
    EXPECT_NEAR(s->pts.back().x - s->pts.front().x, (2000.0f - 1900.0f - 1.0f / 12.0f) * L.w / 101.0f, 2e-4f);
  }
  // The pH error bars: 4.6 +- 0.2 in window 3, every year 1990..2000.
  const VARDESC& ph_d = p.vartab[3];
  for (int y = 1990; y <= 2000; ++y) {
    const float xo = xp(3, static_cast<float>(y));
    EXPECT_EQ(segments(pg, xo, yp(3, ph_d, 4.4f), xo, yp(3, ph_d, 4.8f)).size(), 1u) << y;
  }
  std::size_t circles = 0;
  {
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) circles += l.size() > 3 && l.compare(l.size() - 3, 3, " CS") == 0;
  }
  EXPECT_EQ(circles, 15u);

  if (!ghostscript::available()) return;
  const std::string txt = ghostscript::text(path);
  for (const VARDESC& d : p.vartab) {
    std::string desc(d.DESC, 64);
    desc.erase(desc.find_last_not_of(' ') + 1);
    EXPECT_NE(txt.find(desc), std::string::npos) << desc << "\n" << txt;
  }
  for (const char* t : {"Hilltop catchment", "Deposition scenarios", "1900", "1960", "2000"})
    EXPECT_NE(txt.find(t), std::string::npos) << t << "\n" << txt;
}

// ---- the drawn line keeps every point of its curve -----------------------------

// Every point of a curve lies within the thinning's tolerance of the line the
// EPS file draws: 0.0005 page units, also where points within one column a
// tenth of it wide were merged before the thinning, and the rounding of the
// written coordinates to 4 decimals (0.71e-4 at most).
constexpr long double kThinTol = 0.0005L + 0.75e-4L;

// The largest distance from the points (page units) to the polyline,
// measured in long double to the segments that reach within kThinTol of a
// point's x (points and vertices run from left to right).
long double farthest_from_line(const std::vector<segment_reference::Point>& pts, const std::vector<Pt>& line) {
  long double worst = 0;
  std::size_t from = 0;
  for (const segment_reference::Point& p : pts) {
    while (from + 2 < line.size() && std::max(line[from].x, line[from + 1].x) < p.x - kThinTol) ++from;
    long double d = 1e30L;
    for (std::size_t s = from; s + 1 < line.size() && std::min(line[s].x, line[s + 1].x) <= p.x + kThinTol; ++s)
      d = std::min(d, segment_reference::distance(p, {line[s].x, line[s].y}, {line[s + 1].x, line[s + 1].y}));
    worst = std::max(worst, d);
  }
  return worst;
}

// Page positions of the plotted points (time 2000..2010, values 0..10) of
// column col in the window of frame fr, those inside the page box of a page
// of height h (the box reaches max(1, h) beyond the page).
std::vector<segment_reference::Point> page_points(const Plot& p, int32_t col, const Rect& fr, float h) {
  std::vector<segment_reference::Point> out;
  const long double m = std::max(1.0L, static_cast<long double>(h));
  for (int32_t i = 0; i < p.npt; ++i) {
    const float t = p.time[static_cast<std::size_t>(i)];
    if (t < 2000.0f || t > 2010.0f) continue;
    const long double x = fr.x + (static_cast<long double>(t) - 2000) * fr.w / 11;
    const long double y = fr.y + static_cast<long double>(p.data[static_cast<std::size_t>(i) +
                                                               static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(p.ie)]) *
                                     fr.h / 10;
    if (x >= -m && x <= 1 + m && y >= -m && y <= h + m) out.push_back({x, y});
  }
  return out;
}

// A curve of a page of aspect 0.3 with a step back just before a fall far
// below the page: (2007.11, 6.3), (2007.1103, 6.59), (2007.1103, -23500) on
// a value axis 0..10. The second point lies 0.0163 page units above the
// first, beyond the end of the nearly vertical segment from the first to
// the third (pressed onto the page box's lower edge): it must stay.
TEST_F(MonplotPaths, StepBackBeforeASteepFallIsDrawn) {
  Plot p;
  p.variables({var("NO3", "Nitrate", 0, 10, 5)}, {{1, 1}}, 1, 3);
  p.pageasp = 0.3f;
  p.time = {2007.11f, 2007.1103f, 2007.1103f};
  p.data = {6.3f, 6.59f, -23500.0f};
  const std::string path = folder_.path("stepback.eps");
  ASSERT_EQ(p.run(path), "");
  expect_gs_ok(path);
  const Page pg = read_page(path);
  ASSERT_EQ(pg.rects.size(), 1u);
  ASSERT_EQ(pg.strokes.size(), 1u);
  const std::vector<segment_reference::Point> pts = page_points(p, 1, pg.rects[0], 1.0f / 0.3f);
  ASSERT_EQ(pts.size(), 2u);  // the third lies beyond the page box
  EXPECT_LE(farthest_from_line(pts, pg.strokes[0].pts), kThinTol);
  EXPECT_EQ(pg.strokes[0].pts.size(), 3u);
}

// Seeded plots of pages from tall (aspect 0.01) to wide (1.414), each of
// 4 to 9 windows. In each window a curve of 1500 points, a random walk on
// 0..10 with runs of tiny time steps and repeated times (many points to a
// column of the page, merged before the thinning), and every 20 points a
// steep rise or fall over two tiny time steps with a step back before it;
// and six curves of three points only (the other values not numbers): a
// point, a step back from it, and a steep rise or fall to a value on the
// page or far beyond it (the line then ends on the page box's edge). Every
// point of every curve within the page box lies within the tolerance of its
// drawn line.
TEST_F(MonplotPaths, EveryPointOfACurveLiesWithinTheToleranceOfItsDrawnLine) {
  std::mt19937 rng(35);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const float aspects[] = {0.01f, 0.05f, 0.3f, 0.3f, 0.7f, 1.0f, 1.414f, 1.414f};
  constexpr int32_t kPerWindow = 7;  // the long curve, then six of three points
  long double worst = 0;
  for (const float aspect : aspects) {
    const int32_t nwin = 4 + static_cast<int32_t>(rng() % 6);
    std::vector<VARDESC> table;
    std::vector<std::pair<int32_t, int32_t>> plotted;
    for (int32_t j = 1; j <= kPerWindow * nwin; ++j) {
      table.push_back(var("V" + std::to_string(j), "Curve " + std::to_string(j), 0, 10, 5));
      plotted.push_back({j, (j - 1) / kPerWindow + 1});
    }
    Plot p;
    const int32_t n = 1500;
    p.variables(table, plotted, 1, n);
    p.pageasp = aspect;
    p.time.clear();
    double t = 2000.0 + 0.5 * u(rng);
    for (int32_t i = 0; i < n; ++i) {
      p.time.push_back(static_cast<float>(t));
      const double r = u(rng);
      if (i % 20 == 10 || (i % 20 == 11 && r < 0.8))
        t += std::pow(10.0, -7.0 + 3.0 * u(rng));  // the steep rise or fall
      else if (i % 20 != 11)
        t += r < 0.7 ? 0.002 + 0.008 * u(rng) : r < 0.9 ? std::pow(10.0, -6.0 + 2.0 * u(rng)) : 0.0;
    }
    for (int32_t c = 1; c <= p.nvd; ++c) {
      if ((c - 1) % kPerWindow != 0) {
        // Three points from an event at i: a, a step back, far up or down.
        for (int32_t i = 0; i < n; ++i) p.at(i, c) = std::nanf("");
        const int32_t i = 20 * static_cast<int32_t>(rng() % (n / 20 - 1)) + 10;
        const double d = u(rng) < 0.5 ? -1.0 : 1.0;
        const double a = 1.0 + 8.0 * u(rng);
        p.at(i, c) = static_cast<float>(a);
        p.at(i + 1, c) = static_cast<float>(a - d * (0.05 + 0.95 * u(rng)));
        p.at(i + 2, c) = static_cast<float>(a + d * (u(rng) < 0.3 ? 3e4 : 4.0 + 8.0 * u(rng)));
        continue;
      }
      double v = 10.0 * u(rng);
      for (int32_t i = 0; i < n; ++i) {
        if (i % 20 == 9) {
          // Up to the start of a fall (d = -1) or rise (d = 1), a step
          // back, then far down or up.
          const double d = u(rng) < 0.5 ? -1.0 : 1.0;
          const double a = std::clamp(v, 1.0, 9.0);
          p.at(i, c) = static_cast<float>(a + d * (0.2 + 0.8 * u(rng)));
          p.at(i + 1, c) = static_cast<float>(a);
          p.at(i + 2, c) = static_cast<float>(a - d * (0.1 + 0.9 * u(rng)));
          v = a + d * (4.0 + 8.0 * u(rng));
          p.at(i + 3, c) = static_cast<float>(v);
          i += 3;
          continue;
        }
        v = std::clamp(v + 0.4 * (u(rng) - 0.5), -3.0, 13.0);
        p.at(i, c) = static_cast<float>(v);
      }
    }
    SCOPED_TRACE(testing::Message() << "aspect " << aspect << ", " << nwin << " windows");
    const std::string path = folder_.path("curves.eps");
    ASSERT_EQ(p.run(path), "");
    expect_gs_ok(path);
    const Page pg = read_page(path);
    ASSERT_EQ(pg.rects.size(), static_cast<std::size_t>(nwin));
    ASSERT_EQ(pg.strokes.size(), static_cast<std::size_t>(p.n));
    for (int32_t j = 0; j < p.n; ++j) {
      SCOPED_TRACE(testing::Message() << "curve " << j + 1);
      const Rect& frame = pg.rects[static_cast<std::size_t>(p.iwin[static_cast<std::size_t>(j)] - 1)];
      const std::vector<segment_reference::Point> pts = page_points(p, j + 1, frame, 1.0f / aspect);
      const std::vector<Pt>& line = pg.strokes[static_cast<std::size_t>(j)].pts;
      if (j % kPerWindow == 0) {
        ASSERT_GT(pts.size(), 1000u);
        EXPECT_LT(line.size(), pts.size());  // the thinning dropped points
      }
      const long double d = farthest_from_line(pts, line);
      EXPECT_LE(d, kThinTol);
      worst = std::max(worst, d);
    }
  }
  RecordProperty("farthest_point_page_units", std::to_string(static_cast<double>(worst)));
}

}  // namespace
