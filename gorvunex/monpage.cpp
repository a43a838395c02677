// The page of the monitoring plot before its data.
#include "monpage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>

#include "eps/draw.h"
#include "eps/metrics.h"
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

// The time a time label's text names: the number it shows (0.2018E+04 is
// 2018), and whether that is a whole time unit (no digit of the text lies
// below the units: "2018", "2018.", not "1.0" or "0.5"). Nothing for a text
// that shows no number (asterisks).
struct Named {
  double value = 0.0;
  bool whole = false;
};
std::optional<Named> named_time(std::string_view text) {
  std::string t(flib::trim(text));
  std::replace(t.begin(), t.end(), 'D', 'E');
  std::replace(t.begin(), t.end(), 'd', 'E');
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  // The place of the last digit: decimals after the point, less the exponent.
  const std::size_t e = std::min(t.find_first_of("Ee"), t.size());
  const std::size_t point = t.find('.');
  const long decimals = point < e ? static_cast<long>(e - point - 1) : 0;
  const long exponent = e < t.size() ? std::strtol(t.c_str() + e + 1, nullptr, 10) : 0;
  return Named{v, exponent - decimals >= 0};
}

// The texts of the labels, from the axis and the windows' value ranges, and
// the times of the axis's ticks. Tick L of the axis lies at start + (end -
// start) L / NTICK; a label stands at the time its text names (which a
// format such as (i4) or (f4.1) may round): at that instant, or in the
// middle of its unit where every label of the axis names a whole unit (a
// year's label over its year). Every tick has its grid line: a labelled
// tick's at the time its label names (a whole unit's label: the start of
// its unit), any other tick's at its own time.
PageLabels page_labels(const MonplotInput& in, const MonFrame& fr) {
  PageLabels lab;
  const TimeAxis& ax = in.taxis;
  const auto tick_time = [&](std::int64_t l) {
    return static_cast<float>(fr.start) +
           static_cast<float>((static_cast<std::int64_t>(fr.end) - fr.start) * l) / static_cast<float>(ax.ntick);
  };
  for (std::int32_t l = 1; l <= ax.ntick; ++l) lab.grid.push_back(tick_time(l));
  if (ax.labels && ax.ntick > 0 && ax.lstep > 0) {
    bool whole = true;
    const std::int64_t count = (static_cast<std::int64_t>(ax.ntick) - ax.lfirst + ax.lstep) / ax.lstep;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t l = ax.lfirst + i * ax.lstep;
      const float v = tick_time(l);
      std::string text = flib::N_2_C(v, ax.fmt);
      const auto n = named_time(text);
      whole = whole && n && n->whole;
      // A label the one before names again (a format that rounds the ticks
      // to their unit) would stand on it: its tick counts as unlabelled.
      const float t = n ? static_cast<float>(n->value) : v;  // a text of no number: the tick's time
      if (!lab.time.empty() && lab.time.back().t == t && lab.time.back().text == text) continue;
      lab.time.push_back(TimeLabel{t, std::move(text)});
      if (l >= 1 && l <= ax.ntick) lab.grid[static_cast<std::size_t>(l - 1)] = t;
    }
    lab.centred = whole;
    // A labelled tick's line may stand beyond the next ticks' own lines.
    std::sort(lab.grid.begin(), lab.grid.end());
  }
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    if (w.nvar == 0) continue;
    // Each label within half its last digit of its tick, no two alike (the
    // ticks taken exactly, not as ymin + i (ymax - ymin) / ny in floats,
    // which lands beside the tick by units of its last place: -128 for the
    // zero tick of -1.5e9..1.5e9); none for a tick beyond the floats.
    const std::vector<std::string> texts = flib::axis_labels(w.ymin, w.ymax, w.ny);
    for (std::int32_t i = 0; i <= w.ny; ++i) {
      const std::string& text = texts[static_cast<std::size_t>(i)];
      if (!text.empty()) lab.value[static_cast<std::size_t>(k)].push_back(ValueLabel{i, text});
    }
  }
  return lab;
}

// Where a time label stands in window w (its anchor, the top of its middle):
// where the curves put the time it names, and half a unit on for the labels
// of whole units. Nothing where that lies beside the window (a label of a
// tick before the axis start).
std::optional<float> time_label_x(const MonFrame& fr, const PageLabels& lab, const MonWindow& w,
                                  const TimeLabel& t) noexcept {
  const double x = fr.xpos(w, t.t) + (lab.centred ? 0.5 * static_cast<double>(fr.tscale) : 0.0);
  constexpr double kEdge = 1e-4;  // rounding at the window's edges
  if (!(static_cast<double>(w.x) - kEdge <= x && x <= static_cast<double>(w.x + fr.wpane) + kEdge)) return std::nullopt;
  return static_cast<float>(x);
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

// The value labels of a window drawn: every `every`-th tick from `base` on
// (from the first value tick on); every tick where they keep apart.
struct Labelled {
  std::int32_t every = 1, base = 0;
  bool drawn(std::int32_t tick) const noexcept { return (tick - base) % every == 0; }
};

// The least room between the ink of two value labels of a window, in
// points: labels closer than that touch.
constexpr float kLabelsApart = 0.2f;

// A value label's tick and its box where it stands (the labels of window
// k from its first value tick on, at the letter height fs).
struct ValueBox {
  std::int32_t tick = 0;
  eps::TextBox box;
};
void value_boxes(const MonplotInput& in, const MonFrame& fr, const PageLabels& lab, std::int32_t k, float fs,
                 std::vector<ValueBox>& out) {
  out.clear();
  const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
  const std::int32_t k0 = first_value_tick(in, fr, lab, k);
  const float x = eps::anchor_as_written(w.x - kLabelGap);
  for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)]) {
    if (v.tick < k0) continue;
    const float y = w.y + static_cast<float>(v.tick) * fr.hpane / static_cast<float>(w.ny);
    out.push_back({v.tick, eps::text_box(8, fs, v.text).moved(x, eps::anchor_as_written(y))});
  }
}

