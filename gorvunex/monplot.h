// The monitoring plot of a model run: the time series of chosen output
// variables drawn into one EPS page of up to 25 windows (panes), with a
// common time axis, value axes, legends, the observations of each variable
// and the curves of earlier runs read from their monitoring files.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eps/draw.h"
#include "eps/state.h"
#include "flib/IOlib/units.h"
#include "records.h"

namespace gorvunex {

inline constexpr std::int32_t MONPLOT_MAXWIN = 25;  // windows on a page
inline constexpr std::int32_t MONPLOT_MAXVAR = 9;   // variables in a window
inline constexpr std::int32_t MONPLOT_NCMP = 9;     // comparison sources
// Curves are thinned so that no dropped point lies farther than this from
// the drawn line (page units).
inline constexpr float MONPLOT_TOL = 0.0005f;
// Size of the observation markers (page units); markers closer than a tenth
// of it are one spot of the page.
inline constexpr float MONPLOT_MARKER = 0.006f;
// Most intervals of a time or value axis: one grid line and one label per
// interval, more than any page can show.
inline constexpr std::int32_t MONPLOT_MAXINT = 1000;
// Page aspects (width / height) of a drawable page: the short side of the
// page box holds at least a few points.
inline constexpr float MONPLOT_MINASP = 0.01f;
inline constexpr float MONPLOT_MAXASP = 100.0f;

// The fields of the time-axis record the plot reads.
struct TimeAxis {
  bool labels = true;       // false: the record's flag character is "n"
  std::string fmt;          // label edit format (8 characters)
  std::int32_t ntick = 0;   // axis intervals
  std::int32_t lstep = 0;   // label every lstep-th tick
  std::int32_t lfirst = 0;  // first labelled tick
  float start = 0.0f, end = 0.0f;
};
TimeAxis time_axis(const PSAXIS& rec);

// Everything MONPLOT draws from. Numbering follows the model library's
// conventions: variable-table entries, data sets and windows count from 1.
struct MonplotInput {
  std::string_view epsname;              // EPS file; blank: nothing is drawn
  std::string_view title1, title2;       // page titles (centre, left)
  std::int32_t nvd = 0;                  // entries of vartab; DATA columns per data set
  std::span<const std::int32_t> ivar;    // per plotted variable: its vartab entry and column
  std::span<const std::int32_t> iset;    // data sets drawn
  std::span<const std::int32_t> cumul;   // per variable, logical (lowest bit): running sums
  std::span<const std::int32_t> iwin;    // per variable: its window, 1..25
  std::span<const VARDESC> vartab;       // the model's variable table (nvd entries)
  TimeAxis taxis;
  float pageasp = 1.0f;                  // page width / page height
  bool date = false;                     // the current date at the top right
  std::array<float, 9> lwidth{};         // line widths by a curve's position in its window
  std::array<eps::Rgb, 9> coltab{};      // colours by a curve's position in its window
  std::int32_t igrid = 255;              // grid gray level; 255 or more: no grid
  std::int32_t nblock = 0;               // block length of running sums (<= 0: one block)
  std::int32_t labmode = -2;             // value label: < -1 none, -1 last, 0 mean, > 0 sum / labmode
  float tmark = 0.0f;                    // time of the marker line
  float zerow = -1.0f;                   // zero-line width; negative: none
  std::int32_t ib = 1, ie = 0;           // first dimension of data: rows ib..ie
  std::int32_t nskip = 0;                // leading time units not drawn
  std::int32_t nstep = 1;                // time steps per time unit
  std::span<const float> time;           // one time per output point
  std::span<const float> data;           // DATA(ib..ie, columns), column-major
  std::span<const OUTVAR> cmpsrc;        // comparison files, used in order while set
  std::span<const OUTVAR> obssrc;        // observation sources, (iset - 1) * nvd + ivar
};

// Draws the plot. Returns the message: empty on success, else an "x" text
// (a failed check draws nothing and creates no file; a missing observation
// file or a failing comparison source is reported after the EPS is
// finished).
std::string MONPLOT(const MonplotInput& in);

// ---- internals shared with the comparison curves -------------------------

// One window of the page.
struct MonWindow {
  float x = 0.0f, y = 0.0f;  // lower-left corner (page units, y upwards)
  float ymin = 1.0e30f, ymax = -1.0e30f;
  std::int32_t ny = 1;       // value-axis intervals
  float yscale = 0.0f;       // page units per value unit
  std::int32_t nvar = 0;     // variables assigned
  std::int32_t ncurve = 0;   // curves drawn so far
};

// The part of the plane in which every page position the plot writes lies:
// the page (1 wide, hpage high) widened on every side by its longer side.
//
// PostScript interpreters keep device coordinates in a bounded range.
// Ghostscript holds them as 24.8 fixed-point numbers and stops a plot with
// "limitcheck in arc" when a circle's centre or radius lies beyond about 8.4
// million device pixels (8.4 million points at 72 dpi, 250,000 at 2400
// dpi); the end of a line beyond that range it moves into the range
// silently, which turns the line. Older interpreters hold 16 bits. A page
// is at most 550 by 780 points and its longer side 550 to 780 points, so
// nothing is written farther than about 2,400 points from the page's
// corner: 80,000 device pixels at 2400 dpi. Whatever lies beyond is off the
// page, which the document clips: a mark there is left out, and a line is
// cut where it leaves the box and runs along the box's edges until it comes
// back (see BoxedLine), which leaves every line on the page as it was
// (unless it is wider than a page).
struct PageBox {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

