#include "panes.h"

#include <algorithm>

namespace gorvunex {

std::int64_t pane_count(std::int32_t npane, const PaneGrid& given) noexcept {
  if (npane >= 1) return npane;
  if (given.ncol < 1 || given.nrow < 1) return 0;
  return static_cast<std::int64_t>(given.ncol) * static_cast<std::int64_t>(given.nrow);
}

namespace {

// Width of n panes and their n - 1 gaps, in pane widths (or heights).
float span_of(std::int32_t n, float gap) noexcept {
  const float fn = static_cast<float>(n);
  return fn + (fn - 1.0f) * gap;
}

struct Candidate {
  PaneGrid grid;
  float slack = 0.0f;
};

// The grid for npane >= 1 panes: rows are added while the width-limited
// panes still fit in height; at the first row count that does not fit, the
// height-limited panes of that count compete with the last fitting grid by
// the empty area each leaves.
PaneGrid search(std::int32_t npane, const PageSpec& pg, float uw, float uh) noexcept {
  Candidate cand;
  bool have = false;
  for (std::int32_t r = 1; r <= npane; ++r) {
    const std::int32_t c = npane / r + (npane % r != 0 ? 1 : 0);
    if (have && c == cand.grid.ncol) continue;  // same columns, fewer rows tried already
    const float pw = uw / span_of(c, pg.hgap);
    const float ph = pw / pg.aspect;
    const float slack = (uh - span_of(r, pg.vgap) * ph) * uw;
    if (slack < 0.0f) {
      const float ph2 = uh / span_of(r, pg.vgap);
      const float pw2 = pg.aspect * ph2;
      if (r == 1) return PaneGrid{c, 1, pw2, ph2};
      const float slack2 = (uw - span_of(c, pg.hgap) * pw2) * uh;
      if (cand.slack <= slack2) return cand.grid;
      return PaneGrid{c, r, pw2, ph2};
    }
    cand = Candidate{PaneGrid{c, r, pw, ph}, slack};
    have = true;
  }
  return cand.grid;
}

}  // namespace

void GETPANES(std::int32_t mode, std::int32_t npane, const PageSpec& pg, PaneGrid& grid,
              std::span<float> xpane, std::span<float> ypane) noexcept {
  const float uw = (1.0f - pg.fleft - pg.fright) * pg.wpage;
  const float uh = (1.0f - pg.ftop - pg.fbottom) * pg.hpage;
  if (npane >= 1) grid = search(npane, pg, uw, uh);
  if (mode == 2) {
    grid.wpane = uw / span_of(grid.ncol, pg.hgap);
    grid.hpane = uh / span_of(grid.nrow, pg.vgap);
  }
  if (grid.nrow < 1 || grid.ncol < 1) return;
  const std::size_t room = std::min(xpane.size(), ypane.size());
  const std::int64_t count = std::min<std::int64_t>(pane_count(npane, grid), static_cast<std::int64_t>(room));
  std::size_t p = 0;
  for (std::int32_t r = 1; r <= grid.nrow; ++r) {
    const float y = pg.ftop * pg.hpage + span_of(r, pg.vgap) * grid.hpane;
    for (std::int32_t c = 0; c < grid.ncol; ++c) {
      if (static_cast<std::int64_t>(p) >= count) return;
      xpane[p] = pg.fleft * pg.wpage + static_cast<float>(c) * (1.0f + pg.hgap) * grid.wpane;
      ypane[p] = y;
      ++p;
    }
  }
}

}  // namespace gorvunex