// Where the value labels of a window would touch (a window of many ticks
// and little height), only every k-th tick is labelled, the smallest k
// that keeps them apart; the ticks and their grid lines stay. The
// labelled ticks are those of the value 0 where it is a tick, else those
// of the lower end and every k-th above it.
Labelled labelled_ticks(const MonFrame& fr, const PageLabels& lab, std::int32_t k, std::span<const ValueBox> rows) {
  Labelled l;
  if (rows.size() < 2) return l;
  const float least = kLabelsApart / fr.points;  // page units
  const auto apart = [&] {
    const ValueBox* last = nullptr;
    for (const ValueBox& r : rows) {
      if (!l.drawn(r.tick)) continue;
      if (last != nullptr && r.box.y0 - last->box.y1 < least) return false;
      last = &r;
    }
    return true;
  };
  if (apart()) return l;
  for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)])
    if (flib::trim(v.text) == "0") l.base = v.tick;
  // The search starts well below the k that the labels' height and the
  // ticks' spacing need (half of it: the labels' boxes differ a little).
  float height = std::numeric_limits<float>::infinity();
  for (const ValueBox& r : rows) height = std::min(height, r.box.y1 - r.box.y0);
  const float spacing = (rows.back().box.y0 + rows.back().box.y1 - rows.front().box.y0 - rows.front().box.y1) /
                        (2.0f * static_cast<float>(rows.back().tick - rows.front().tick));
  l.every = 2;
  if (spacing > 0.0f) l.every = std::max(l.every, static_cast<std::int32_t>(0.5f * height / spacing));
  while (!apart()) ++l.every;
  return l;
}
Labelled labelled_ticks(const MonplotInput& in, const MonFrame& fr, const PageLabels& lab, std::int32_t k) {
  std::vector<ValueBox> rows;
  value_boxes(in, fr, lab, k, label_size(fr.ncol), rows);
  return labelled_ticks(fr, lab, k, rows);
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
    const Labelled drawn = labelled_ticks(in, fr, lab, k);
    for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)]) {
      if (v.tick < first_value_tick(in, fr, lab, k) || !drawn.drawn(v.tick)) continue;
      const float yc = w.y + static_cast<float>(v.tick) * fr.hpane / static_cast<float>(w.ny);
      const float base = yc - 0.5f * fs;  // placed by its middle
      reach(w.x - kLabelGap - helvetica_width(v.text) * font, w.x, base - kNumberSink * font,
            base + kNumberRise * font);
    }
    if (gets_time_labels(fr, lab, k)) {
      const float base = w.y - kLabelGap - fs;  // hung from its top
      for (const TimeLabel& t : lab.time) {
        const auto xl = time_label_x(fr, lab, w, t);
        if (!xl) continue;  // not drawn
        const float half = 0.5f * helvetica_width(t.text) * font;
        reach(*xl - half, *xl + half, base - kNumberSink * font, base);
      }
    }
    for (std::size_t j = 0; j < in.iwin.size(); ++j)
      if (in.iwin[j] == k + 1) reach(w.x, w.x, w.y, w.y + fr.hpane + kLabelGap + legend_rise(desc[j]) * font);
  }
  return o;
}

// ---- texts kept apart --------------------------------------------------------

// The least room between a text and a window or another title it must not
// touch (page units; the frames' half line width included).
constexpr float kClear = 0.002f;
constexpr float kTitleSize = 0.024f;  // the first title's letter height
constexpr float kTitleTop = 0.01f;    // from the page's top edge down to the titles' line

