// Class legends and class-coloured segments of the EPS plotting library:
// values grouped into classes by ascending class limits, each class with its
// own colour.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "draw.h"
#include "state.h"

namespace gorvunex::eps {

// Legend of classes ICL1..ICL2 (1-based, clamped to 1..NCL) with its top-left
// corner at (x, y): a title ("\" separates two lines), then per class a
// coloured marker of the style and a label, in rows 1.5 |HEIGHT| apart and a
// new column where a row would fall below 0. HEIGHT < 0 paints a white
// background, IFRAME = 1 a frame; WIDTH < 0 computes their width.
// vlim[k] (k = 0..NCL-1) are the class limits (vlim[0] is not shown),
// cllab[i - 1] the label of class i ("\" alone: generated from the limits
// with the format FMT), rgba[i - 1] its colour. NCL is bounded by the sizes
// of the three vectors. Line styles ("s", "w", "d", "b", "f") draw a short
// segment as their symbol.
void PSLEGEND(PlotState& ps, std::int32_t fontno, float x, float y, float height, float width, std::int32_t iframe,
              std::string_view units, std::string_view fmt, std::span<const float> vlim,
              std::span<const std::string> cllab, std::span<const Rgb> rgba, std::int32_t ncl, std::int32_t icl1,
              std::int32_t icl2, char style);

// Straight segment from (x1, y1) with value f1 to (x2, y2) with value f2,
// drawn in pieces coloured by the class of the value: limits[k - 1] is the
// class limit FLIM(k) (ascending), rgba[k - 1] the colour of class k (class 1
// below the first limit, class NLIM + 1 from the last up; a value equal to a
// limit belongs to the class above). NLIM is bounded by the vectors' sizes.
void PSCLASSLINE(PlotState& ps, std::int32_t nlim, std::span<const Rgb> rgba, std::span<const float> limits,
                 float x1, float y1, float f1, float x2, float y2, float f2);

}  // namespace gorvunex::eps
