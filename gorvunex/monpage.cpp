// The page of the monitoring plot before its data.
#include "monpage.h"

#include <algorithm>
#include <cmath>

#include "eps/draw.h"
#include "eps/shapes.h"
#include "eps/text.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "panes.h"

namespace gorvunex {

void mon_text(eps::PlotState& ps, std::int32_t just, float x, float y, float size, std::string_view t) {
  eps::PSTEXT(ps, just, kMonFont, x, y, 0.0f, size, t);
}

namespace {

constexpr eps::Rgb kMarkerColour = {0, 200, 0};

// ---- axis labels ---------------------------------------------------------

constexpr float kLabelGap = 0.003f;  // between a label and its window's edge

// The letter height of the axis labels and legends on a page of ncol columns.
float label_size(std::int32_t ncol) noexcept {
  return 0.017f * std::min(1.0f, std::sqrt(2.0f / static_cast<float>(ncol)));
}


// The texts of the labels, from the axis and the windows' value ranges.
PageLabels page_labels(const MonplotInput& in, const MonFrame& fr) {
  PageLabels lab;
  const TimeAxis& ax = in.taxis;
  if (ax.labels && ax.ntick > 0 && ax.lstep > 0) {
    const std::int64_t count = (static_cast<std::int64_t>(ax.ntick) - ax.lfirst + ax.lstep) / ax.lstep;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t l = ax.lfirst + i * ax.lstep;
      const float v = static_cast<float>(fr.start) +
                      static_cast<float>((static_cast<std::int64_t>(fr.end) - fr.start) * l) /
                          static_cast<float>(ax.ntick);
      lab.time.push_back(TimeLabel{v, flib::N_2_C(v, ax.fmt)});
    }
  }
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    if (w.nvar == 0) continue;
    const std::string fmt = flib::GETFMT(w.ymin, w.ymax, w.ny);
    for (std::int32_t i = 0; i <= w.ny; ++i) {
      // Not ymin + i (ymax - ymin) / ny in floats: that lands beside the
      // tick by units of its last place, which a label shows where the
      // limits are large beside the step (-128 for the zero tick of
      // -1.5e9..1.5e9), and overflows near the largest float.
      const float v = flib::axis_tick(w.ymin, w.ymax, w.ny, i);
      if (!std::isfinite(v)) continue;
      lab.value[static_cast<std::size_t>(k)].push_back(ValueLabel{i, flib::N_2_C(v, fmt)});
    }
  }
  return lab;
}

// Window k (0-based) gets the time labels: no window lies below it.
bool gets_time_labels(const MonFrame& fr, const PageLabels& lab, std::int32_t k) noexcept {
  return k + 1 > fr.nwin - fr.ncol && !lab.time.empty();
}

// The first value label of a window: the lowest is left out where it would
// meet the first time label.
std::int32_t first_value_tick(const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
                              std::int32_t k) noexcept {
  const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
  return gets_time_labels(fr, lab, k) && w.ny > 1 && in.taxis.lfirst == 0 ? 1 : 0;
}

// ---- page layout ------------------------------------------------------------

// The width of a label drawn in Helvetica, in font sizes, from the font's
// metrics (a character that no number text holds counts as a whole font
// size).
float helvetica_width(std::string_view text) noexcept {
  float w = 0.0f;
  for (const char c : flib::trim(text)) {
    switch (c) {
      case ' ': case '.': w += 0.278f; break;
      case '*': w += 0.389f; break;
      case '+': w += 0.584f; break;
      case '-': w += 0.333f; break;
      case 'E': w += 0.667f; break;
      case 'D': w += 0.722f; break;
      default: w += c >= '0' && c <= '9' ? 0.556f : 1.0f; break;
    }
  }
  return w;
}
// How far the ink of a number rises above and sinks below its baseline, in
// font sizes.
constexpr float kNumberRise = 0.73f, kNumberSink = 0.03f;