// The box of a text drawn at x, y: at its anchor as the text line writes it.
eps::TextBox box_of(std::int32_t just, float x, float y, float size, std::string_view text) {
  return eps::text_box(just, size, text).moved(eps::anchor_as_written(x), eps::anchor_as_written(y));
}
bool overlap(const eps::TextBox& a, const eps::TextBox& b) noexcept {
  return !a.empty() && !b.empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool across(const eps::TextBox& a, const eps::TextBox& b) noexcept {  // they share an x-range
  return !a.empty() && !b.empty() && a.x0 < b.x1 && b.x0 < a.x1;
}

// A blank's width in Helvetica per letter height (0.278 of the font size,
// which is the letter height / 0.7): the least room between two titles on
// one line, of the larger one's size, so that they do not read as one word.
constexpr float kBlank = 0.278f / 0.7f;

// The largest letter height up to `size` at which the text, placed at x,
// lies within lo..hi across, `gap` letter heights away from either end
// (the room between it and a neighbour on its line).
float fitting_size(std::int32_t just, float x, float size, std::string_view text, float lo, float hi,
                   float gap = 0.0f) {
  const auto fits = [&](float s) {
    const eps::TextBox b = box_of(just, x, 0.0f, s, text);
    return b.empty() || (b.x0 >= lo + gap * s && b.x1 <= hi - gap * s);
  };
  if (fits(size)) return size;
  const eps::TextBox b = box_of(just, x, 0.0f, size, text);
  float s = size;
  // x - (x - b.x0) s / size >= lo + gap s, and the same at the right.
  if (b.x0 - gap * size < lo && b.x0 < x) s = std::min(s, (x - lo) / ((x - b.x0) / size + gap));
  if (b.x1 + gap * size > hi && b.x1 > x) s = std::min(s, (hi - x) / ((b.x1 - x) / size + gap));
  s = std::max(s, 0.0f);
  // The sizes as the text line writes them round: down in small steps.
  while (s > 1e-4f && !fits(s)) s *= 0.99f;
  return std::max(s, 0.0f);
}

// True when a letter height is at least `least`, as the text line writes
// both (three decimals).
bool height_at_least(float height, float least) noexcept {
  return std::round(height * 1000.0f) >= std::round(least * 1000.0f);
}

constexpr float kTitleLeft = 0.02f, kTitleRight = 1.0f - 0.02f;  // the titles stand within these

// Letter heights of the first and the second title.
struct TitleSizes {
  float first = 0.0f, second = 0.0f;
};

// The titles as the call gives them, at their own sizes on the top line.
std::array<PageTitle, 3> own_titles(const MonplotInput& in, float hpage) {
  const float ytop = hpage - kTitleTop;
  std::array<PageTitle, 3> t;
  t[0] = PageTitle{std::string(in.title1), 4, 0.5f, ytop, kTitleSize};
  t[1] = PageTitle{std::string(in.title2), 1, kTitleLeft, ytop, kMonSmall};
  if (in.date) t[2] = PageTitle{flib::DATETIME(0), 7, kTitleRight, ytop, kMonSmall};
  return t;
}

// The largest letter heights at which the titles are whole on the page (up
// to their own sizes): the first on a line of its own, the second left of
// the date, a blank's width from it.
TitleSizes whole_titles(const MonplotInput& in, float hpage) {
  const std::array<PageTitle, 3> t = own_titles(in, hpage);
  const eps::TextBox bd = box_of(t[2].just, t[2].x, t[2].y, t[2].size, t[2].text);
  const float right = bd.empty() ? kTitleRight : bd.x0 - kBlank * t[2].size;
  return TitleSizes{fitting_size(t[0].just, t[0].x, t[0].size, t[0].text, kTitleLeft, kTitleRight),
                    fitting_size(t[1].just, t[1].x, t[1].size, t[1].text, kTitleLeft, right)};
}

// The titles: the second title at the left and the date at the right, both
// small, and the first title centred between them on the same line where it
// fits there, a blank's width from each, at no less than the small size and
// the labels' size `labels`; else on a line of its own below them. A title
// too wide for its room is set smaller until it fits (the page's titles
// stand within 0.02 of its edges): never smaller than the labels' size (or
// its own size) where it is whole at that size, else as large as it is
// whole. No title reaches beyond the page.
std::array<PageTitle, 3> plan_titles(const MonplotInput& in, float hpage, float labels) {
  std::array<PageTitle, 3> t = own_titles(in, hpage);
  PageTitle& first = t[0];
  PageTitle& second = t[1];
  const PageTitle& date = t[2];
  const TitleSizes whole = whole_titles(in, hpage);
  const float least1 = std::min({kTitleSize, labels, whole.first});
  const auto box = [](const PageTitle& p) { return box_of(p.just, p.x, p.y, p.size, p.text); };
  const eps::TextBox bd = box(date);
  second.size = whole.second;
  const eps::TextBox b2 = box(second);
  if (flib::is_blank(first.text)) return t;
  first.size = whole.first;
  if (b2.empty() && bd.empty()) return t;
  const float left = b2.empty() ? kTitleLeft : b2.x1;
  const float right = bd.empty() ? kTitleRight : bd.x0;
  const float half = std::min(0.5f - left, right - 0.5f);
  const float s = half > 0.0f ? fitting_size(first.just, first.x, kTitleSize, first.text, 0.5f - half, 0.5f + half,
                                             kBlank)
                              : 0.0f;
  if (s >= kMonSmall && height_at_least(s, least1)) {
    first.size = s;
    return t;
  }
  // A line of its own, its top below the others' ink.
  const float below = std::min(b2.empty() ? first.y : b2.y0, bd.empty() ? first.y : bd.y0) - kClear;
  const eps::TextBox b1 = eps::text_box(first.just, first.size, first.text);
  first.y = below - (b1.empty() ? 0.0f : b1.y1);
  return t;
}

// One text of the page and its window (-1: a title).
struct Placed {
  eps::TextBox box;
  std::int32_t win = -1;
  char kind = 'T';  // 'v' value label, 't' time label, 'l' legend, 'T' title
};

// The baseline of a legend of window k that starts at x: just above the
// window; raised by what its letters reach below the baseline (parentheses,
// a g) where it runs on over another window of its row, so that it stays
// outside that window.
float legend_y(const MonFrame& fr, std::int32_t k, float x, float fs, std::string_view text) {
  const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
  const float top = w.y + fr.hpane;
  const float y = top + kLabelGap;
  const eps::TextBox b = box_of(-3, x, y, fs, text);
  if (b.empty() || b.y0 >= top + kClear) return y;
  const std::int32_t first = k / fr.ncol * fr.ncol, last = std::min(fr.nwin, first + fr.ncol);
  for (std::int32_t v = first; v < last; ++v) {
    const MonWindow& o = fr.win[static_cast<std::size_t>(v)];
    if (v != k && b.x1 > o.x - kClear && b.x0 < o.x + fr.wpane + kClear) return y + (top + kClear - b.y0);
  }
  return y;
}

// Every text of the page where the layout puts it.
void place_texts(const MonplotInput& in, const MonFrame& fr, const PageLabels& lab, std::span<const std::string> desc,
                 std::vector<Placed>& out) {
  out.clear();
  std::vector<eps::TextBox> time_boxes;
  for (const PageTitle& t : lab.titles)
    if (!flib::is_blank(t.text)) out.push_back({box_of(t.just, t.x, t.y, t.size, t.text), -1, 'T'});
  const float fs = label_size(fr.ncol);
  std::vector<ValueBox> rows;
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    value_boxes(in, fr, lab, k, fs, rows);
    const Labelled drawn = labelled_ticks(fr, lab, k, rows);
    for (const ValueBox& r : rows)
      if (drawn.drawn(r.tick)) out.push_back({r.box, k, 'v'});
    if (gets_time_labels(fr, lab, k)) {
      if (time_boxes.empty())  // the same texts under every window that has them
        for (const TimeLabel& t : lab.time) time_boxes.push_back(eps::text_box(4, fs, t.text));
      for (std::size_t i = 0; i < lab.time.size(); ++i)
        if (const auto xl = time_label_x(fr, lab, w, lab.time[i]))
          out.push_back({time_boxes[i].moved(eps::anchor_as_written(*xl), eps::anchor_as_written(w.y - kLabelGap)), k, 't'});
    }
    std::int32_t pos = 0;
    for (std::size_t j = 0; j < in.iwin.size(); ++j) {
      if (in.iwin[j] != k + 1) continue;
      const float x = w.x + static_cast<float>(pos) * fr.wpane / static_cast<float>(w.nvar);
      out.push_back({box_of(-3, x, legend_y(fr, k, x, fs, desc[j]), fs, desc[j]), k, 'l'});
      ++pos;
    }
  }
}

