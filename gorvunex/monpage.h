// The page of the monitoring plot before its data: the texts of the axis
// labels, the layout of the windows (margins that grow where labels would
// reach beyond the page), and the titles, grids, marker, zero lines,
// frames, labels and legends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "eps/state.h"
#include "monplot.h"

namespace gorvunex {

inline constexpr std::int32_t kMonFont = 20;  // Helvetica, for every text
inline constexpr float kMonSmall = 0.012f;    // the small text size

// One text in the plot's font, unrotated.
void mon_text(eps::PlotState& ps, std::int32_t just, float x, float y, float size, std::string_view t);

// The time labels, the same for every window that gets them: the time each
// text names and the text.
struct TimeLabel {
  float t = 0.0f;
  std::string text;
};
// The value labels of a window: the tick (0 at the lower end) and the text.
struct ValueLabel {
  std::int32_t tick = 0;
  std::string text;
};
// A title of the page: the first (centred), the second (left) or the date
// (right).
struct PageTitle {
  std::string text;
  std::int32_t just = 0;
  float x = 0.0f, y = 0.0f, size = 0.0f;
};
struct PageLabels {
  std::vector<TimeLabel> time;
  bool centred = false;     // every time label names a whole unit: each stands in its middle
  std::vector<float> grid;  // the times of the grid lines of ticks 1..NTICK, in order
  std::array<std::vector<ValueLabel>, MONPLOT_MAXWIN> value;
  std::array<PageTitle, 3> titles;
  std::string unfit;  // the message of texts no layout keeps whole and apart
};

// The window table and the layout; the message of a used window without a
// value range. The layout is that of the default margins unless a label
// would reach beyond the page there: the margins and gaps then grow until
// the texts fit. Where that leaves texts over each other or beyond the
// page, or windows smaller than half their default pane either way, a
// layout is searched anew (windows no smaller than that, moved within the
// page's free room on every side); where none fits, lab.unfit names the
// texts. A title is always whole on the page: no smaller than the value
// labels where some layout lets it stand whole at their size (grids of
// more columns, whose labels are smaller, tried as well), else as large as
// it is whole. The value labels of a window keep apart: where they would
// touch, only every k-th tick is labelled.
std::string build_frame(const MonplotInput& in, std::int32_t start, std::int32_t end, float hpage,
                        std::span<const std::string> desc, MonFrame& fr, PageLabels& lab);

// The value labels of the curves of a window stack down from its top right
// corner, 1.2 letter heights apart: the letter height (and step) at which
// `count` of them stay in the window, the small size where they fit.
float curve_label_step(const MonFrame& fr, std::int32_t count);
// The letter height of one of them: the step's, or smaller where the label
// would reach past the window's left edge.
float curve_label_size(const MonFrame& fr, float step, std::string_view label);

// Titles, then each window's grid, marker, zero line, frame, labels and
// legend.
void draw_page(eps::PlotState& ps, const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
               std::span<const std::string> desc);

}  // namespace gorvunex