// How far the ink of a legend rises above its baseline, in font sizes: the
// tallest of its letters and signs, 0.78 (a dollar sign, a small accented
// letter) or 0.96 with an accented capital (the ring of an A); a
// superscript, drawn at 0.8 of the size and raised by 0.4, reaches higher.
float legend_rise(std::string_view text) noexcept {
  constexpr float kLetters = 0.78f, kCapitals = 0.96f;
  float rise = kLetters;
  bool superscript = false;
  char before = ' ';
  for (const char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 142: case 143: case 144: case 153: case 154: case 212: case 226:  // accented capitals of code page 850
        rise = kCapitals;
        break;
      default: break;
    }
    superscript = superscript || (c == '^' && before != '\\');
    before = c;
  }
  return superscript ? 0.4f + 0.8f * rise : rise;
}

// How far the labels reach beyond the page's edges (page units, 0 where they
// stay on it): the value labels left of each window, the time labels below
// the lowest windows, the legends above the highest.
struct Overhang {
  float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
  bool any() const noexcept { return left > 0.0f || right > 0.0f || bottom > 0.0f || top > 0.0f; }
};
Overhang overhang(const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
                  std::span<const std::string> desc, float hpage) {
  const float fs = label_size(fr.ncol);
  const float font = fs / 0.7f;  // the font size of the letter height fs
  Overhang o;
  const auto reach = [&](float left, float right, float bottom, float top) {
    o.left = std::max(o.left, -left);
    o.right = std::max(o.right, right - 1.0f);
    o.bottom = std::max(o.bottom, -bottom);
    o.top = std::max(o.top, top - hpage);
  };
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)]) {
      if (v.tick < first_value_tick(in, fr, lab, k)) continue;
      const float yc = w.y + static_cast<float>(v.tick) * fr.hpane / static_cast<float>(w.ny);
      const float base = yc - 0.5f * fs;  // placed by its middle
      reach(w.x - kLabelGap - helvetica_width(v.text) * font, w.x, base - kNumberSink * font,
            base + kNumberRise * font);
    }
    if (gets_time_labels(fr, lab, k)) {
      const float base = w.y - kLabelGap - fs;  // hung from its top
      for (const TimeLabel& t : lab.time) {
        const double xl = fr.label_xpos(w, t.t);
        if (!fr.box.holds_x(xl)) continue;  // not drawn
        const float half = 0.5f * helvetica_width(t.text) * font;
        reach(static_cast<float>(xl) - half, static_cast<float>(xl) + half, base - kNumberSink * font, base);
      }
    }
    for (std::size_t j = 0; j < in.iwin.size(); ++j)
      if (in.iwin[j] == k + 1) reach(w.x, w.x, w.y, w.y + fr.hpane + kLabelGap + legend_rise(desc[j]) * font);
  }
  return o;
}

}  // namespace