// What the texts of a layout still need (page units): room beyond the
// page's edges (or, for what lies under a title, below it), and wider gaps
// between the columns or rows where a text lies over another window. The
// first text that needs room is named.
struct Needs {
  Overhang edge;
  float hgap = 0.0f, vgap = 0.0f;
  std::string what;
  bool stuck = false;  // a need no margin or gap meets (titles over each other)
  bool any() const noexcept { return edge.any() || hgap > 0.0f || vgap > 0.0f; }
};
Needs needs(const MonFrame& fr, std::span<const Placed> texts, float hpage, float clear) {
  Needs n;
  const auto name = [&n](const Placed& p) {
    if (!n.what.empty()) return;
    if (p.win < 0) {
      n.what = "The titles do not";
      return;
    }
    const char* kind = p.kind == 'v' ? "value labels" : p.kind == 't' ? "time labels" : "legends";
    n.what = std::string("The ") + kind + " of window" + flib::I2CFMT(p.win + 1, 3) + " do not";
  };
  std::array<eps::TextBox, MONPLOT_MAXWIN> frames{};
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    frames[static_cast<std::size_t>(k)] = {w.x, w.y, w.x + fr.wpane, w.y + fr.hpane};
  }
  const auto frame_span = std::span<const eps::TextBox>(frames.data(), static_cast<std::size_t>(fr.nwin));
  const auto widened = [clear](const eps::TextBox& f) {
    return eps::TextBox{f.x0 - clear, f.y0 - clear, f.x1 + clear, f.y1 + clear};
  };
  // The gap that keeps box b of window k apart from box o of window v:
  // between the columns where the windows share a row, between the rows
  // where they share a column, else the one that needs less; false where
  // the boxes keep apart.
  const auto part = [&](const eps::TextBox& b, std::int32_t k, const eps::TextBox& o, std::int32_t v) {
    const eps::TextBox wide = widened(o);
    if (!overlap(b, wide)) return false;
    const auto col = [&fr](std::int32_t i) { return i % fr.ncol; };
    const auto row = [&fr](std::int32_t i) { return i / fr.ncol; };
    const float dx = std::min(b.x1 - wide.x0, wide.x1 - b.x0);
    const float dy = std::min(b.y1 - wide.y0, wide.y1 - b.y0);
    if (row(v) == row(k) || (col(v) != col(k) && dx <= dy)) {
      n.hgap = std::max(n.hgap, dx);
    } else {
      n.vgap = std::max(n.vgap, dy);
    }
    return true;
  };
  std::vector<const Placed*> titles;
  std::array<std::vector<const Placed*>, MONPLOT_MAXWIN> by_window;
  std::array<eps::TextBox, MONPLOT_MAXWIN> around{};  // the box around each window's texts
  for (const Placed& p : texts) {
    if (p.box.empty()) continue;
    if (p.win < 0) {
      titles.push_back(&p);
      continue;
    }
    const auto k = static_cast<std::size_t>(p.win);
    by_window[k].push_back(&p);
    eps::TextBox& a = around[k];
    a = a.empty() ? p.box
                  : eps::TextBox{std::min(a.x0, p.box.x0), std::min(a.y0, p.box.y0), std::max(a.x1, p.box.x1),
                                 std::max(a.y1, p.box.y1)};
  }
  // The other windows that a window's texts reach.
  std::array<std::vector<std::int32_t>, MONPLOT_MAXWIN> reached;
  for (std::size_t k = 0; k < frame_span.size(); ++k)
    for (std::size_t v = 0; v < frame_span.size(); ++v)
      if (v != k && overlap(around[k], widened(frame_span[v]))) reached[k].push_back(static_cast<std::int32_t>(v));
  for (const Placed& p : texts) {
    if (p.box.empty()) continue;
    const eps::TextBox& b = p.box;
    const Overhang before = n.edge;
    if (p.win >= 0) {
      n.edge.left = std::max(n.edge.left, -b.x0);
      n.edge.right = std::max(n.edge.right, b.x1 - 1.0f);
      n.edge.bottom = std::max(n.edge.bottom, -b.y0);
      n.edge.top = std::max(n.edge.top, b.y1 - hpage);
    } else if (b.x0 < 0.0f || b.x1 > 1.0f) {  // a title wider than the page at its least size
      name(p);
      n.stuck = true;
    }
    // Nothing under a title: what shares its x-range stays below it.
    for (const Placed* t : titles) {
      if (t == &p || !across(t->box, b)) continue;
      if (p.win < 0 && overlap(t->box, b)) {  // titles over each other: no margin helps
        name(p);
        n.stuck = true;
      }
      if (p.win >= 0) n.edge.top = std::max(n.edge.top, b.y1 - (t->box.y0 - clear));
    }
    if (n.edge.left > before.left || n.edge.right > before.right || n.edge.bottom > before.bottom ||
        n.edge.top > before.top)
      name(p);
    // Outside every other window (the titles: below).
    if (p.win < 0) continue;
    for (const std::int32_t v : reached[static_cast<std::size_t>(p.win)])
      if (part(b, p.win, frame_span[static_cast<std::size_t>(v)], v)) name(p);
  }
  // Apart from the texts of the other windows, compared where the boxes
  // around each window's texts meet. A legend longer than its room may run
  // on over the legends and the labels beside the next window of its row
  // (as the legends of a window lie over each other), and the time labels
  // of a crowded axis over those of the next window.
  std::vector<const Placed*> near_k, near_v;  // the texts of each window that reach the other's
  for (std::size_t k = 0; k < frame_span.size(); ++k)
    for (std::size_t v = k + 1; v < frame_span.size(); ++v) {
      if (!overlap(around[k], widened(around[v]))) continue;
      const bool same_row = k / static_cast<std::size_t>(fr.ncol) == v / static_cast<std::size_t>(fr.ncol);
      near_k.clear();
      near_v.clear();
      for (const Placed* p : by_window[k])
        if (overlap(p->box, widened(around[v]))) near_k.push_back(p);
      for (const Placed* q : by_window[v])
        if (overlap(q->box, widened(around[k]))) near_v.push_back(q);
      // Across x in order: each text meets those that begin before it ends.
      std::sort(near_v.begin(), near_v.end(), [](const Placed* a, const Placed* b) { return a->box.x0 < b->box.x0; });
      float widest = 0.0f;
      for (const Placed* q : near_v) widest = std::max(widest, q->box.x1 - q->box.x0);
      for (const Placed* p : near_k) {
        const float from = p->box.x0 - clear - widest;
        auto q = std::lower_bound(near_v.begin(), near_v.end(), from,
                                  [](const Placed* a, float x) { return a->box.x0 < x; });
        for (; q != near_v.end() && (*q)->box.x0 < p->box.x1 + clear; ++q)
          if (!(p->kind == 't' && (*q)->kind == 't') && !(same_row && (p->kind == 'l' || (*q)->kind == 'l')) &&
              part(p->box, p->win, (*q)->box, (*q)->win))
            name(*p);
      }
    }
  for (const eps::TextBox& f : frame_span)  // no window under a title
    for (const Placed* t : titles)
      if (across(t->box, f) && f.y1 > t->box.y0 - clear) {
        n.edge.top = std::max(n.edge.top, f.y1 - (t->box.y0 - clear));
        name(*t);
      }
  return n;
}

