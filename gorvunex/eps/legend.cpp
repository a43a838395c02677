// Class legends and class-coloured segments of the EPS plotting library.
#include "legend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes.h"
#include "text.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "flib/text.h"

namespace gorvunex::eps {

namespace {

// Maximum length, in characters, of each title line and of each explicit class label.
constexpr std::size_t kTitleLen = 32;

}  // namespace

void PSLEGEND(PlotState& ps, std::int32_t fontno, float x, float y, float height, float width, std::int32_t iframe,
              std::string_view units, std::string_view fmt, std::span<const float> vlim,
              std::span<const std::string> cllab, std::span<const Rgb> rgba, std::int32_t ncl, std::int32_t icl1,
              std::int32_t icl2, char style) {
  // A negative height only asks for the white background; all sizes use hh, with h being half of
  // it.
  const float hh = std::fabs(height);
  const float h = hh / 2.0f;

  // Title: the text before the first "\" and the text after it.
  std::string title1, title2;
  bool has_title = false, two_lines = false;
  if (!flib::is_blank(units)) {
    has_title = true;
    const std::size_t cut = units.find('\\');
    // min(cut, size) keeps the whole text when there is no backslash.
    title1 = std::string(units.substr(0, std::min(cut, units.size())).substr(0, kTitleLen));
    if (cut != std::string_view::npos) {
      two_lines = true;
      title2 = std::string(units.substr(cut + 1).substr(0, kTitleLen));
    }
  }

  const std::size_t room = std::min({vlim.size(), cllab.size(), rgba.size()});
  ncl = static_cast<std::int32_t>(std::min<std::int64_t>(ncl, static_cast<std::int64_t>(room)));
  // Without classes only the title is written, with justification -1 so that it gets a white box.
  if (ncl < 1) {
    if (has_title) {
      PSTEXT(ps, -1, fontno, x + 0.005f, y - h, 0.0f, hh, title1);
      if (two_lines) PSTEXT(ps, -1, fontno, x + 0.005f, y - 2.0f * hh, 0.0f, hh, title2);
    }
    return;
  }
  icl1 = std::clamp(icl1, 1, ncl);
  icl2 = std::clamp(icl2, 1, ncl);
  const auto idx = [](std::int32_t i) { return static_cast<std::size_t>(i); };

  // Class i lies between vaux[i - 1] and vaux[i].
  std::vector<float> vaux(idx(ncl) + 1);
  for (std::int32_t k = 0; k < ncl; ++k) vaux[idx(k)] = vlim[idx(k)];
  // The last class repeats its lower limit as its upper one, giving CLASSLAB a pair of bounds for
  // every class.
  vaux[idx(ncl)] = vlim[idx(ncl - 1)];

  // Label width in characters: the number field of generated labels, or 0.4
  // times the longest explicit label. It steps the columns.
  std::int32_t n = 0;
  if (flib::ISCHAR(cllab[0], '\\') != 0) {
    std::string txt;
    flib::CLASSLAB(1, 1, ncl, fmt, 1, vaux[0], vaux[1], txt, n);
  } else {
    std::size_t longest = 0;
    for (std::int32_t i = 0; i < ncl; ++i) longest = std::max(longest, flib::trim_blanks(cllab[idx(i)]).size());
    // For example, a longest label of 12 characters gives n = 5 and columns 13 hh apart.
    n = static_cast<std::int32_t>(std::lround(0.4f * static_cast<float>(longest)));
  }
  const float column_step = hh * static_cast<float>(2 * n + 3);
  const float w = width >= 0.0f ? width : 0.005f + hh + 0.01f + 0.7f * hh * static_cast<float>(2 * n + 3);

  // The height is 1.5 hh per row after the first, plus 1.5 hh + 0.005, plus 2 hh for a title and
  // 1.5 hh for its second line: 5 rows at hh = 0.3 without a title give 2.255.
  float d = 1.5f * hh * static_cast<float>(icl2 - icl1) + hh + 0.5f * hh + 0.005f;
  if (has_title) d += 2.0f * hh;
  if (two_lines) d += 1.5f * hh;

  // Painted first, so that the frame, markers and text lie on top of it.
  if (height < 0.0f) {
    PSWHITE(ps);
    PSBOX(ps, x, y - d, w, d, 1);
    PSBLACK(ps);
  }
  if (iframe == 1) PSBOX(ps, x, y - d, w, d, 0);
  if (has_title) {
    PSTEXT(ps, 1, fontno, x + 0.005f, y - h, 0.0f, hh, title1);
    if (two_lines) PSTEXT(ps, 1, fontno, x + 0.005f, y - 2.0f * hh, 0.0f, hh, title2);
  }

  float y0 = y - hh;
  if (has_title) y0 -= 2.0f * hh;
  if (two_lines) y0 -= 1.5f * hh;

  // Markers; the colour of the class, outlined in black.
  float xm = x + 0.005f + h, ym = y0;
  for (std::int32_t i = icl1; i <= icl2; ++i) {
    // A new column starts 3 hh below the top whatever the title; the label loop repeats the same
    // stepping, so each label stays beside its marker.
    if (ym < 0.0f) {
      xm += column_step;
      ym = y - 3.0f * hh;
    }
    PSRGB(ps, rgba[idx(i - 1)]);
    if (joins_points(style)) {
      PSSEGMENT(ps, xm - h, ym, xm + h, ym);
    } else {
      std::int32_t pen = 1;
      PSPOINT(ps, pen, xm, ym, style, ym - h, h, 3);
    }
    ym -= 1.5f * hh;
  }
  // Labels are written in black.
  PSBLACK(ps);

  // Labels, in the same columns as their markers.
  float xl = x + 0.005f + hh + 0.01f, yl = y0;
  std::string txt;
  for (std::int32_t i = icl1; i <= icl2; ++i) {
    if (yl < 0.0f) {
      xl += column_step;
      yl = y - 3.0f * hh;
    }
    const std::string& lab = cllab[idx(i - 1)];
    if (flib::ISCHAR(lab, '\\') != 0) {
      std::int32_t iw = 0;
      flib::CLASSLAB(i, 1, ncl, fmt, 1, vaux[idx(i - 1)], vaux[idx(i)], txt, iw);
    } else {
      txt.assign(lab, 0, std::min(lab.size(), kTitleLen));
    }
    // Justification -2 puts the left edge at xl, centres the text vertically on yl and adds a
    // white box.
    PSTEXT(ps, -2, fontno, xl, yl, 0.0f, hh, txt);
    yl -= 1.5f * hh;
  }
}

void PSCLASSLINE(PlotState& ps, std::int32_t nlim, std::span<const Rgb> rgba, std::span<const float> limits,
                 float x1, float y1, float f1, float x2, float y2, float f2) {
  if (rgba.empty()) return;
  // Class NLIM + 1 is coloured by rgba[NLIM], so NLIM must also stay below rgba.size().
  nlim = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(nlim, 0, static_cast<std::int64_t>(std::min(limits.size(), rgba.size() - 1))));
  float xa = x1, ya = y1, fa = f1, xb = x2, yb = y2, fb = f2;
  // Starting from the lower value guarantees k2 >= k1.
  if (f1 > f2) {
    std::swap(xa, xb);
    std::swap(ya, yb);
    std::swap(fa, fb);
  }
  const auto flim = [&](std::int32_t k) { return limits[static_cast<std::size_t>(k - 1)]; };
  // The class of fa is given by the first limit above it, with an equal value going up: limits 10,
  // 20 and fa = 10 give k1 = 2.
  std::int32_t k1 = 1;
  while (k1 <= nlim && !(fa < flim(k1))) ++k1;
  std::int32_t k2 = k1;
  while (k2 <= nlim && !(fb < flim(k2))) ++k2;
  float x0 = xa, y0 = ya;
  // Here fb exceeds fa, so the divisor is non-zero; values 5 at x = 0 and 25 at x = 20 with limits
  // 10, 20 split at x = 5 and x = 15 into classes 1, 2 and 3.
  if (k2 > k1) {  // the values differ: the limits between them are crossed
    const float dx = (xb - xa) / (fb - fa);
    const float dy = (yb - ya) / (fb - fa);
    for (std::int32_t k = k1; k < k2; ++k) {
      const float px = xa + dx * (flim(k) - fa);
      const float py = ya + dy * (flim(k) - fa);
      PSRGB(ps, rgba[static_cast<std::size_t>(k - 1)]);
      PSSEGMENT(ps, x0, y0, px, py);
      x0 = px;
      y0 = py;
    }
  }
  PSRGB(ps, rgba[static_cast<std::size_t>(k2 - 1)]);
  PSSEGMENT(ps, x0, y0, xb, yb);
}

}  // namespace gorvunex::eps
