// The monitoring plot: checks, then the page (monpage.cpp), the
// observations, the comparison curves and the model curves.
#include "monplot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "eps/shapes.h"
#include "eps/text.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "flib/text.h"
#include "monfile.h"
#include "monpage.h"
#include "obsfile.h"
#include "records.h"

namespace gorvunex {

namespace {

constexpr eps::Dash kObsDash = {4, 2, 4, 2};
constexpr float kObsMissing = BRISKO_MISSING_VALUE;

bool bit(std::int32_t logical) noexcept { return (logical & 1) != 0; }

// A real taken to the nearest whole number (halves away from zero); false
// when it is not finite or lies outside the 32-bit range.
bool whole(float v, std::int32_t& out) noexcept {
  if (!std::isfinite(v)) return false;
  const double r = std::round(static_cast<double>(v));
  if (r < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      r > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

std::int32_t clamp32(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A double as a float; infinite when it lies beyond the float range.
float to_float(double v) noexcept {
  constexpr auto kMax = static_cast<double>(std::numeric_limits<float>::max());
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// The spots of the page that observations have marked. A marker that lands
// within a tenth of the marker size of one drawn before, in the same window
// and style, adds nothing to the picture (nor does an error bar on one drawn
// before). The spots lie in a hash table of square cells two tolerances
// wide (cubes for error bars, whose length is the third coordinate), so
// that a new spot is compared with those of the cells around it only: the
// time grows with the number of observations, not its square.
class SpotSet {
 public:
  explicit SpotSet(float tol) noexcept : tol_(static_cast<double>(tol)), cell_(2.0 * static_cast<double>(tol)) {}

  // True when no recorded spot with the same tag lies within the tolerance
  // of (x, y); the spot is then recorded. x and y are finite.
  bool add(std::uint32_t tag, float x, float y) { return add(tag, x, y, 0.0f, Axis{0, 0, true}); }
  // The same for a spot with an extent h (finite), which must lie within the
  // tolerance of the recorded one's too.
  bool add(std::uint32_t tag, float x, float y, float h) { return add(tag, x, y, h, axis(h)); }

 private:
  struct Axis;
  bool add(std::uint32_t tag, float x, float y, float h, const Axis& ah) {
    const Axis ax = axis(x), ay = axis(y);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int l = 0; l < (ah.single ? 1 : 2); ++l) {
          const Slot* slot =
              find(Key{i == 0 ? ax.cell : ax.next, j == 0 ? ay.cell : ay.next, l == 0 ? ah.cell : ah.next, tag});
          for (std::uint32_t k = slot != nullptr ? slot->head : kNone; k != kNone; k = spots_[k].next) {
            const Spot& p = spots_[k];
            const double dx = static_cast<double>(p.x) - static_cast<double>(x);
            const double dy = static_cast<double>(p.y) - static_cast<double>(y);
            const double dh = static_cast<double>(p.h) - static_cast<double>(h);
            if (dx * dx + dy * dy <= tol_ * tol_ && std::fabs(dh) <= tol_) return false;
          }
        }
    Slot& slot = insert(Key{ax.cell, ay.cell, ah.cell, tag});
    spots_.push_back(Spot{x, y, h, slot.head});
    slot.head = static_cast<std::uint32_t>(spots_.size() - 1);
    return true;
  }

  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  struct Key {
    std::int64_t cx = 0, cy = 0, ch = 0;
    std::uint32_t tag = 0;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    std::uint32_t head = kNone;  // kNone: the slot is free
  };
  struct Spot {
    float x, y, h;
    std::uint32_t next;  // the spot recorded before in the same cell
  };

  // The cell of a page coordinate along one axis, and the neighbour on the
  // side of the nearer edge (a spot within the tolerance lies in one of
  // the two); single: a spot without an extent, whose one cell is 0. The
  // spots lie within the page box, a few thousand cells from the page; the
  // clamp only keeps the cell number an integer whatever it is given (the
  // distances decide, so a shared cell costs time, never a wrong answer).
  struct Axis {
    std::int64_t cell = 0, next = 0;
    bool single = false;
  };
  Axis axis(float v) const noexcept {
    const double f = std::clamp(static_cast<double>(v) / cell_, -0x1p60, 0x1p60);
    const double c = std::floor(f);
    return Axis{static_cast<std::int64_t>(c), static_cast<std::int64_t>(f - c < 0.5 ? c - 1.0 : c + 1.0), false};
  }

  static std::size_t hash(const Key& k) noexcept {
    std::uint64_t h = static_cast<std::uint64_t>(k.cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.cy) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.ch) * 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.tag) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
  const Slot* find(const Key& k) const noexcept {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.head == kNone) return nullptr;
      if (s.key == k) return &s;
    }
  }
  // The slot of k, taken when it is new (open addressing, at most half full).
  Slot& insert(const Key& k) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.head == kNone) {
        s.key = k;
        ++used_;
        return s;
      }
      if (s.key == k) return s;
    }
  }
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.head == kNone) continue;
      std::size_t i = hash(s.key) & mask;
      while (slots_[i].head != kNone) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  double tol_, cell_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<Spot> spots_;
};

