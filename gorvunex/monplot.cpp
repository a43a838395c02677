// The monitoring plot: checks, window table, page layout, frames, labels and
// legends, then the observations, the comparison curves and the model
// curves.
#include "monplot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "eps/shapes.h"
#include "eps/text.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "flib/text.h"
#include "obsfile.h"
#include "panes.h"
#include "records.h"

namespace gorvunex {

namespace {

constexpr std::int32_t kFont = 20;
constexpr float kSmall = 0.012f;                    // small text size
constexpr eps::Rgb kMarkerColour = {0, 200, 0};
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

void text(eps::PlotState& ps, std::int32_t just, float x, float y, float size, std::string_view t) {
  eps::PSTEXT(ps, just, kFont, x, y, 0.0f, size, t);
}

// The checks before anything is drawn; the message of the first that fails.
std::string check(const MonplotInput& in, std::int32_t& start, std::int32_t& end) {
  const std::string no_interval = "xMonplot: No positive interval for display!";
  if (!whole(in.taxis.start, start) || !whole(in.taxis.end, end)) return no_interval;
  const std::int64_t units = static_cast<std::int64_t>(end) - in.nskip - start + 1;
  if (units * in.nstep < 2 || in.nstep < 1 || static_cast<std::int64_t>(end) - start + 1 < 1) return no_interval;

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
  for (const std::int32_t s : in.iset)
    if (s < 1) return "xMonplot: Data set numbers start at 1!";
  const std::int64_t rows = static_cast<std::int64_t>(in.ie) - in.ib + 1;
  if (static_cast<std::int64_t>(in.time.size()) > std::max<std::int64_t>(rows, 0))
    return "xMonplot: More output points than data rows!";
  if (!(in.pageasp > 0.0f && std::isfinite(in.pageasp))) return "xMonplot: Page aspect ratio must be positive!";
  return {};
}

// The window table and the layout; the message of a used window without a
// value range.
std::string build_frame(const MonplotInput& in, std::int32_t start, std::int32_t end, float hpage,
                        MonFrame& fr) {
  fr = MonFrame{};
  for (const std::int32_t w : in.iwin) fr.nwin = std::max(fr.nwin, w);
  for (std::size_t j = 0; j < in.ivar.size(); ++j) {
    MonWindow& w = fr.win[static_cast<std::size_t>(in.iwin[j] - 1)];
    const VARDESC& d = in.vartab[static_cast<std::size_t>(in.ivar[j] - 1)];
    ++w.nvar;
    w.ymin = std::min(w.ymin, d.YMIN);
    w.ymax = std::max(w.ymax, d.YMAX);
    w.ny = std::max(w.ny, d.NINT);
  }
  PaneGrid grid;
  std::array<float, MONPLOT_MAXWIN> xp{}, yp{};
  const PageSpec page{.wpage = 1.0f, .hpage = hpage, .fleft = 0.06f, .fright = 0.03f, .ftop = 0.07f,
                      .fbottom = 0.03f, .aspect = 1.618f, .hgap = 0.3f, .vgap = 0.18f};
  GETPANES(1, fr.nwin, page, grid, xp, yp);
  fr.wpane = grid.wpane;
  fr.hpane = grid.hpane;
  fr.ncol = std::max(grid.ncol, 1);
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    w.x = xp[static_cast<std::size_t>(k)];
    w.y = hpage - yp[static_cast<std::size_t>(k)];
    w.yscale = fr.hpane / (w.ymax - w.ymin);
    if (w.nvar > 0 && !(std::isfinite(w.yscale) && w.yscale != 0.0f))
      return "xMonplot: No value range in window" + flib::I2CFMT(k + 1, 3) + "!";
  }
  fr.start = start;
  fr.end = end;
  // One time unit spans nstep steps of the axis.
  const float xscale = fr.wpane / static_cast<float>((static_cast<std::int64_t>(end) - start + 1) * in.nstep);
  fr.tscale = static_cast<float>(in.nstep) * xscale;
  fr.first = static_cast<std::int64_t>(start) + in.nskip;
  fr.tfirst = static_cast<float>(fr.first);
  fr.tlast = static_cast<float>(end);
  fr.nblock = in.nblock;
  return {};
}

// Titles, then each window's grid, marker, zero line, frame, labels and
// legend.
void draw_page(eps::PlotState& ps, const MonplotInput& in, const MonFrame& fr, float hpage,
               std::span<const std::string> desc) {
  const float ytitle = hpage - 0.01f;
  text(ps, 4, 0.5f, ytitle, 0.024f, in.title1);
  text(ps, 1, 0.02f, ytitle, kSmall, in.title2);
  if (in.date) text(ps, 7, 1.0f - 0.02f, ytitle, kSmall, flib::DATETIME(0));

  const float fs = 0.017f * std::min(1.0f, std::sqrt(2.0f / static_cast<float>(fr.ncol)));
  const TimeAxis& ax = in.taxis;
  const bool ticks = ax.ntick > 0;
  const float xscale = fr.tscale / static_cast<float>(in.nstep);
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    const float x = w.x, y = w.y, wp = fr.wpane, hp = fr.hpane;
    if (in.igrid < 255) {
      eps::PSGRAY(ps, in.igrid);
      eps::PSWIDTH(ps, 0.0f);
      for (std::int32_t i = 1; ticks && i < ax.ntick; ++i) {
        const float xv = x + static_cast<float>(i) * wp / static_cast<float>(ax.ntick);
        eps::PSSEGMENT(ps, xv, y, xv, y + hp);
      }
      for (std::int32_t i = 1; w.nvar > 0 && i < w.ny; ++i) {
        const float yv = y + static_cast<float>(i) * hp / static_cast<float>(w.ny);
        eps::PSSEGMENT(ps, x, yv, x + wp, yv);
      }
    }
    eps::PSWIDTH(ps, 1.0f);
    if (static_cast<float>(fr.start) <= in.tmark && in.tmark <= static_cast<float>(fr.end)) {
      eps::PSRGB(ps, kMarkerColour);
      const float xm = fr.xpos(w, in.tmark);
      eps::PSSEGMENT(ps, xm, y, xm, y + hp);
    }
    eps::PSBLACK(ps);
    if (w.nvar > 0 && in.zerow >= 0.0f && static_cast<double>(w.ymin) * static_cast<double>(w.ymax) < 0.0) {
      eps::PSWIDTH(ps, in.zerow);
      const float yz = y - w.ymin * w.yscale;
      eps::PSSEGMENT(ps, x, yz, x + wp, yz);
    }
    eps::PSWIDTH(ps, 0.5f);
    eps::PSBOX(ps, x, y, wp, hp, 0);
    eps::PSWIDTH(ps, 0.0f);

    bool time_labels = false;
    if (k + 1 > fr.nwin - fr.ncol && ax.labels && ticks && ax.lstep > 0) {
      const std::int64_t count = (static_cast<std::int64_t>(ax.ntick) - ax.lfirst + ax.lstep) / ax.lstep;
      for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t l = ax.lfirst + i * ax.lstep;
        const float v = static_cast<float>(fr.start) +
                        static_cast<float>((static_cast<std::int64_t>(fr.end) - fr.start) * l) /
                            static_cast<float>(ax.ntick);
        const float xl = x + 0.5f * static_cast<float>(in.nstep) * xscale +
                         static_cast<float>(l) * wp / static_cast<float>(ax.ntick);
        text(ps, 4, xl, y - 0.003f, fs, flib::N_2_C(v, ax.fmt));
        time_labels = true;
      }
    }
    if (w.nvar > 0) {
      const std::string fmt = flib::GETFMT(w.ymin, w.ymax, w.ny);
      const std::int32_t k0 = time_labels && w.ny > 1 && ax.lfirst == 0 ? 1 : 0;
      for (std::int32_t i = k0; i <= w.ny; ++i) {
        const float v = w.ymin + static_cast<float>(i) * (w.ymax - w.ymin) / static_cast<float>(w.ny);
        text(ps, 8, x - 0.003f, y + static_cast<float>(i) * hp / static_cast<float>(w.ny), fs, flib::N_2_C(v, fmt));
      }
    }
    // Legend: the variables of this window in argument order, in the
    // colours of their curves.
    std::int32_t pos = 0;
    for (std::size_t j = 0; j < in.iwin.size(); ++j) {
      if (in.iwin[j] != k + 1) continue;
      eps::PSRGB(ps, in.coltab[static_cast<std::size_t>(pos)]);
      text(ps, -3, x + static_cast<float>(pos) * wp / static_cast<float>(w.nvar), y + hp + 0.003f, fs, desc[j]);
      ++pos;
    }
    eps::PSBLACK(ps);
  }
}