  static PageBox around_page(float hpage) noexcept {
    const double h = static_cast<double>(hpage);
    const double m = std::max(1.0, h);
    return PageBox{-m, -m, 1.0 + m, h + m};
  }
  bool holds_x(double x) const noexcept { return x0 <= x && x <= x1; }
  bool holds_y(double y) const noexcept { return y0 <= y && y <= y1; }
  bool holds(double x, double y) const noexcept { return holds_x(x) && holds_y(y); }
  double clamp_x(double x) const noexcept { return std::clamp(x, x0, x1); }
  double clamp_y(double y) const noexcept { return std::clamp(y, y0, y1); }
};

// The page geometry and the time mapping common to all windows.
struct MonFrame {
  std::array<MonWindow, MONPLOT_MAXWIN> win{};
  std::int32_t nwin = 0;
  float wpane = 0.0f, hpane = 0.0f;
  std::int32_t ncol = 1;
  std::int32_t start = 0, end = 0;  // axis start and end, whole time units
  float tscale = 0.0f;              // page units per time unit
  float tfirst = 0.0f, tlast = 0.0f;  // the time window, both ends included
  std::int64_t first = 0;             // start + nskip, whole time units
  std::int32_t nblock = 0;
  PageBox box;                        // where page positions may lie
  float points = 1.0f;                // points a page unit (the page's scale)

  // Page positions of a time and a value (times a factor): computed in
  // float; where that overflows, the same in double, so that a position far
  // beyond the page keeps its direction. The result is not bounded: marks
  // go through the box before they are written. NaN for a NaN input.
  double xpos(const MonWindow& w, float t) const noexcept {
    const float p = w.x + (t - static_cast<float>(start)) * tscale;
    if (std::isfinite(p)) return static_cast<double>(p);
    return static_cast<double>(w.x) +
           (static_cast<double>(t) - static_cast<double>(start)) * static_cast<double>(tscale);
  }
  double ypos(const MonWindow& w, float v) const noexcept {
    const float p = w.y + (v - w.ymin) * w.yscale;
    if (std::isfinite(p)) return static_cast<double>(p);
    return wide_ypos(w, static_cast<double>(v));
  }
  double ypos(const MonWindow& w, float v, float f) const noexcept {
    const float p = w.y + (v * f - w.ymin) * w.yscale;
    if (std::isfinite(p)) return static_cast<double>(p);
    return wide_ypos(w, static_cast<double>(v) * static_cast<double>(f));
  }
  double wide_ypos(const MonWindow& w, double v) const noexcept {
    return static_cast<double>(w.y) + (v - static_cast<double>(w.ymin)) * static_cast<double>(w.yscale);
  }
  bool in_window(float t) const noexcept { return tfirst <= t && t <= tlast; }