// The checks before anything is drawn; the message of the first that fails.
std::string check(const MonplotInput& in, std::int32_t& start, std::int32_t& end) {
  const std::string no_interval = "xMonplot: No positive interval for display!";
  if (!whole(in.taxis.start, start) || !whole(in.taxis.end, end)) return no_interval;
  // units * nstep >= 2 asked without the product, which can pass 64 bits.
  const std::int64_t units = static_cast<std::int64_t>(end) - in.nskip - start + 1;
  if (in.nstep < 1 || units < 1 || (units == 1 && in.nstep < 2) || static_cast<std::int64_t>(end) - start + 1 < 1)
    return no_interval;

  const std::size_t n = in.ivar.size();
  std::int32_t nwin = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (in.iwin[j] < 1) return "xMonplot: Window numbers start at 1!";
    nwin = std::max(nwin, in.iwin[j]);
  }
  if (nwin > MONPLOT_MAXWIN)
    return "xMonplot: Not more than" + flib::I2CFMT(MONPLOT_MAXWIN, 3) + " display windows!";
  std::array<std::int32_t, MONPLOT_MAXWIN> nvar{};
  for (std::size_t j = 0; j < n; ++j) {
    if (++nvar[static_cast<std::size_t>(in.iwin[j] - 1)] > MONPLOT_MAXVAR)
      return "xMonplot: Not more than" + flib::I2CFMT(MONPLOT_MAXVAR, 3) + " variables/window!";
  }
  for (std::size_t j = 0; j < n; ++j)
    if (in.ivar[j] < 1 || in.ivar[j] > in.nvd) return "xMonplot: Variable index outside the variable table!";
  // One grid line and one label per interval: counts beyond any page would
  // only fill the disk.
  const std::string most = "xMonplot: Not more than" + flib::I2CFMT(MONPLOT_MAXINT, 5);
  if (in.taxis.ntick > MONPLOT_MAXINT) return most + " time-axis intervals!";
  for (std::size_t j = 0; j < n; ++j)
    if (in.vartab[static_cast<std::size_t>(in.ivar[j] - 1)].NINT > MONPLOT_MAXINT)
      return most + " value-axis intervals!";
  if (const TimeAxis& ax = in.taxis; ax.labels && ax.ntick > 0 && ax.lstep > 0) {
    const std::int64_t count = (static_cast<std::int64_t>(ax.ntick) - ax.lfirst + ax.lstep) / ax.lstep;
    if (count > static_cast<std::int64_t>(MONPLOT_MAXINT) + 1)
      return "xMonplot: Not more than" + flib::I2CFMT(MONPLOT_MAXINT + 1, 5) + " time-axis labels!";
  }
  for (const std::int32_t s : in.iset)
    if (s < 1) return "xMonplot: Data set numbers start at 1!";
  const std::int64_t rows = static_cast<std::int64_t>(in.ie) - in.ib + 1;
  if (static_cast<std::int64_t>(in.time.size()) > std::max<std::int64_t>(rows, 0))
    return "xMonplot: More output points than data rows!";
  if (!(in.pageasp > 0.0f && std::isfinite(in.pageasp))) return "xMonplot: Page aspect ratio must be positive!";
  // Beyond these the page box is a sliver a few points wide, on which text
  // sizes round to nothing.
  if (in.pageasp < MONPLOT_MINASP || in.pageasp > MONPLOT_MAXASP)
    return "xMonplot: Page aspect ratio must lie between 0.01 and 100!";
  return {};
}