// ---- the layout ------------------------------------------------------------

// The room the search for a layout keeps between a text and what it must
// not touch: less than kClear, by which a legend raised over the next
// window of its row stands above that window's frame, give or take the
// rounding of its written anchor (three decimals).
constexpr float kRefitClear = 0.5f * kClear;

constexpr float kPaneAspect = 1.618f;           // pane width / pane height
constexpr float kHgap = 0.3f, kVgap = 0.18f;    // default gaps, in pane widths and heights
constexpr float kMostGap = 4.0f;                // between columns or rows, in panes
constexpr int kPasses = 12;                     // a grid that changes with the margins settles in few
constexpr float kSpare = 0.001f;                // beyond a need, so that rounding leaves no sliver
// A window is never set smaller than this share of its default pane, each
// way: a page whose texts need more keeps that size and says which texts
// do not fit.
constexpr float kLeastShare = 0.5f;

// The default page: GETPANES's margins and gaps.
PageSpec default_page(float hpage) noexcept {
  return PageSpec{.wpage = 1.0f, .hpage = hpage, .fleft = 0.06f, .fright = 0.03f, .ftop = 0.07f,
                  .fbottom = 0.03f, .aspect = kPaneAspect, .hgap = kHgap, .vgap = kVgap};
}

// One time unit spans nstep steps of the axis.
void set_time_scale(MonFrame& fr, const MonplotInput& in) noexcept {
  const float xscale =
      fr.wpane / static_cast<float>((static_cast<std::int64_t>(fr.end) - fr.start + 1) * in.nstep);
  fr.tscale = static_cast<float>(in.nstep) * xscale;
}

// The windows as GETPANES places them on the page.
PaneGrid place_panes(MonFrame& fr, const MonplotInput& in, const PageSpec& page) {
  PaneGrid grid;
  std::array<float, MONPLOT_MAXWIN> xp{}, yp{};
  GETPANES(1, fr.nwin, page, grid, xp, yp);
  fr.wpane = grid.wpane;
  fr.hpane = grid.hpane;
  fr.ncol = std::max(grid.ncol, 1);
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    w.x = xp[static_cast<std::size_t>(k)];
    w.y = page.hpage - yp[static_cast<std::size_t>(k)];
  }
  set_time_scale(fr, in);
  return grid;
}

// The layout that grows the default margins and gaps: first the margins by
// the labels' reach beyond the page, each side's until they fit, the
// windows keeping half the page each way (the layout of every page whose
// texts already keep apart); then by what still touches: room below the
// titles, gaps between the windows as wide as the labels that stand in
// them, and the margins up to a fifth of the page for the windows. What
// its texts still need, with nothing to spare.
Needs grow_margins(const MonplotInput& in, float hpage, std::span<const std::string> desc, MonFrame& fr,
                   const PageLabels& lab, std::vector<Placed>& texts) {
  PageSpec page = default_page(hpage);
  // The margins grow by the reach beyond the page, a little more so that
  // rounding does not leave a sliver, and together up to `most` of the page
  // each way; false where they cannot.
  const auto grow = [&](const Overhang& o, float most) {
    const float across = most - page.fleft - page.fright;
    const float down = most - page.ftop - page.fbottom;
    const float left = o.left > 0.0f ? o.left + kSpare : 0.0f, right = o.right > 0.0f ? o.right + kSpare : 0.0f;
    const float bottom = o.bottom > 0.0f ? (o.bottom + kSpare) / hpage : 0.0f;
    const float top = o.top > 0.0f ? (o.top + kSpare) / hpage : 0.0f;
    if ((left + right > 0.0f && across <= 0.0f) || (bottom + top > 0.0f && down <= 0.0f)) return false;
    const float fa = std::min(1.0f, across / std::max(left + right, 1e-30f));
    const float fd = std::min(1.0f, down / std::max(bottom + top, 1e-30f));
    page.fleft += fa * left;
    page.fright += fa * right;
    page.fbottom += fd * bottom;
    page.ftop += fd * top;
    return true;
  };
  bool first_stage = true;
  for (int pass = 0; pass < kPasses; ++pass) {
    place_panes(fr, in, page);
    if (first_stage) {
      constexpr int kFirstPasses = 6;
      if (const Overhang o = overhang(in, fr, lab, desc, hpage); o.any() && pass < kFirstPasses && grow(o, 0.5f))
        continue;
      first_stage = false;
    }
    place_texts(in, fr, lab, desc, texts);
    const Needs n = needs(fr, texts, hpage, kClear);
    const Overhang& o = n.edge;
    // The windows fill the usable area from its top left corner: what it
    // holds beyond them at the right and below (a grid limited by the other
    // side) is taken into the margin first, so that the margin's growth
    // moves the windows.
    float right = 0.0f, low = hpage;
    for (std::int32_t k = 0; k < fr.nwin; ++k) {
      right = std::max(right, fr.win[static_cast<std::size_t>(k)].x + fr.wpane);
      low = std::min(low, fr.win[static_cast<std::size_t>(k)].y);
    }
    if (o.right > 0.0f) page.fright = std::max(page.fright, 1.0f - right);
    if (o.bottom > 0.0f) page.fbottom = std::max(page.fbottom, low / hpage);
    bool grew = o.any() && grow(o, 0.8f);
    if (n.hgap > 0.0f && page.hgap < kMostGap) {
      page.hgap = std::min(kMostGap, page.hgap + (n.hgap + kSpare) / fr.wpane);
      grew = true;
    }
    if (n.vgap > 0.0f && page.vgap < kMostGap) {
      page.vgap = std::min(kMostGap, page.vgap + (n.vgap + kSpare) / fr.hpane);
      grew = true;
    }
    if (!grew) break;
  }
  place_panes(fr, in, page);
  place_texts(in, fr, lab, desc, texts);
  return needs(fr, texts, hpage, 0.0f);
}