// The observations of one source into obs (all of them, however many).
std::string read_source(const OUTVAR& rec, const MonFrame& fr, std::vector<OBSPOINT>& obs) {
  obs.clear();
  if (std::strncmp(rec.FILE, "1obsonly", 8) == 0) {
    obs.push_back(OBSPOINT{rec.PAR[0], rec.PAR[1], rec.PAR[2]});
    return {};
  }
  std::string msg = read_obs(rec, kObsMissing, clamp32(fr.first), fr.end, obs);
  if (!msg.empty()) obs.clear();
  return msg;
}

void draw_observations(eps::PlotState& ps, const OUTVAR& rec, const MonWindow& w, const MonFrame& fr,
                       std::span<const OBSPOINT> obs) {
  const float f = rec.FAC;
  eps::PSWIDTH(ps, 1.0f);
  for (const OBSPOINT& o : obs) {
    if (!(o.V2 > 0.0f) || !std::isfinite(o.T) || !std::isfinite(o.V)) continue;
    const float xo = fr.xpos(w, o.T);
    const float yc = w.y + (o.V * f - w.ymin) * w.yscale;
    const float h = o.V2 * f * w.yscale;
    eps::PSSEGMENT(ps, xo, yc - h, xo, yc + h);
  }
  const char kind = rec.TYPE;
  eps::PSWIDTH(ps, kind == 'b' || kind == 'w' ? 0.5f : 0.0f);
  if (kind == 'd' || kind == 'b') eps::PSDASH(ps, kObsDash);
  std::int32_t ipen = -1;
  for (const OBSPOINT& o : obs) {
    if (!std::isfinite(o.T) || !std::isfinite(o.V)) continue;
    eps::PSPOINT(ps, ipen, fr.xpos(w, o.T), w.y + (o.V * f - w.ymin) * w.yscale, kind, w.y, 0.006f, 0);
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
  BlockSum sum(in.nblock);
  float plain = 0.0f, last = 0.0f;
  std::int64_t plotted = 0;
  for (std::size_t p = 0; p < in.time.size(); ++p) {
    const float t = in.time[p];
    if (!(fr.in_window(t) || std::isnan(t))) continue;
    const float v = column[p];
    const float run = sum.add(v);
    if (!std::isfinite(t) || !std::isfinite(v)) continue;
    work.x.push_back(fr.xpos(w, t));
    work.y.push_back(fr.ypos(w, cumul ? run : v));
    plain += v;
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
  if (nk == 0 || above) {
    eps::PSWIDTH(ps, 0.0f);
    eps::PSARROW(ps, xa, top - 0.3f * fr.hpane, xa, top, hl, hw, sw, 0);
  } else if (below) {
    eps::PSWIDTH(ps, 0.0f);
    eps::PSARROW(ps, xa, w.y + 0.3f * fr.hpane, xa, w.y, hl, hw, sw, 0);
  } else {
    eps::PSWIDTH(ps, in.lwidth[ci]);
    eps::PSPOLY(ps, 1, static_cast<std::int32_t>(nk), kx, ky, 0);
  }

  if (in.labmode < -1 || plotted == 0) return;
  float value = last;
  if (in.labmode == 0) value = plain / static_cast<float>(plotted);
  if (in.labmode > 0) value = plain / static_cast<float>(in.labmode);
  std::string label;
  if (in.iset.size() > 1) label = flib::I2CFMT(in.iset[s], 2) + ":";
  label += flib::N_2_C(value, "(g12.4)");
  text(ps, -7, w.x + fr.wpane - 0.003f, top - 0.003f - static_cast<float>(k - 1) * 1.2f * kSmall, kSmall, label);
}

}  // namespace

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
  MonFrame fr;
  if (std::string m = build_frame(in, start, end, hpage, fr); !m.empty()) return m;

  std::vector<std::string> desc(in.ivar.size());
  std::vector<CompVariable> vars(in.ivar.size());
  for (std::size_t j = 0; j < in.ivar.size(); ++j) {
    const VARDESC& d = in.vartab[static_cast<std::size_t>(in.ivar[j] - 1)];
    desc[j] = flib::TIDY(std::string_view(d.DESC, sizeof d.DESC));
    vars[j] = CompVariable{std::string(d.NAME, sizeof d.NAME), in.iwin[j], bit(in.cumul[j])};
  }

  const std::string name(flib::trim_blanks(in.epsname));
  eps::PlotState ps;
  ps.epsfile = name;
  if (!eps::PSOPEN_N(ps, "by Monplot", 0.0f, 0.0f, 1.0f, hpage, 1.0f))
    return "xMonplot: Cannot create EPS file " + name;
  eps::PSFONT(ps, kFont);
  draw_page(ps, in, fr, hpage, desc);

  std::string msg;
  // Observations of every data set and variable.
  std::vector<OBSPOINT> obs;
  for (const std::int32_t set : in.iset) {
    for (std::size_t j = 0; j < in.ivar.size(); ++j) {
      const auto r = static_cast<std::size_t>((static_cast<std::int64_t>(set) - 1) * in.nvd + in.ivar[j] - 1);
      if (r >= in.obssrc.size()) continue;
      const OUTVAR& rec = in.obssrc[r];
      if (!bit(rec.OK)) continue;
      if (std::string m = read_source(rec, fr, obs); !m.empty()) {
        msg = m;
        continue;
      }
      draw_observations(ps, rec, fr.win[static_cast<std::size_t>(in.iwin[j] - 1)], fr, obs);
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
      msg = "xplotcomp: Error in comparison plot" + flib::I2CFMT(mi, 3);
      failed = true;
      break;
    }
    if (r.passed_over > 0)
      msg = "xplotcomp: Unreadable lines passed over in comparison plot" + flib::I2CFMT(mi, 3);
  }
  if (!failed) {
    for (auto& w : fr.win) w.ncurve = 0;
    for (std::size_t s = 0; s < in.iset.size(); ++s)
      for (std::size_t j = 0; j < in.ivar.size(); ++j) draw_curve(ps, in, fr, s, j, work);
  }
  if (!eps::PSCLOSE(ps, "none ")) return "xMonplot: Cannot write EPS file " + name;
  return msg;
}

}  // namespace gorvunex