// The marks drawn while the guard lives are clipped to window w when
// `needed` (some of them lie outside it); without a clip otherwise, so that
// marks inside the window are written as they always were (a line's half
// width or a marker's size over the frame's edge included). The line width,
// dash and colour set within the clip end with it.
class WindowClip {
 public:
  WindowClip(eps::PlotState& ps, const MonFrame& fr, const MonWindow& w, bool needed) : ps_(needed ? &ps : nullptr) {
    if (ps_ != nullptr) eps::begin_clip(ps, w.x, w.y, fr.wpane, fr.hpane);
  }
  ~WindowClip() {
    if (ps_ != nullptr) eps::end_clip(*ps_);
  }
  WindowClip(const WindowClip&) = delete;
  WindowClip& operator=(const WindowClip&) = delete;

 private:
  eps::PlotState* ps_;
};

// The observations of one source into obs (all of them, however many); on
// a message obs holds what was read (none when the file is missing).
std::string read_source(const OUTVAR& rec, const MonFrame& fr, std::vector<OBSPOINT>& obs) {
  obs.clear();
  if (std::strncmp(rec.FILE, "1obsonly", 8) == 0) {
    obs.push_back(OBSPOINT{rec.PAR[0], rec.PAR[1], rec.PAR[2]});
    return {};
  }
  return read_obs(rec, kObsMissing, clamp32(fr.first), fr.end, obs);
}

