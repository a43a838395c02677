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
// names and its text.
struct TimeLabel {
  float t = 0.0f;
  std::string text;
};
// The value labels of a window: the tick (0 at the lower end) and the text.
struct ValueLabel {
  std::int32_t tick = 0;
  std::string text;
};
struct PageLabels {
  std::vector<TimeLabel> time;
  std::array<std::vector<ValueLabel>, MONPLOT_MAXWIN> value;
};

// The window table and the layout; the message of a used window without a
// value range. The layout is that of the default margins unless a label
// would reach beyond the page there: the margin on that side then grows
// until the labels fit (the windows keep at least half the page each way).
std::string build_frame(const MonplotInput& in, std::int32_t start, std::int32_t end, float hpage,
                        std::span<const std::string> desc, MonFrame& fr, PageLabels& lab);

// Titles, then each window's grid, marker, zero line, frame, labels and
// legend.
void draw_page(eps::PlotState& ps, const MonplotInput& in, const MonFrame& fr, const PageLabels& lab,
               float hpage, std::span<const std::string> desc);

}  // namespace gorvunex