// A layout of the windows: ncol columns and as many rows as the windows
// take, panes w wide (and w / kPaneAspect high), gx between the columns
// and gy between the rows, the grid's top left corner at (left, top)
// (page units).
struct Arrangement {
  std::int32_t ncol = 1;
  float w = 0.0f, gx = 0.0f, gy = 0.0f, left = 0.0f, top = 0.0f;
};

void place_grid(MonFrame& fr, const MonplotInput& in, const Arrangement& a) {
  fr.ncol = a.ncol;
  fr.wpane = a.w;
  fr.hpane = a.w / kPaneAspect;
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const auto col = static_cast<float>(k % a.ncol), row = static_cast<float>(k / a.ncol);
    MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    w.x = a.left + col * (a.w + a.gx);
    w.y = a.top - (row + 1.0f) * fr.hpane - row * a.gy;
  }
  set_time_scale(fr, in);
}

// The shift within the ranges lo..hi of each item at which the most items
// lie within their range (each range: the shifts at which that item lies
// on the page): of the best stretches, the point nearest to 0.
float best_shift(std::vector<std::pair<float, float>>& ranges) {
  std::vector<std::pair<float, int>> ends;
  for (const auto& [lo, hi] : ranges)
    if (lo <= hi) {
      ends.emplace_back(lo, -1);  // a stretch opens (sorted before a close at the same place)
      ends.emplace_back(hi, 1);
    }
  std::sort(ends.begin(), ends.end());
  int count = 0, best = -1;
  float shift = 0.0f;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    count -= ends[i].second;
    if (ends[i].second > 0 || i + 1 == ends.size()) continue;
    const float lo = ends[i].first, hi = ends[i + 1].first;  // a stretch of `count` items
    const float here = std::clamp(0.0f, lo, hi);
    if (count > best || (count == best && std::fabs(here) < std::fabs(shift))) {
      best = count;
      shift = here;
    }
  }
  return shift;
}

// The search for a layout where the margins' growth leaves texts over each
// other, beyond the page or windows smaller than their least size: for
// each grid of columns and rows, the widest panes (from the default pane's
// width down to its least share) at which gaps between the columns and
// rows keep every text apart and the whole, moved as one, lies within the
// page and below the titles, using the free room on every side. Where no
// grid fits at the least size, the default grid at that size, its gaps no
// wider than the page holds and the whole where the most texts are whole.
class Refit {
 public:
  Refit(const MonplotInput& in, float hpage, std::span<const std::string> desc, MonFrame& fr, const PageLabels& lab,
        std::vector<Placed>& texts, const PaneGrid& def)
      : in_(in), hpage_(hpage), desc_(desc), fr_(fr), lab_(lab), texts_(texts), def_(def) {}

  // The search over the grids of at least `fewest` columns. True where one
  // fits; else, with `fallback`, the default grid as said above (false
  // without: the layout is then undone by the caller's next one).
  bool run(std::int32_t fewest = 1, bool fallback = true) {
    const float least = kLeastShare * def_.wpane;
    const PageSpec page = default_page(hpage_);
    const float uw = (1.0f - page.fleft - page.fright), uh = (1.0f - page.ftop - page.fbottom) * hpage_;
    // The grids: each count of columns that a count of rows gives, the
    // default one first, then the nearer ones.
    std::vector<std::int32_t> grids;
    for (std::int32_t r = 1; r <= fr_.nwin; ++r) {
      const std::int32_t c = (fr_.nwin + r - 1) / r;
      if (std::find(grids.begin(), grids.end(), c) == grids.end()) grids.push_back(c);
    }
    const std::int32_t dc = std::max(def_.ncol, 1);
    std::stable_sort(grids.begin(), grids.end(),
                     [dc](std::int32_t a, std::int32_t b) { return std::abs(a - dc) < std::abs(b - dc); });
    Arrangement best;
    bool found = false;
    for (const std::int32_t c : grids) {
      if (c < fewest) continue;
      const std::int32_t rows = (fr_.nwin + c - 1) / c;
      const float most = std::min({def_.wpane, uw / span(c, kHgap),
                                   kPaneAspect * uh / span(rows, kVgap)});
      if (most < least || (found && most <= best.w)) continue;
      Arrangement lo{.ncol = c, .w = least};
      if (!settle(lo)) continue;
      Arrangement hi{.ncol = c, .w = most};
      if (settle(hi)) {
        lo = hi;
      } else {
        float top = most;
        constexpr int kSteps = 10;  // to a thousandth of the default pane
        for (int i = 0; i < kSteps; ++i) {
          Arrangement mid{.ncol = c, .w = 0.5f * (lo.w + top)};
          if (settle(mid)) {
            lo = mid;
          } else {
            top = mid.w;
          }
        }
      }
      if (!found || lo.w > best.w) best = lo;
      found = true;
    }
    if (!found) {
      if (!fallback) return false;
      best = Arrangement{.ncol = dc, .w = least};
      settle(best);
    }
    place_grid(fr_, in_, best);
    place_texts(in_, fr_, lab_, desc_, texts_);
    return found;
  }

 private:
  static float span(std::int32_t n, float gap) noexcept {
    return static_cast<float>(n) + static_cast<float>(n - 1) * gap;
  }

  void place(const Arrangement& a) {
    place_grid(fr_, in_, a);
    place_texts(in_, fr_, lab_, desc_, texts_);
  }

  // The windows' frames and their texts (not the titles), each as a box.
  template <class Each>
  void each_item(Each&& each) const {
    for (std::int32_t k = 0; k < fr_.nwin; ++k) {
      const MonWindow& w = fr_.win[static_cast<std::size_t>(k)];
      each(eps::TextBox{w.x, w.y, w.x + fr_.wpane, w.y + fr_.hpane});
    }
    for (const Placed& p : texts_)
      if (p.win >= 0 && !p.box.empty()) each(p.box);
  }