// The observations of one source in window number win (0-based). Markers and
// error bars on spots marked before are passed over; of the kinds that join
// the observations by a line, a vertex on the spot of the vertex before.
// Marks off the page are left out: a marker whose centre lies outside the
// page box, an error bar or stick wholly beside or beyond it; a bar or stick
// that reaches beyond the box is cut at its edge, and a line of observations
// is kept within it (BoxedLine).
void draw_observations(eps::PlotState& ps, const OUTVAR& rec, std::size_t win, const MonFrame& fr,
                       std::span<const OBSPOINT> obs, SpotSet& spots) {
  const MonWindow& w = fr.win[win];
  const PageBox& box = fr.box;
  const float f = rec.FAC;
  const char kind = rec.TYPE;
  // Markers, the vertices of the lines joining them and the ends of the
  // error bars all placed inside the window, or all of them clipped to it:
  // the earliest and latest time and the lowest and highest bar end decide.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  float tlo = std::numeric_limits<float>::infinity(), thi = -tlo;
  double vlo = kInf, vhi = -kInf;
  for (const OBSPOINT& o : obs) {
    if (!std::isfinite(o.T) || !std::isfinite(o.V)) continue;  // not drawn
    const double bar = o.V2 > 0.0f ? static_cast<double>(o.V2) : 0.0;
    tlo = std::min(tlo, o.T);
    thi = std::max(thi, o.T);
    vlo = std::min(vlo, static_cast<double>(o.V) - bar);
    vhi = std::max(vhi, static_cast<double>(o.V) + bar);
  }
  const double fd = static_cast<double>(f);
  const bool inside = tlo > thi || (fr.holds(w, fr.xpos(w, tlo), fr.wide_ypos(w, vlo * fd)) &&
                                    fr.holds(w, fr.xpos(w, thi), fr.wide_ypos(w, vhi * fd)));
  // The line that joins the observations of some kinds, as it is drawn: a
  // vertex on the spot of the vertex before passed over, the line kept
  // within the page box. Its joins may need the clip too.
  const bool line = eps::joins_points(kind);
  const float line_width = kind == 'b' || kind == 'w' ? 0.5f : 0.0f;
  std::vector<float> vx, vy;
  if (line) {
    constexpr double kSpot = static_cast<double>(MONPLOT_MARKER / 10.0f);
    double lx = 0.0, ly = 0.0;
    bool first = true;
    BoxedLine boxed(box);
    for (const OBSPOINT& o : obs) {
      if (!std::isfinite(o.T) || !std::isfinite(o.V)) continue;
      const double xo = fr.xpos(w, o.T), yo = fr.ypos(w, o.V, f);
      if (std::isnan(xo) || std::isnan(yo)) continue;
      const double dx = xo - lx, dy = yo - ly;
      if (!first && dx * dx + dy * dy <= kSpot * kSpot) continue;
      first = false;
      lx = xo;
      ly = yo;
      boxed.add(xo, yo, [&](float x, float y) {
        vx.push_back(x);
        vy.push_back(y);
      });
    }
  }
  const WindowClip clip(ps, fr, w, !inside || (line && !joins_inside(fr, w, vx, vy, line_width)));
  const auto window_tag = static_cast<std::uint32_t>(win) << 8;
  const std::uint32_t bar_tag = window_tag | (1u << 16);
  const std::uint32_t marker_tag = window_tag | static_cast<unsigned char>(kind);
  eps::PSWIDTH(ps, 1.0f);
  for (const OBSPOINT& o : obs) {
    if (!(o.V2 > 0.0f) || !std::isfinite(o.T) || !std::isfinite(o.V)) continue;
    const double xo = fr.xpos(w, o.T);
    if (!box.holds_x(xo)) continue;
    // The bar's centre, half length and ends as floats. A bar that reaches
    // beyond the page box is cut at its edge: its ends are then taken from
    // the values in double, so that a far centre and a far length that
    // cancel leave the end where it is.
    const double yc = fr.ypos(w, o.V, f);
    const float hf = o.V2 * f * w.yscale;
    double lo = 0.0, hi = 0.0;
    float ycs = 0.0f, hs = hf;
    bool in_box = false;
    if (std::fabs(yc) <= static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(hf)) {
      ycs = static_cast<float>(yc);
      lo = static_cast<double>(ycs - hf);
      hi = static_cast<double>(ycs + hf);
      in_box = box.holds_y(lo) && box.holds_y(hi);
    }
    if (!in_box) {
      const double v = static_cast<double>(o.V) * static_cast<double>(f);
      const double d = static_cast<double>(o.V2) * static_cast<double>(f);
      lo = fr.wide_ypos(w, v - d);
      hi = fr.wide_ypos(w, v + d);
    }
    if (std::isnan(lo) || std::isnan(hi) || std::max(lo, hi) < box.y0 || std::min(lo, hi) > box.y1) continue;
    const auto blo = static_cast<float>(box.clamp_y(lo)), bhi = static_cast<float>(box.clamp_y(hi));
    if (!in_box) {
      // The spot is the bar as drawn.
      ycs = 0.5f * (blo + bhi);
      hs = 0.5f * (bhi - blo);
    }
    const auto xs = static_cast<float>(xo);
    if (!spots.add(bar_tag, xs, ycs, hs)) continue;
    eps::PSSEGMENT(ps, xs, blo, xs, bhi);
  }
  eps::PSWIDTH(ps, 0.0f);
  if (line_width > 0.0f) eps::PSWIDTH(ps, line_width);
  if (kind == 'd' || kind == 'b') eps::PSDASH(ps, kObsDash);
  std::int32_t ipen = -1;
  for (std::size_t i = 0; i < vx.size(); ++i) eps::PSPOINT(ps, ipen, vx[i], vy[i], kind, w.y, MONPLOT_MARKER, 0);
  // The markers of the other kinds.
  if (!line) {
    for (const OBSPOINT& o : obs) {
      if (!std::isfinite(o.T) || !std::isfinite(o.V)) continue;
      const double xo = fr.xpos(w, o.T), yo = fr.ypos(w, o.V, f);
      if (std::isnan(xo) || std::isnan(yo)) continue;
      // A stick reaches from the point down (or up) to the window's lower
      // edge: cut at the box like an error bar.
      if (!box.holds_x(xo) || (kind != 'l' && !box.holds_y(yo))) continue;
      const auto xs = static_cast<float>(xo), ys = static_cast<float>(box.clamp_y(yo));
      if (!spots.add(marker_tag, xs, ys)) continue;
      eps::PSPOINT(ps, ipen, xs, ys, kind, w.y, MONPLOT_MARKER, 0);
    }
  }
  eps::PSENDLINE(ps);
}