// The window table and the layout; the message of a used window without a
// value range. The layout is that of the default margins unless a label
// would reach beyond the page there: the margin on that side then grows
// until the labels fit (the windows keep at least half the page each way).
std::string build_frame(const MonplotInput& in, std::int32_t start, std::int32_t end, float hpage,
                        std::span<const std::string> desc, MonFrame& fr, PageLabels& lab) {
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
  fr.start = start;
  fr.end = end;
  fr.first = static_cast<std::int64_t>(start) + in.nskip;
  fr.tfirst = static_cast<float>(fr.first);
  fr.tlast = static_cast<float>(end);
  fr.nblock = in.nblock;
  fr.box = PageBox::around_page(hpage);
  lab = page_labels(in, fr);

  PageSpec page{.wpage = 1.0f, .hpage = hpage, .fleft = 0.06f, .fright = 0.03f, .ftop = 0.07f,
                .fbottom = 0.03f, .aspect = 1.618f, .hgap = 0.3f, .vgap = 0.18f};
  constexpr float kMostMargins = 0.5f;  // of the page width or height, both sides together
  constexpr int kPasses = 6;            // a grid that changes with the margins settles in few
  for (int pass = 0;; ++pass) {
    PaneGrid grid;
    std::array<float, MONPLOT_MAXWIN> xp{}, yp{};
    GETPANES(1, fr.nwin, page, grid, xp, yp);
    fr.wpane = grid.wpane;
    fr.hpane = grid.hpane;
    fr.ncol = std::max(grid.ncol, 1);
    for (std::int32_t k = 0; k < fr.nwin; ++k) {
      MonWindow& w = fr.win[static_cast<std::size_t>(k)];
      w.x = xp[static_cast<std::size_t>(k)];
      w.y = hpage - yp[static_cast<std::size_t>(k)];
    }
    // One time unit spans nstep steps of the axis.
    const float xscale = fr.wpane / static_cast<float>((static_cast<std::int64_t>(end) - start + 1) * in.nstep);
    fr.tscale = static_cast<float>(in.nstep) * xscale;
    if (pass == kPasses) break;
    const Overhang o = overhang(in, fr, lab, desc, hpage);
    if (!o.any()) break;
    // A little beyond the reach, so that rounding does not leave a sliver.
    constexpr float kSpare = 0.001f;
    const float across = kMostMargins - page.fleft - page.fright;
    const float down = kMostMargins - page.ftop - page.fbottom;
    const float left = o.left > 0.0f ? o.left + kSpare : 0.0f, right = o.right > 0.0f ? o.right + kSpare : 0.0f;
    const float bottom = o.bottom > 0.0f ? (o.bottom + kSpare) / hpage : 0.0f;
    const float top = o.top > 0.0f ? (o.top + kSpare) / hpage : 0.0f;
    if ((left + right > 0.0f && across <= 0.0f) || (bottom + top > 0.0f && down <= 0.0f)) break;
    const float fa = std::min(1.0f, across / std::max(left + right, 1e-30f));
    const float fd = std::min(1.0f, down / std::max(bottom + top, 1e-30f));
    page.fleft += fa * left;
    page.fright += fa * right;
    page.fbottom += fd * bottom;
    page.ftop += fd * top;
  }
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    w.yscale = fr.hpane / (w.ymax - w.ymin);
    if (w.nvar > 0 && !(std::isfinite(w.yscale) && w.yscale != 0.0f))
      return "xMonplot: No value range in window" + flib::I2CFMT(k + 1, 3) + "!";
  }
  return {};
}

// Titles, then each window's grid, marker, zero line, frame, labels and
// legend.
void draw_page(eps::PlotState& ps, const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
               float hpage, std::span<const std::string> desc) {
  const float ytitle = hpage - 0.01f;
  mon_text(ps, 4, 0.5f, ytitle, 0.024f, in.title1);
  mon_text(ps, 1, 0.02f, ytitle, kMonSmall, in.title2);
  if (in.date) mon_text(ps, 7, 1.0f - 0.02f, ytitle, kMonSmall, flib::DATETIME(0));

  const float fs = label_size(fr.ncol);
  const TimeAxis& ax = in.taxis;
  const bool ticks = ax.ntick > 0;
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
      const auto xm = static_cast<float>(fr.xpos(w, in.tmark));  // within the window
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

    if (gets_time_labels(fr, lab, k)) {
      for (const TimeLabel& t : lab.time) {
        const double xl = fr.label_xpos(w, t.t);
        // Ticks far before the axis start (a large label step from a
        // negative first tick) lie off the page.
        if (!fr.box.holds_x(xl)) continue;
        mon_text(ps, 4, static_cast<float>(xl), y - kLabelGap, fs, t.text);
      }
    }
    const std::int32_t k0 = first_value_tick(in, fr, lab, k);
    for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)]) {
      if (v.tick < k0) continue;
      mon_text(ps, 8, x - kLabelGap, y + static_cast<float>(v.tick) * hp / static_cast<float>(w.ny), fs, v.text);
    }
    // Legend: the variables of this window in argument order, in the
    // colours of their curves.
    std::int32_t pos = 0;
    for (std::size_t j = 0; j < in.iwin.size(); ++j) {
      if (in.iwin[j] != k + 1) continue;
      eps::PSRGB(ps, in.coltab[static_cast<std::size_t>(pos)]);
      mon_text(ps, -3, x + static_cast<float>(pos) * wp / static_cast<float>(w.nvar), y + hp + kLabelGap, fs, desc[j]);
      ++pos;
    }
    eps::PSBLACK(ps);
  }
}


}  // namespace gorvunex