  // True when every page position (x[i], y[i]) lies in window w (its edges
  // included): a mark placed there belongs inside the window.
  bool holds(const MonWindow& w, double x, double y) const noexcept {
    return static_cast<double>(w.x) <= x && x <= static_cast<double>(w.x + wpane) && static_cast<double>(w.y) <= y &&
           y <= static_cast<double>(w.y + hpane);
  }
  bool holds(const MonWindow& w, std::span<const float> x, std::span<const float> y) const noexcept {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
      if (!holds(w, static_cast<double>(x[i]), static_cast<double>(y[i]))) return false;
    return true;
  }
};

// A line through a sequence of page positions, kept within a box. Each
// segment is cut where it crosses the four lines that carry the box's
// edges; every piece then lies inside the box or in one of the eight
// regions around it, and each vertex is pressed into the box (each
// coordinate clamped to the box's range). A piece inside stays as it is, a
// piece outside is moved onto an edge (or a corner) of the box: the line
// keeps everything it draws inside the box, exactly where the input lies
// inside it (those vertices pass through unchanged, so a line that stays
// inside is written as before), and runs along the box's edges while it is
// outside, without a gap that would restart its dash pattern.
class BoxedLine {
 public:
  explicit BoxedLine(const PageBox& box) noexcept : box_(box) {}

  // The next vertex (page units; an infinite coordinate lies far out in its
  // direction, NaN must not be given). out(x, y) receives the vertices of
  // the kept line as floats, none, one or several for each vertex given.
  template <class Out>
  void add(double x, double y, Out&& out) {
    x = far(x);
    y = far(y);
    if (started_) {
      // The crossings with the four edge lines, in their order along the
      // segment: the order of the coordinate along which the segment runs
      // farther. (Their shares of a segment 1e30 long round alike.)
      std::array<Cross, 4> cross{};
      std::size_t n = 0;
      add_cross(px_, x, py_, y, box_.x0, true, cross, n);
      add_cross(px_, x, py_, y, box_.x1, true, cross, n);
      add_cross(py_, y, px_, x, box_.y0, false, cross, n);
      add_cross(py_, y, px_, x, box_.y1, false, cross, n);
      const double dx = x - px_, dy = y - py_;
      const bool by_x = std::fabs(dx) >= std::fabs(dy);
      const double sign = (by_x ? dx : dy) < 0.0 ? -1.0 : 1.0;
      for (Cross& c : cross) c.key = sign * (by_x ? c.x : c.y);
      for (std::size_t i = 1; i < n; ++i)  // at most four: sorted by insertion
        for (std::size_t k = i; k > 0 && cross[k].key < cross[k - 1].key; --k) std::swap(cross[k], cross[k - 1]);
      for (std::size_t k = 0; k < n; ++k) pressed(cross[k].x, cross[k].y, out);
    }
    started_ = true;
    px_ = x;
    py_ = y;
    if (box_.holds(x, y)) {
      emit(static_cast<float>(x), static_cast<float>(y), out);  // as given
    } else {
      pressed(x, y, out);
    }
  }

 private:
  struct Cross {
    double x = 0.0, y = 0.0, key = 0.0;
  };

  // A coordinate beyond the doubles' usual range (an infinity) taken as
  // far out in its direction.
  static double far(double v) noexcept {
    constexpr double kFar = 1.0e300;
    return v > kFar ? kFar : v < -kFar ? -kFar : v;
  }

  // The crossing of the segment (a0, b0) -> (a1, b1) with the line a = e
  // (a the coordinate that crosses, b the other; x_first: a is x), when the
  // two ends lie on opposite sides of it. The other coordinate is taken from
  // the nearer end, so that a far end does not swamp it.
  static void add_cross(double a0, double a1, double b0, double b1, double e, bool x_first,
                        std::array<Cross, 4>& cross, std::size_t& n) noexcept {
    if (!((a0 < e && e < a1) || (a1 < e && e < a0))) return;
    const double d = a1 - a0;
    const double s0 = (e - a0) / d;  // share from the first end
    const double s1 = (a1 - e) / d;  // share from the second end
    const double b = s0 <= s1 ? b0 + s0 * (b1 - b0) : b1 - s1 * (b1 - b0);
    cross[n++] = x_first ? Cross{e, b, 0.0} : Cross{b, e, 0.0};
  }

  // A vertex pressed into the box; passed over when it repeats the vertex
  // given out before.
  template <class Out>
  void pressed(double x, double y, Out&& out) {
    const auto fx = static_cast<float>(box_.clamp_x(x));
    const auto fy = static_cast<float>(box_.clamp_y(y));
    if (emitted_ && fx == lx_ && fy == ly_) return;
    emit(fx, fy, out);
  }
  template <class Out>
  void emit(float x, float y, Out&& out) {
    emitted_ = true;
    lx_ = x;
    ly_ = y;
    out(x, y);
  }