// One model curve with its value label.
void draw_curve(eps::PlotState& ps, const MonplotInput& in, MonFrame& fr, std::size_t s, std::size_t j,
                CurveWork& work) {
  MonWindow& w = fr.win[static_cast<std::size_t>(in.iwin[j] - 1)];
  const std::int32_t k = ++w.ncurve;
  const std::int64_t rows = static_cast<std::int64_t>(in.ie) - in.ib + 1;
  const std::int64_t col = (static_cast<std::int64_t>(in.iset[s]) - 1) * in.nvd + in.ivar[j];
  const float* column = in.data.data() + (col - 1) * rows;
  const bool cumul = bit(in.cumul[j]);

  work.clear();
  BoxedLine boxed(fr.box);
  const auto keep = [&work](float x, float y) {
    work.x.push_back(x);
    work.y.push_back(y);
  };
  BlockSum sum(in.nblock);
  float plain = 0.0f, last = 0.0f;
  double plain_wide = 0.0;  // the same sum, for labels that overflow the float one
  std::int64_t plotted = 0;
  for (std::size_t p = 0; p < in.time.size(); ++p) {
    const float t = in.time[p];
    if (!(fr.in_window(t) || std::isnan(t))) continue;
    const float v = column[p];
    const float run = sum.add(v);
    if (!std::isfinite(t) || !std::isfinite(v)) continue;
    boxed.add(fr.xpos(w, t), fr.ypos(w, cumul ? run : v), keep);
    plain += v;
    plain_wide += static_cast<double>(v);
    last = cumul ? run : v;
    ++plotted;
  }
  const std::size_t nk = work.thin();

  const std::size_t ci = static_cast<std::size_t>((k - 1) % MONPLOT_MAXVAR);
  eps::PSRGB(ps, in.coltab[ci]);
  const float xa = w.x + static_cast<float>(k) * fr.wpane / static_cast<float>(w.nvar + 1);
  const float top = w.y + fr.hpane;
  const auto kx = std::span<const float>(work.kx.data(), nk);
  const auto ky = std::span<const float>(work.ky.data(), nk);
  const bool above = std::all_of(ky.begin(), ky.end(), [top](float yy) { return yy > top; });
  const bool below = std::all_of(ky.begin(), ky.end(), [&w](float yy) { return yy < w.y; });
  const float hl = 0.07f * fr.hpane, hw = 0.03f * fr.wpane, sw = 0.01f * fr.wpane;
  // The arrows of many data sets in one window stand ever farther to the
  // right, off the page beyond the box (the head's whole width counts).
  const bool arrow_on_page =
      fr.box.holds_x(static_cast<double>(xa - hw)) && fr.box.holds_x(static_cast<double>(xa + hw));
  if (nk == 0 || above) {
    eps::PSWIDTH(ps, 0.0f);
    if (arrow_on_page) eps::PSARROW(ps, xa, top - 0.3f * fr.hpane, xa, top, hl, hw, sw, 0);
  } else if (below) {
    eps::PSWIDTH(ps, 0.0f);
    if (arrow_on_page) eps::PSARROW(ps, xa, w.y + 0.3f * fr.hpane, xa, w.y, hl, hw, sw, 0);
  } else {
    draw_window_line(ps, fr, w, kx, ky, in.lwidth[ci]);
  }

  if (in.labmode < -1 || plotted == 0) return;
  float value = last;
  if (in.labmode == 0) value = plain / static_cast<float>(plotted);
  if (in.labmode > 0) value = plain / static_cast<float>(in.labmode);
  // A float sum that overflows although the mean (or the sum's share) does
  // not: the value is taken from the double sum. A value beyond the floats
  // gets no label.
  if (!std::isfinite(value) && in.labmode >= 0)
    value = to_float(plain_wide / static_cast<double>(in.labmode == 0 ? plotted : in.labmode));
  if (!std::isfinite(value)) return;
  std::string label;
  if (in.iset.size() > 1) label = flib::I2CFMT(in.iset[s], 2) + ":";
  label += flib::N_2_C(value, "(g12.4)");
  // The labels of the window's curves stack down from its top right corner,
  // smaller where they would not fit in it.
  const float step = curve_label_step(fr, w.nvar * static_cast<std::int32_t>(in.iset.size()));
  const float ylab = top - 0.003f - static_cast<float>(k - 1) * 1.2f * step;
  mon_text(ps, -7, w.x + fr.wpane - 0.003f, ylab, curve_label_size(fr, step, label), label);
}

}  // namespace

