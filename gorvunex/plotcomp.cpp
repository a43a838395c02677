// The curves of a comparison file drawn into the windows of a monitoring
// plot.
#include <algorithm>
#include <cmath>
#include <limits>

#include "eps/shapes.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/geometry.h"
#include "flib/numread.h"
#include "flib/text.h"
#include "monfile.h"
#include "monplot.h"

namespace gorvunex {

namespace {

constexpr std::array<eps::Dash, MONPLOT_NCMP> kCompDash = {{
    {4, 2, 4, 2}, {3, 1, 3, 1}, {4, 1, 1, 1}, {6, 3, 6, 3}, {1, 1, 1, 1},
    {5, 1, 2, 1}, {2, 1, 1, 1}, {6, 1, 1, 1}, {0, 0, 0, 0},
}};

// The start of every column-header line of a monitoring file: with more
// than 99 columns the header goes on in further lines that begin with it
// again, and the labels after it take the next positions.
constexpr std::string_view kColumnHeader = MON_COLUMN_HEADER;

bool header_separator(char c) noexcept { return c == ' ' || c == ',' || c == '\t' || c == '\0'; }

// The header's words, whole; NULs inside a word join it, which then names
// no column (flib/lineends.h nul_run_inside).
std::vector<std::string_view> header_words(std::string_view header) {
  std::vector<std::string_view> words;
  std::size_t p = 0;
  while (p < header.size()) {
    while (p < header.size() && header_separator(header[p])) ++p;
    const std::size_t b = p;
    while (p < header.size()) {
      if (!header_separator(header[p])) {
        ++p;
        continue;
      }
      if (header[p] != '\0' || p == b) break;
      const std::size_t q = flib::nul_run_inside(header, p, header_separator);
      if (q == p) break;
      p = q;
    }
    if (p > b) words.push_back(header.substr(b, p - b));
  }
  return words;
}

// The word of a header of words that names a variable's column: the word
// equal to the whole name (the first such). A name that fills its 8
// characters may stand for a longer word cut to them, as a spreadsheet's
// header holds "Temperature" for the variable "Temperat": the one word
// that begins with the name is taken, and `note` says so; when several
// begin with it, none is taken and `note` says why. words.end() when no
// word is taken.
std::vector<std::string_view>::const_iterator word_of(const std::vector<std::string_view>& words,
                                                     std::string_view name, std::string& note) {
  const std::string_view whole = flib::trim_right(name);
  const auto it = std::find(words.begin(), words.end(), whole);
  if (it != words.end() || whole.size() < name.size()) return it;
  auto longer = words.end();
  std::size_t count = 0;
  for (auto w = words.begin(); w != words.end(); ++w)
    if (w->size() > whole.size() && w->starts_with(whole) && count++ == 0) longer = w;
  if (count == 1) {
    note = std::string(whole) + "  drawn from the column  " + std::string(*longer);
  } else if (count > 1) {
    note = std::string(whole) + "  not drawn: no column of that name, " + std::to_string(count) +
           " columns begin with it";
    longer = words.end();
  }
  return longer;
}

// One curve of the comparison file being collected: its points in page
// units, kept within the page box.
struct Collect {
  std::size_t item = 0;  // 0-based item of the value on a data line
  const CompVariable* var = nullptr;
  BlockSum sum{0};
  BoxedLine line{PageBox{}};
  std::vector<float> x, y;
};

}  // namespace

eps::Dash comparison_dash(std::int32_t m) noexcept {
  return kCompDash[static_cast<std::size_t>(std::clamp(m, 1, MONPLOT_NCMP) - 1)];
}

CompResult PLOTCOMP(eps::PlotState& ps, std::string_view file, std::span<const CompVariable> vars,
                    const MonFrame& frame, float width, const eps::Dash& dash, CurveWork& work) {
  CompResult res;
  flib::OpenError why = flib::OpenError::missing;
  flib::Unit unit = flib::Unit::open_read(file, &why);
  if (!unit) {
    res.why = why;
    return res;
  }

  // Leading comment lines; the last of them (or, without any, the first
  // line) names the columns, read whole. The header lines of a monitoring
  // file of many columns count as one line: the labels of each further
  // line follow those before it.
  // A column header as MONWRITE writes it (its labels of 13 characters on
  // every line of the run) names the columns by its labels: each name is
  // its whole 8-character field, so that a name holding blanks, commas or
  // nothing, or reading "time", finds its own column.
  std::string header;
  std::vector<std::string> labels;  // the names of such a header
  bool by_label = false;            // the run of column-header lines is one
  std::string_view line;
  bool have_data = false;
  bool first_line = true;
  bool columns = false;  // the comment line before was a column-header line
  while (unit.read_line(line)) {
    if (!line.empty() && line[0] == '!') {
      const bool more_columns = line.substr(0, kColumnHeader.size()) == kColumnHeader;
      if (columns && more_columns) {
        header += ' ';
        header += line.substr(kColumnHeader.size());
        by_label = by_label && mon_label_names(line, labels);
      } else {
        header.assign(line);
        labels.clear();
        by_label = more_columns && mon_label_names(line, labels);
      }
      columns = more_columns;
      first_line = false;
      continue;
    }
    if (first_line) header.assign(line);
    have_data = true;
    break;
  }
  if (!have_data) return res;  // closes the file

  // Words of a header: "!count" and "time" stand before the labels' names.
  constexpr std::size_t kLabelsAfter = 2;
  const std::vector<std::string_view> words = by_label ? std::vector<std::string_view>() : header_words(header);
  std::vector<Collect> curves;
  for (const CompVariable& v : vars) {
    std::size_t idx = 0;  // 1-based position of its name among the words
    if (by_label) {
      // The k-th label of the name, or the last there is.
      auto it = labels.end();
      std::size_t seen = 0;
      for (auto l = std::find(labels.begin(), labels.end(), v.name); l != labels.end() && seen <= v.occurrence;
           l = std::find(l + 1, labels.end(), v.name), ++seen)
        it = l;
      if (it == labels.end()) continue;
      idx = static_cast<std::size_t>(it - labels.begin()) + kLabelsAfter + 1;
    } else {
      std::string note;
      const auto it = word_of(words, v.name, note);
      if (res.note.empty()) res.note = std::move(note);
      if (it == words.end()) continue;
      idx = static_cast<std::size_t>(it - words.begin()) + 1;
    }
    Collect c;
    c.item = std::max<std::size_t>(idx, 3) - 1;
    c.var = &v;
    c.sum = BlockSum(frame.nblock);
    c.line = BoxedLine(frame.box);
    curves.push_back(std::move(c));
  }

  if (!curves.empty()) {
    std::size_t need = 0;
    for (const Collect& c : curves) need = std::max(need, c.item + 1);
    std::vector<float> items(need);
    // Items that are no number ("NaN" or "Infinity" as MONWRITE writes a
    // value that is not finite, asterisks of a value too wide for its field,
    // any other word): each stands for its own column only, and the reading
    // goes on after it. Their positions on the line.
    std::vector<std::size_t> bad;
    // The data lines: the line that ended the comments first, then the rest.
    bool more = true;
    while (more) {
      const std::size_t nb = line.find_first_not_of(" \t\r");
      if (nb != std::string_view::npos) {
        std::fill(items.begin(), items.end(), std::numeric_limits<float>::quiet_NaN());
        flib::ListReader rd(line);
        // Items read: all, or those before the end of the line or a "/".
        flib::NumResult r = rd.read(std::span<float>(items));
        std::size_t got = r.count;
        bad.clear();
        while (r.status == flib::NumStatus::bad) {
          bad.push_back(got++);  // its item stays NaN
          r = rd.read(std::span<float>(items).subspan(got));
          got += r.count;
        }
        const auto is_bad = [&bad](std::size_t i) { return std::binary_search(bad.begin(), bad.end(), i); };  // in order
        // Under a header of MONWRITE's labels a line holds the counter, the
        // time and one item per label; a line of another count (fields of a
        // caller's format that touch, a line cut short) cannot say which
        // value is whose.
        if (got < 2 || (!bad.empty() && is_bad(1)) ||
            (by_label && static_cast<std::size_t>(flib::NITEMS(line)) != labels.size() + kLabelsAfter)) {
          // No time, or no place for the values: none of them can be placed.
          res.passed_over += static_cast<std::int64_t>(curves.size());
        } else {
          const float t = items[1];
          for (Collect& c : curves) {
            if (!(frame.in_window(t) || std::isnan(t))) continue;
            if (c.item >= got) {
              ++res.passed_over;
              continue;
            }
            const float v = items[c.item];  // NaN for an item that is no number: it keeps its place in the blocks
            if (!bad.empty() && is_bad(c.item)) ++res.passed_over;
            const float s = c.sum.add(v);
            if (!std::isfinite(t) || !std::isfinite(v)) continue;
            const MonWindow& w = frame.win[static_cast<std::size_t>(c.var->window - 1)];
            c.line.add(frame.xpos(w, t), frame.ypos(w, c.var->cumul ? s : v), [&c](float px, float py) {
              c.x.push_back(px);
              c.y.push_back(py);
            });
          }
        }
      }
      more = unit.read_line(line);
    }
  }

  for (Collect& c : curves) {
    const MonWindow& w = frame.win[static_cast<std::size_t>(c.var->window - 1)];
    work.x.swap(c.x);
    work.y.swap(c.y);
    const std::size_t nk = work.thin();
    const float xm = w.x + 0.5f * frame.wpane;
    const float top = w.y + frame.hpane;
    const auto kx = std::span<const float>(work.kx.data(), nk);
    const auto ky = std::span<const float>(work.ky.data(), nk);
    const bool above = std::all_of(ky.begin(), ky.end(), [top](float yy) { return yy > top; });
    const bool below = std::all_of(ky.begin(), ky.end(), [&w](float yy) { return yy < w.y; });
    if (nk == 0 || above) {
      eps::PSSOLID(ps);
      eps::PSWIDTH(ps, 0.0f);
      eps::PSARROW(ps, xm, top - 0.2f * frame.hpane, xm, top, 0.05f * frame.hpane, 0.01f * frame.wpane, 0.0f, 0);
    } else if (below) {
      eps::PSSOLID(ps);
      eps::PSWIDTH(ps, 0.0f);
      eps::PSARROW(ps, xm, w.y + 0.2f * frame.hpane, xm, w.y, 0.05f * frame.hpane, 0.01f * frame.wpane, 0.0f, 0);
    } else {
      eps::PSDASH(ps, dash);
      draw_window_line(ps, frame, w, kx, ky, width);
    }
  }
  eps::PSENDLINE(ps);
  res.status = 0;
  return res;
}

std::size_t CurveWork::thin() {
  const std::size_t n0 = std::min(x.size(), y.size());
  kx.clear();
  ky.clear();
  if (n0 < 2 || n0 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  // Dense curves first: of a run of consecutive points within one column
  // MONPLOT_TOL / 10 wide, the first, the lowest, the highest and the last
  // stay (in their order). Every other point of the run lies within the
  // column width of the line through those: the line passes through the
  // run's lowest and highest points, all in the column. Runs of one or two
  // points stay whole: a curve with at most two points in any column is
  // thinned exactly as without this step. Without this step
  // dense curves (thousands of points on a millimetre) would spend the
  // thinning's work on points no page can show apart.
  constexpr float kColumn = MONPLOT_TOL / 10.0f;
  std::size_t n = 0;
  std::size_t b = 0;
  while (b < n0) {
    // The column [left, right) that holds x[b] (none for a NaN).
    constexpr auto width = static_cast<double>(kColumn);
    const double left = width * std::floor(static_cast<double>(x[b]) / width), right = left + width;
    std::size_t e = b + 1;
    std::size_t lo = b, hi = b;
    while (e < n0 && static_cast<double>(x[e]) >= left && static_cast<double>(x[e]) < right) {
      if (y[e] < y[lo]) lo = e;
      if (y[e] > y[hi]) hi = e;
      ++e;
    }
    std::array<std::size_t, 4> keep4 = {b, std::min(lo, hi), std::max(lo, hi), e - 1};
    std::size_t prev = n0;
    for (const std::size_t k : keep4) {
      if (k == prev) continue;
      x[n] = x[k];
      y[n] = y[k];
      ++n;
      prev = k;
    }
    b = e;
  }
  // Then the thinning, its work bounded by a multiple of n log n for every
  // shape of curve (the kept points are DOUPEU's unless the curve splits one
  // point at a time; every dropped point lies within its tolerance). Where
  // the step above dropped points, the thinning keeps the rest within the
  // tolerance less the column width: a dropped point lies within the column
  // width of the line through the points it left, and every point of that
  // line within the thinning's tolerance of the drawn line, so every point
  // of the curve stays within MONPLOT_TOL of what is drawn.
  const float tol = n < n0 ? MONPLOT_TOL - kColumn : MONPLOT_TOL;
  keep.resize(n);
  const std::int32_t npt =
      flib::thin_for_drawing(std::span<const float>(x.data(), n), std::span<const float>(y.data(), n), tol, keep)
          .npt;
  kx.reserve(static_cast<std::size_t>(npt));
  ky.reserve(static_cast<std::size_t>(npt));
  for (std::int32_t k = 0; k < npt; ++k) {
    const auto i = static_cast<std::size_t>(keep[static_cast<std::size_t>(k)] - 1);
    kx.push_back(x[i]);
    ky.push_back(y[i]);
  }
  return kx.size();
}

}  // namespace gorvunex