  // The shifts to the right at which each item lies within the page.
  std::vector<std::pair<float, float>> across_ranges() const {
    std::vector<std::pair<float, float>> r;
    each_item([&r](const eps::TextBox& b) { r.emplace_back(kSpare - b.x0, 1.0f - kSpare - b.x1); });
    return r;
  }
  // The shifts downwards at which each item lies within the page and (with
  // `titles`) below every title whose x-range it shares.
  std::vector<std::pair<float, float>> down_ranges(bool titles) const {
    std::vector<std::pair<float, float>> r;
    each_item([&](const eps::TextBox& b) {
      float top = hpage_ - kSpare;
      for (const PageTitle& t : lab_.titles) {
        const eps::TextBox tb = box_of(t.just, t.x, t.y, t.size, t.text);
        if (titles && across(tb, b)) top = std::min(top, tb.y0 - kClear);
      }
      r.emplace_back(b.y1 - top, b.y0 - kSpare);
    });
    return r;
  }
  static std::pair<float, float> common(const std::vector<std::pair<float, float>>& ranges) {
    std::pair<float, float> c{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (const auto& [lo, hi] : ranges) c = {std::max(c.first, lo), std::min(c.second, hi)};
    return c;
  }

  // Gaps for arrangement a (grid and pane width given) that keep every text
  // apart from the other windows and their texts, then the whole moved
  // within the page and below the titles. True when that holds with nothing
  // to spare; else a is the arrangement at which the most texts are whole
  // (the gaps no wider than the page holds, not narrower than the default).
  bool settle(Arrangement& a) {
    const float h = a.w / kPaneAspect;
    const float gx0 = kHgap * a.w, gy0 = kVgap * h;
    a.gx = gx0;
    a.gy = gy0;
    a.left = default_page(hpage_).fleft;
    a.top = hpage_ * (1.0f - default_page(hpage_).ftop);
    bool apart = false;
    for (int pass = 0; pass < kPasses; ++pass) {
      place(a);
      const Needs n = needs(fr_, texts_, hpage_, kRefitClear);
      apart = n.hgap <= 0.0f && n.vgap <= 0.0f;
      bool grew = false;
      if (n.hgap > 0.0f && a.gx < kMostGap * a.w) {
        a.gx = std::min(kMostGap * a.w, a.gx + n.hgap + kSpare);
        grew = true;
      }
      if (n.vgap > 0.0f && a.gy < kMostGap * h) {
        a.gy = std::min(kMostGap * h, a.gy + n.vgap + kSpare);
        grew = true;
      }
      if (!grew) break;
    }
    const std::int32_t rows = (fr_.nwin + a.ncol - 1) / a.ncol;
    // Across: gaps that make the whole wider than the page narrowed (texts
    // over the next window, but whole), then the shift nearest to none.
    place(a);
    std::vector<std::pair<float, float>> ranges = across_ranges();
    auto [lo, hi] = common(ranges);
    if (lo > hi && a.ncol > 1 && a.gx > gx0) {
      a.gx = std::max(gx0, a.gx - (lo - hi) / static_cast<float>(a.ncol - 1));
      apart = false;
      place(a);
      ranges = across_ranges();
      std::tie(lo, hi) = common(ranges);
    }
    const bool wide = lo <= hi;
    const float left = a.left, shift = wide ? std::clamp(0.0f, lo, hi) : best_shift(ranges);
    a.left = left + shift;
    // Down, the same, below the titles; where that cannot be, the most
    // texts within the page. Where the whole is not too wide, it may also
    // stand beside a title instead of below it.
    place(a);
    ranges = down_ranges(true);
    std::tie(lo, hi) = common(ranges);
    if (lo > hi && wide) {
      const auto [across_lo, across_hi] = common(across_ranges());  // from the shifted place
      float x0 = 1.0f, x1 = 0.0f;
      each_item([&](const eps::TextBox& b) {
        x0 = std::min(x0, b.x0);
        x1 = std::max(x1, b.x1);
      });
      std::vector<float> beside;
      for (const PageTitle& t : lab_.titles) {
        const eps::TextBox tb = box_of(t.just, t.x, t.y, t.size, t.text);
        if (tb.empty()) continue;
        for (const float d : {tb.x1 + kClear + kSpare - x0, tb.x0 - kClear - kSpare - x1})
          if (d >= across_lo && d <= across_hi) beside.push_back(d);
      }
      std::sort(beside.begin(), beside.end(), [](float p, float q) { return std::fabs(p) < std::fabs(q); });
      for (const float d : beside) {
        a.left = left + shift + d;
        place(a);
        ranges = down_ranges(true);
        std::tie(lo, hi) = common(ranges);
        if (lo <= hi) break;
      }
      if (lo > hi) {
        a.left = left + shift;
        place(a);
        ranges = down_ranges(true);
        std::tie(lo, hi) = common(ranges);
      }
    }
    if (lo > hi && rows > 1 && a.gy > gy0) {
      a.gy = std::max(gy0, a.gy - (lo - hi) / static_cast<float>(rows - 1));
      apart = false;
      place(a);
      ranges = down_ranges(true);
      std::tie(lo, hi) = common(ranges);
    }
    const bool high = lo <= hi;
    if (!high) ranges = down_ranges(false);
    a.top -= high ? std::clamp(0.0f, lo, hi) : best_shift(ranges);
    if (!(apart && wide && high)) return false;
    place(a);
    return !needs(fr_, texts_, hpage_, 0.0f).any();
  }

  const MonplotInput& in_;
  float hpage_;
  std::span<const std::string> desc_;
  MonFrame& fr_;
  const PageLabels& lab_;
  std::vector<Placed>& texts_;
  PaneGrid def_;
};

}  // namespace