void draw_window_line(eps::PlotState& ps, const MonFrame& fr, const MonWindow& w, std::span<const float> x,
                      std::span<const float> y, float width) {
  eps::PSWIDTH(ps, width);
  const WindowClip clip(ps, fr, w, !fr.holds(w, x, y) || !joins_inside(fr, w, x, y, width));
  eps::PSPOLY(ps, 1, static_cast<std::int32_t>(std::min(x.size(), y.size())), x, y, 0);
}

bool joins_inside(const MonFrame& fr, const MonWindow& w, std::span<const float> x, std::span<const float> y,
                  float width) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 3) return true;  // no join
  // Everything as the file writes it: four decimals of page units.
  const auto written = [](double v) { return std::round(v * 1.0e4) / 1.0e4; };
  const double x0 = written(static_cast<double>(w.x)), y0 = written(static_cast<double>(w.y));
  const double x1 = x0 + written(static_cast<double>(fr.wpane)), y1 = y0 + written(static_cast<double>(fr.hpane));
  // Half the width as the file sets it (PSWIDTH's least width), and the
  // rounding of the three numbers that place a frame's edge and a vertex.
  const double half = 0.5 * static_cast<double>(std::max(width, eps::kLeastWidth)) / static_cast<double>(fr.points);
  constexpr double kWritten = 1.5e-4;
  constexpr double kMiterLimit = 10.0;  // PostScript's default
  const double reach = kMiterLimit * half + kWritten;  // the farthest a tip lies from its vertex
  const auto at = [&](std::size_t i) {
    return std::array<double, 2>{written(static_cast<double>(x[i])), written(static_cast<double>(y[i]))};
  };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const auto p = at(i);
    if (p[0] - x0 > reach && x1 - p[0] > reach && p[1] - y0 > reach && y1 - p[1] > reach) continue;
    const auto a = at(i - 1), b = at(i + 1);
    double ux = p[0] - a[0], uy = p[1] - a[1], vx = b[0] - p[0], vy = b[1] - p[1];
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // A segment of no length: its join takes a direction the interpreter
    // chooses; near an edge, the clip decides.
    if (lu == 0.0 || lv == 0.0) return false;
    ux /= lu, uy /= lu, vx /= lv, vy /= lv;
    // The sine of half the angle between the segments; below 1 / limit the
    // join is bevelled (a little margin: the interpreter's own test rounds).
    const double sine = std::sqrt(std::max(0.0, 0.5 * (1.0 + ux * vx + uy * vy)));
    if (sine * kMiterLimit < 1.0 - 1.0e-3) continue;
    const double mx = ux - vx, my = uy - vy, lm = std::hypot(mx, my);  // the outer bisector
    if (lm == 0.0) continue;  // straight on
    const double tx = p[0] + half / sine * mx / lm, ty = p[1] + half / sine * my / lm;
    const double slack = half + kWritten;
    if (tx < x0 - slack || tx > x1 + slack || ty < y0 - slack || ty > y1 + slack) return false;
  }
  return true;
}

TimeAxis time_axis(const PSAXIS& rec) {
  TimeAxis ax;
  ax.labels = rec.NOLAB != 'n';
  ax.fmt.assign(rec.FMT, sizeof rec.FMT);
  ax.ntick = rec.NTICK;
  ax.lstep = rec.LSTEP;
  ax.lfirst = rec.LFIRST;
  ax.start = rec.START;
  ax.end = rec.END;
  return ax;
}