  PageBox box_;
  bool started_ = false, emitted_ = false;
  double px_ = 0.0, py_ = 0.0;  // the vertex given before
  float lx_ = 0.0f, ly_ = 0.0f;  // the vertex given out before
};

// A curve's kept points (page units) as one stroked line `width` points
// wide in window w, in the current colour and dash. When a point lies
// outside the window (a curve that leaves its value range in part), or the
// line's ink would reach beyond the window by more than half its width (the
// mitred join of a sharp turn on or near an edge: see joins_inside), the
// line is drawn within the window's clip, so that it paints nothing over
// the neighbouring windows or the labels and shows inside the window as
// without it; any other line is written as it is.
void draw_window_line(eps::PlotState& ps, const MonFrame& fr, const MonWindow& w, std::span<const float> x,
                      std::span<const float> y, float width);

// True when a line `width` points wide through the points (x[i], y[i]) of
// window w (all of them inside it) paints nothing farther than half its
// width beyond the window's edges, as written to the file. PostScript
// joins two segments of a line with a mitre (the documents set no other
// join): its tip lies on the outer bisector of the turn, half the width
// divided by the sine of half the angle between the segments from the
// vertex, up to five widths at the sharpest turn the mitre limit (10)
// keeps; a sharper turn is bevelled, within half the width. A turn on an
// edge (rain at 0 between wet days, a peak at the axis limit) pokes its
// tip through the frame.
bool joins_inside(const MonFrame& fr, const MonWindow& w, std::span<const float> x, std::span<const float> y,
                  float width);

// Work vectors of one curve: its points in page units and the points the
// thinning keeps. Reused from curve to curve.
struct CurveWork {
  std::vector<float> x, y;
  std::vector<std::int32_t> keep;
  std::vector<float> kx, ky;
  void clear() noexcept {
    x.clear();
    y.clear();
  }
  // Thins the points (both ends and those farther than the tolerance from
  // the line); fewer than two points leave none. Returns the kept count.
  std::size_t thin();
};

// Running sums in blocks of nblock points (<= 0: one block), counted from
// the first point in the time window.
class BlockSum {
 public:
  explicit BlockSum(std::int32_t nblock) noexcept : nblock_(nblock) {}
  // The next point: resets the sum at a block start, adds a finite v and
  // returns the sum.
  float add(float v) noexcept {
    if (nblock_ > 0 && count_ % nblock_ == 0) sum_ = 0.0f;
    ++count_;
    if (std::isfinite(v)) sum_ += v;
    return sum_;
  }

 private:
  std::int64_t count_ = 0;
  std::int32_t nblock_;
  float sum_ = 0.0f;
};

// One plotted variable as the comparison curves need it.
struct CompVariable {
  std::string name;  // 8 characters, blank-padded
  std::int32_t window = 1;
  bool cumul = false;
  // Entries of the variable table before this one that have the same name
  // as written: a monitoring file's k-th column of a name belongs to the
  // table's k-th variable of that name.
  std::size_t occurrence = 0;
};

// Outcome of one comparison source.
struct CompResult {
  std::int32_t status = 1;        // 0 drawn, 1 no data line / file not readable
  std::int64_t passed_over = 0;   // values of drawn columns that are no finite number or not on their line
  // The file could not be opened: why (a file in UTF-16 or UTF-32 among the reasons).
  std::optional<flib::OpenError> why;
  // A header of words: the first variable drawn from a longer word that
  // begins with its name, or not drawn because several do ("<name>  drawn
  // from the column  <word>", "<name>  not drawn: ...").
  std::string note;
};

// PLOTCOMP: draws the curves of the comparison file `file` (a table in the
// monitoring file's layout) for every variable whose name stands among its
// column names, dashed with `dash` at `width` points, into the windows of
// `frame`. The file is read once, line by line (every line whole), and
// closed on every path. The column names are the last leading comment line;
// when it continues a run of lines that begin with "!count        ,time" (the
// column header of a monitoring file of more than 99 columns), the names of
// the whole run, counted across its lines as the data lines count them. A
// run written as MONWRITE writes it (mon_label_names) names each column by
// its label's whole name field; any other header by its words. An item of a
// drawn column that is no finite number is passed over in that column only.
CompResult PLOTCOMP(eps::PlotState& ps, std::string_view file, std::span<const CompVariable> vars,
                    const MonFrame& frame, float width, const eps::Dash& dash, CurveWork& work);

// The dash pattern of comparison source m (1..9).
eps::Dash comparison_dash(std::int32_t m) noexcept;

}  // namespace gorvunex