// The window table and the layout; the message of a used window without a
// value range. The layout is that of the default margins unless a label
// would reach beyond the page there: the margin on that side then grows
// until the labels fit. Where that leaves texts over each other or beyond
// the page, or windows below their least size, the layout is searched
// anew (Refit); where none fits, the message names the texts.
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
  fr.points = eps::page_frame(1.0f, hpage, 1.0f).scale;
  lab = page_labels(in, fr);

  // The default panes, of which every window keeps its least share.
  const PaneGrid def = place_panes(fr, in, default_page(hpage));
  std::vector<Placed> texts;
  // The titles are never smaller than the value labels (or their own
  // size) where they are whole at that size; the labels' size is that of
  // the columns the layout takes, at first those of the default grid. The
  // grids open to the titles: those of at least `open` columns, whose
  // labels are no larger than each title is whole at (a title whole at the
  // labels of no grid is set as large as it is whole; 0: no title asks
  // for a grid).
  const TitleSizes whole = whole_titles(in, hpage);
  std::int32_t open = 0;
  for (const auto& [size, own] : {std::pair{whole.first, kTitleSize}, std::pair{whole.second, kMonSmall}})
    for (std::int32_t c = 1; c <= fr.nwin; ++c)
      if (height_at_least(size, std::min(own, label_size(c)))) {
        open = std::max(open, c);
        break;
      }
  const auto too_small = [&] {
    constexpr float kRounding = 1.0e-6f;
    return fr.wpane < kLeastShare * def.wpane * (1.0f - kRounding) ||
           fr.hpane < kLeastShare * def.hpane * (1.0f - kRounding);
  };
  Needs n;
  bool laid = false;
  if (open > std::max(def.ncol, 1)) {
    // Titles too long for the labels of the default grid: a grid of more
    // columns, whose labels are smaller, where one keeps every text whole
    // and apart.
    lab.titles = plan_titles(in, hpage, label_size(open));
    if (Refit(in, hpage, desc, fr, lab, texts, def).run(open, false)) {
      n = needs(fr, texts, hpage, 0.0f);
      laid = !n.any() && !n.stuck && !too_small();
    }
  }
  float least_title = label_size(std::max(def.ncol, 1));
  for (int round = 0; round < 2 && !laid; ++round) {
    lab.titles = plan_titles(in, hpage, least_title);
    n = grow_margins(in, hpage, desc, fr, lab, texts);
    if (n.any() || too_small()) {
      Refit refit(in, hpage, desc, fr, lab, texts, def);
      if (open <= 1 || !refit.run(open, false)) refit.run();
      n = needs(fr, texts, hpage, 0.0f);
    }
    const float labels = label_size(fr.ncol);
    const bool smaller = !height_at_least(lab.titles[0].size, std::min({kTitleSize, labels, whole.first})) ||
                         !height_at_least(lab.titles[1].size, std::min({kMonSmall, labels, whole.second}));
    if (!smaller || labels <= least_title) break;
    least_title = labels;  // the layout took fewer columns, whose labels are larger
  }
  // Texts that still touch what they must not, or lie beyond the page.
  if (n.any() || n.stuck)
    lab.unfit = "xMonplot: " + (n.what.empty() ? std::string("The labels do not") : n.what) + " fit on this page!";
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    w.yscale = fr.hpane / (w.ymax - w.ymin);
    if (w.nvar > 0 && !(std::isfinite(w.yscale) && w.yscale != 0.0f))
      return "xMonplot: No value range in window" + flib::I2CFMT(k + 1, 3) + "!";
  }
  return {};
}

float curve_label_step(const MonFrame& fr, std::int32_t count) {
  // The lowest label's ink (a digit's, and the white box) above the
  // window's lower edge; from the top, 0.003 down to the first label's top.
  const auto fits = [&](float s) {
    const float y = fr.hpane - 0.003f - static_cast<float>(std::max(count, 1) - 1) * 1.2f * s;
    return y + eps::text_box(-7, s, "0").y0 >= kClear;
  };
  float s = kMonSmall;
  while (s > 1e-4f && !fits(s)) s *= 0.98f;
  return s;
}

float curve_label_size(const MonFrame& fr, float step, std::string_view label) {
  const float room = fr.wpane - 0.003f - kClear;  // from the right edge, 0.003 in
  float s = step;
  while (s > 1e-4f && -eps::text_box(-7, s, label).x0 > room) s *= 0.98f;
  return s;
}

// Titles, then each window's grid, marker, zero line, frame, labels and
// legend.
void draw_page(eps::PlotState& ps, const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
               std::span<const std::string> desc) {
  for (const PageTitle& t : lab.titles) mon_text(ps, t.just, t.x, t.y, t.size, t.text);

  const float fs = label_size(fr.ncol);
  for (std::int32_t k = 0; k < fr.nwin; ++k) {
    const MonWindow& w = fr.win[static_cast<std::size_t>(k)];
    const float x = w.x, y = w.y, wp = fr.wpane, hp = fr.hpane;
    if (in.igrid < 255) {
      eps::PSGRAY(ps, in.igrid);
      eps::PSWIDTH(ps, 0.0f);
      // A line at each tick's time inside the window (the window's left
      // edge is the axis start), once where two lines fall on one place.
      float last = x;
      for (const float g : lab.grid) {
        const auto xv = static_cast<float>(fr.xpos(w, g));
        if (!(xv > last && xv < x + wp)) continue;
        eps::PSSEGMENT(ps, xv, y, xv, y + hp);
        last = xv;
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
      for (const TimeLabel& t : lab.time)
        if (const auto xl = time_label_x(fr, lab, w, t)) mon_text(ps, 4, *xl, y - kLabelGap, fs, t.text);
    }
    const std::int32_t k0 = first_value_tick(in, fr, lab, k);
    const Labelled drawn = labelled_ticks(in, fr, lab, k);
    for (const ValueLabel& v : lab.value[static_cast<std::size_t>(k)]) {
      if (v.tick < k0 || !drawn.drawn(v.tick)) continue;
      mon_text(ps, 8, x - kLabelGap, y + static_cast<float>(v.tick) * hp / static_cast<float>(w.ny), fs, v.text);
    }
    // Legend: the variables of this window in argument order, in the
    // colours of their curves.
    std::int32_t pos = 0;
    for (std::size_t j = 0; j < in.iwin.size(); ++j) {
      if (in.iwin[j] != k + 1) continue;
      eps::PSRGB(ps, in.coltab[static_cast<std::size_t>(pos)]);
      const float xl = x + static_cast<float>(pos) * wp / static_cast<float>(w.nvar);
      mon_text(ps, -3, xl, legend_y(fr, k, xl, fs, desc[j]), fs, desc[j]);
      ++pos;
    }
    eps::PSBLACK(ps);
  }
}


}  // namespace gorvunex