std::string MONPLOT(const MonplotInput& in) {
  if (in.ivar.empty() || flib::is_blank(flib::TIDY(in.epsname))) return {};
  std::int32_t start = 0, end = 0;
  if (std::string m = check(in, start, end); !m.empty()) return m;

  const float hpage = 1.0f / in.pageasp;
  std::vector<std::string> desc(in.ivar.size());
  std::vector<CompVariable> vars(in.ivar.size());
  // Names as the monitoring file writes them in its header: NUL, TAB and
  // line ends made blanks (a C library leaves its names NUL-padded).
  std::vector<std::string> names;
  names.reserve(in.vartab.size());
  for (const VARDESC& d : in.vartab) names.push_back(mon_name(d));
  for (std::size_t j = 0; j < in.ivar.size(); ++j) {
    const auto e = static_cast<std::size_t>(in.ivar[j] - 1);
    const VARDESC& d = in.vartab[e];
    desc[j] = flib::TIDY(std::string_view(d.DESC, sizeof d.DESC));
    vars[j] = CompVariable{names[e], in.iwin[j], bit(in.cumul[j]),
                           static_cast<std::size_t>(std::count(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(e), names[e]))};
  }

  MonFrame fr;
  PageLabels labels;
  if (std::string m = build_frame(in, start, end, hpage, desc, fr, labels); !m.empty()) return m;

  const std::string name(flib::trim_blanks(in.epsname));
  eps::PlotState ps;
  ps.epsfile = name;
  if (!eps::PSOPEN_N(ps, "by Monplot", 0.0f, 0.0f, 1.0f, hpage, 1.0f))
    return flib::file_message("xMonplot: Cannot create EPS file ", name,
                              ps.open_error ? ": " + std::string(flib::open_reason(*ps.open_error, true)) : std::string());
  eps::PSFONT(ps, kMonFont);
  draw_page(ps, in, fr, labels, desc);

  std::string msg = labels.unfit;
  // Observations of every data set and variable.
  std::vector<OBSPOINT> obs;
  SpotSet spots(MONPLOT_MARKER / 10.0f);
  for (const std::int32_t set : in.iset) {
    for (std::size_t j = 0; j < in.ivar.size(); ++j) {
      const auto r = static_cast<std::size_t>((static_cast<std::int64_t>(set) - 1) * in.nvd + in.ivar[j] - 1);
      if (r >= in.obssrc.size()) continue;
      const OUTVAR& rec = in.obssrc[r];
      if (!bit(rec.OK)) continue;
      if (std::string m = read_source(rec, fr, obs); !m.empty()) {
        msg = m;
        if (obs.empty()) continue;  // a missing file, or nothing read before a stop
      }
      draw_observations(ps, rec, static_cast<std::size_t>(in.iwin[j] - 1), fr, obs, spots);
    }
  }

  // Comparison files, then the model curves.
  CurveWork work;
  bool failed = false;
  for (std::size_t m = 0; m < std::min<std::size_t>(in.cmpsrc.size(), MONPLOT_NCMP); ++m) {
    const OUTVAR& src = in.cmpsrc[m];
    if (!bit(src.OK)) break;
    const std::string file(flib::trim_blanks(flib::field_text(src.FILE, OUTVAR_FILELEN)));
    const auto mi = static_cast<std::int32_t>(m + 1);
    const CompResult r = PLOTCOMP(ps, file, vars, fr, 1.6f * in.lwidth[m], comparison_dash(mi), work);
    if (r.status != 0) {
      if (r.why)
        msg = flib::open_failure("xplotcomp: ", "File", file, *r.why);
      else
        msg = "xplotcomp: Error in comparison plot" + flib::I2CFMT(mi, 3);
      failed = true;
      break;
    }
    if (r.passed_over > 0)
      msg = "xplotcomp: " + std::to_string(r.passed_over) + (r.passed_over == 1 ? " value" : " values") +
            " passed over (no number there, or not finite) in comparison plot" + flib::I2CFMT(mi, 3);
    // Which column a variable took, or why it took none, says more.
    if (!r.note.empty()) msg = "xplotcomp: Comparison plot" + flib::I2CFMT(mi, 3) + ":  " + r.note;
  }
  if (!failed) {
    for (auto& w : fr.win) w.ncurve = 0;
    for (std::size_t s = 0; s < in.iset.size(); ++s)
      for (std::size_t j = 0; j < in.ivar.size(); ++j) draw_curve(ps, in, fr, s, j, work);
  }
  if (!eps::PSCLOSE(ps, "none ")) return flib::file_message("xMonplot: Cannot write EPS file ", name, "");
  return msg;
}

}  // namespace gorvunex
