// The monitoring plot of a model run: the time series of chosen output
// variables drawn into one EPS page of up to 25 windows (panes), with a
// common time axis, value axes, legends, the observations of each variable
// and the curves of earlier runs read from their monitoring files.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "eps/draw.h"
#include "eps/state.h"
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

  // Page positions of a time and a value. A finite time or value so far
  // beyond the window that its position overflows lies at the largest float
  // in its direction (off the page, where the line to it still heads),
  // never at an infinity that the EPS file cannot hold.
  float xpos(const MonWindow& w, float t) const noexcept {
    return page_limit(w.x + (t - static_cast<float>(start)) * tscale);
  }
  float ypos(const MonWindow& w, float v) const noexcept { return page_limit(w.y + (v - w.ymin) * w.yscale); }
  static float page_limit(float p) noexcept {
    constexpr float kMax = std::numeric_limits<float>::max();
    return p > kMax ? kMax : p < -kMax ? -kMax : p;
  }
  bool in_window(float t) const noexcept { return tfirst <= t && t <= tlast; }
};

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
};

// Outcome of one comparison source.
struct CompResult {
  std::int32_t status = 1;        // 0 drawn, 1 no data line / file not readable
  std::int64_t passed_over = 0;   // data lines with too few items or a non-number
};

// PLOTCOMP: draws the curves of the comparison file `file` (a table in the
// monitoring file's layout) for every variable whose name stands among its
// column names, dashed with `dash` at `width` points, into the windows of
// `frame`. The file is read once, line by line, and closed on every path.
CompResult PLOTCOMP(eps::PlotState& ps, std::string_view file, std::span<const CompVariable> vars,
                    const MonFrame& frame, float width, const eps::Dash& dash, CurveWork& work);

// The dash pattern of comparison source m (1..9).
eps::Dash comparison_dash(std::int32_t m) noexcept;

}  // namespace gorvunex
