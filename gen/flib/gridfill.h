// Regular two-dimensional grids with missing cells: one pass of gap filling
// from the valid neighbours (FILLGAPR in single, FILLGAPD in double
// precision) and one pass of smoothing of the valid cells (SMOOTHGD).
//
// Grid F(I1..I2, J1..J2) with the first index varying fastest: cell (i, j) at
// (i - I1) + (j - J1) * (I2 - I1 + 1). A cell is valid when its value is
// greater than XMISS (a value equal to XMISS is missing). The eight
// neighbours weigh 1 along the edges and d along the diagonals, d being
// 1/sqrt(2) to eight digits (not the correctly rounded double). Only cells
// valid before the pass take part, so the result does not depend on the
// visiting order. Reversed bounds, or a span smaller than the grid, change
// nothing; so does a failed allocation of the work storage.
#pragma once

#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Each missing cell with at least one valid neighbour becomes the weighted
// mean of its valid neighbours; the others keep their value. Repeated calls
// grow the filled area by one ring of cells per call.
void FILLGAPR(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<float> f,
              float xmiss) noexcept;
void FILLGAPD(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<double> f,
              double xmiss) noexcept;

// Each valid cell with a valid neighbour becomes W * itself + (1 - W) * the
// weighted mean of its valid neighbours, all taken from the grid before the
// pass. W >= 1 returns at once.
void SMOOTHGD(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<double> f, double w,
              double xmiss) noexcept;

FLIB_NS_END
