// Pane layout: a page divided into a grid of equally sized plot panes.
#pragma once

#include <cstdint>
#include <span>

namespace gorvunex {

// The grid: columns, rows and the size of one pane (caller's units).
struct PaneGrid {
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  float wpane = 0.0f;
  float hpane = 0.0f;
};

// Page and pane shape: page size, margins as fractions of the page width
// (left, right) and height (top, bottom), pane width / height, and the gaps
// between panes as fractions of the pane width and height.
struct PageSpec {
  float wpage = 1.0f, hpage = 1.0f;
  float fleft = 0.0f, fright = 0.0f, ftop = 0.0f, fbottom = 0.0f;
  float aspect = 1.0f;
  float hgap = 0.0f, vgap = 0.0f;
};

// Number of pane positions GETPANES writes: npane when npane >= 1, else
// ncol * nrow of the given grid (0 when either is below 1).
std::int64_t pane_count(std::int32_t npane, const PaneGrid& given) noexcept;

// GETPANES: for npane >= 1 chooses the grid (columns, rows, pane size) that
// leaves the least empty area, panes keeping the aspect ratio; for npane < 1
// the given grid stands. mode 2 stretches the panes to fill the usable area.
// Then writes the position of each pane, row by row from the top left:
// xpane its left edge from the left page edge, ypane the distance from the
// top page edge down to its lower edge. xpane and ypane hold at least
// pane_count(npane, grid) entries (positions beyond their size are not
// written). Pure arithmetic in 32-bit floats.
void GETPANES(std::int32_t mode, std::int32_t npane, const PageSpec& page, PaneGrid& grid,
              std::span<float> xpane, std::span<float> ypane) noexcept;

}  // namespace gorvunex
