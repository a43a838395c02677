// Box plots, ellipses, braces and line labels of the EPS plotting library.
#include "figures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "shapes.h"
#include "text.h"

namespace gorvunex::eps {

namespace {

// Converts the radians of std::atan2 to the degrees that rotate, arc and label angles use.
constexpr float kDegrees = 57.29578f;  // 180 / pi in single precision

// h * num / den, or the full h when the box has no width there.
float part_height(float h, float num, float den) noexcept { return den == 0.0f ? h : h * num / den; }

}  // namespace

// Each value k becomes a page position P(k) and an in-range flag In(k); each part is drawn only
// where its interval overlaps vmin..vmax, with its ends cut to xorg..xe, and these tests rely on
// the values being ascending.
void PSBOXPLOT(PlotState& ps, float xorg, float ymid, float xsc, std::span<const float, 7> qv, float wbox,
               const Rgb& rgbv, float size, float vmin, float vmax) {
  // 1-based as the values are named: q(1) .. q(7).
  const auto q = [&](int k) { return qv[static_cast<std::size_t>(k - 1)]; };
  if (q(1) > vmax || q(7) < vmin) return;
  const float h = 0.5f * wbox;
  const float xe = xorg + (vmax - vmin) * xsc;
  std::array<float, 8> p{};
  std::array<bool, 8> in{};
  for (int k = 1; k <= 7; ++k) {
    p[static_cast<std::size_t>(k)] = xorg + (q(k) - vmin) * xsc;
    in[static_cast<std::size_t>(k)] = vmin <= q(k) && q(k) <= vmax;
  }
  const auto P = [&](int k) { return p[static_cast<std::size_t>(k)]; };
  const auto In = [&](int k) { return in[static_cast<std::size_t>(k)]; };

  if (In(1)) PSSEGMENT(ps, P(1), ymid - size, P(1), ymid + size);
  if (q(1) < vmax && q(3) > vmin) {
    PSWIDTH(ps, 1.0f);
    PSSEGMENT(ps, std::max(xorg, P(1)), ymid, std::min(P(3), xe), ymid);
    PSWIDTH(ps, 0.0f);
  }
  if (In(2)) PSCIRCLE(ps, P(2), ymid, size, 1);
  if (q(3) < vmax && q(4) > vmin) {  // lower half of the box
    PSWIDTH(ps, 0.5f);
    PSRGB(ps, rgbv);
    // An out-of-range q4 cuts the right edge at xe with a proportionally smaller half-height: h =
    // 1, P3 = 0, P4 = 10, xe = 4 give hr = 0.4.
    const float xr = In(4) ? P(4) : xe;
    const float hr = In(4) ? h : part_height(h, xe - P(3), P(4) - P(3));
    if (In(3)) {
      const std::array<float, 3> xv{P(3), xr, xr}, yv{ymid, ymid + hr, ymid - hr};
      PSTRIANGLE(ps, xv, yv, 2);
    } else {
      // The left edge is cut at xorg, giving a trapezoid instead of a triangle: P3 = -2, xorg = 0,
      // P4 = 8 give hl = 0.2 h.
      const float hl = part_height(h, xorg - P(3), P(4) - P(3));
      const std::array<float, 4> xv{xorg, xorg, xr, xr}, yv{ymid - hl, ymid + hl, ymid + hr, ymid - hr};
      PSQUAD(ps, xv, yv, 2);
    }
    // Strokes and resets to a thin solid black line, so the fill colour and width 0.5 do not carry
    // into later parts.
    PSENDLINE(ps);
  }
  if (q(4) < vmax && q(5) > vmin) {  // upper half of the box
    PSWIDTH(ps, 0.5f);
    PSRGB(ps, rgbv);
    const float xl = In(4) ? P(4) : xorg;
    const float hl = In(4) ? h : part_height(h, xorg - P(5), P(4) - P(5));
    if (In(5)) {
      const std::array<float, 3> xv{P(5), xl, xl}, yv{ymid, ymid + hl, ymid - hl};
      PSTRIANGLE(ps, xv, yv, 2);
    } else {
      const float hr = part_height(h, xe - P(5), P(4) - P(5));
      const std::array<float, 4> xv{xe, xe, xl, xl}, yv{ymid - hr, ymid + hr, ymid + hl, ymid - hl};
      PSQUAD(ps, xv, yv, 2);
    }
    PSENDLINE(ps);
  }
  if (q(5) < vmax && q(6) > vmin) {
    PSWIDTH(ps, 1.0f);
    PSSEGMENT(ps, std::max(xorg, P(5)), ymid, std::min(P(6), xe), ymid);
    PSWIDTH(ps, 0.0f);
  }
  if (In(6)) PSCIRCLE(ps, P(6), ymid, size, 1);
  if (q(6) < vmax && q(7) > vmin) {
    PSWIDTH(ps, 1.0f);
    // Ended by PSENDLINE rather than PSWIDTH, so the dash pattern is cleared as well.
    PSDASH(ps, {2, 2, 2, 2});
    PSSEGMENT(ps, std::max(xorg, P(6)), ymid, std::min(P(7), xe), ymid);
    PSENDLINE(ps);
  }
  if (In(7)) PSSEGMENT(ps, P(7), ymid - size, P(7), ymid + size);
}

// Moves the origin to the page position of (x, y), turns it by angle and scales y by ratio, so the
// circle of the given radius becomes the ellipse; fill 0 or less gives CS, 1 gives CF and above 1
// gives CC, all between GS and GR.
void PSELLIPSE(PlotState& ps, float x, float y, float angle, float radius, float ratio, std::int32_t fill) {
  ps.begin().t("GS").f(ps.page_x(x), 8, 4).f(ps.page_y(y), 8, 4).t(" translate ").f(angle, 8, 3).t(" rotate");
  ps.emit();
  const char* op = fill <= 0 ? " CS" : (fill == 1 ? " CF" : " CC");
  ps.begin().t("1 ").f(ratio, 7, 4).t(" scale 0 0 ").f(radius, 7, 4).t(op).t(" GR");
  ps.emit();
}

void PSBRACE(PlotState& ps, float x1, float y1, float x2, float y2, float frac) {
  const float ax = ps.page_x(x1), ay = ps.page_y(y1);
  const float bx = ps.page_x(x2), by = ps.page_y(y2);
  const double dx = static_cast<double>(bx - ax), dy = static_cast<double>(by - ay);
  const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy) * static_cast<double>(frac));
  const float mx = (ax + bx) * 0.5f, my = (ay + by) * 0.5f;
  const float th = std::atan2(by - ay, bx - ax);
  const float c = r * std::cos(th), s = r * std::sin(th);
  const float g = th * kDegrees;
  // e = (c, s) along A -> B, n = (-s, c) to its left, both of length r.
  const float tx = mx - 2.0f * s, ty = my + 2.0f * c;  // the tip M + 2n
  // Worked case: A = (0, 0), B = (10, 0), frac = 0.1 give r = 1 and the tip (5, 2); the arcs turn
  // around (1, 0) from A to (1, 1), around (4, 2) from (4, 1) to the tip, around (6, 2) from the
  // tip to (6, 1) and around (9, 0) from (9, 1) to B, with straight lines joining them.
  ps.begin().f(ax, 8, 4).f(ay, 8, 4).t(" M").f(ax + c, 8, 4).f(ay + s, 8, 4).f(r, 8, 4).f(g + 180.0f, 9, 3).f(
      g + 90.0f, 9, 3).t(" arcn");
  ps.emit();
  ps.begin().f(tx - c, 8, 4).f(ty - s, 8, 4).f(r, 8, 4).f(g - 90.0f, 9, 3).f(g, 9, 3).t(" arc ");
  ps.emit();
  ps.begin().f(tx + c, 8, 4).f(ty + s, 8, 4).f(r, 8, 4).f(g - 180.0f, 9, 3).f(g - 90.0f, 9, 3).t(" arc ");
  ps.emit();
  ps.begin().f(bx - c, 8, 4).f(by - s, 8, 4).f(r, 8, 4).f(g + 90.0f, 9, 3).f(g, 9, 3).t(" arcn S");
  ps.emit();
}

// Folds directions 180 degrees apart onto one angle: 180 gives 0, -90 gives 90 and -135 gives 45.
float label_angle(float x1, float y1, float x2, float y2) noexcept {
  if (x1 == x2 && y1 == y2) return 0.0f;
  float a = std::atan2(y2 - y1, x2 - x1) * kDegrees;
  if (a <= -90.0f) a += 360.0f;
  if (a > 90.0f) a -= 180.0f;
  return a;
}

void PSLINELAB(PlotState& ps, std::int32_t fontno, std::int32_t nline, std::span<const std::int32_t> indv,
               std::span<const float> xl, std::span<const float> yl, std::int32_t iplace, std::int32_t nmin,
               float height, std::string_view labtext) {
  if (iplace < -1 || indv.empty()) return;
  const std::int64_t npoints = static_cast<std::int64_t>(std::min(xl.size(), yl.size()));
  // Line i reads indv[i - 1] and indv[i], so there are at most indv.size() - 1 lines.
  nline = static_cast<std::int32_t>(std::min<std::int64_t>(nline, static_cast<std::int64_t>(indv.size()) - 1));
  // Point j (1-based) of the vectors.
  const auto X = [&](std::int64_t j) { return xl[static_cast<std::size_t>(j - 1)]; };
  const auto Y = [&](std::int64_t j) { return yl[static_cast<std::size_t>(j - 1)]; };
  for (std::int32_t i = 1; i <= nline; ++i) {
    const std::int64_t base = indv[static_cast<std::size_t>(i - 1)];
    const std::int64_t last = indv[static_cast<std::size_t>(i)];
    const std::int64_t n = last - base;
    if (n < nmin || n < 2 || base < 0 || last > npoints) continue;
    if (iplace == -1) {
      // The flattest chord over three points whose ends differ in x and y.
      std::int64_t p1 = base + 1, p2 = base + 2, at = 0;
      float best = 180.0f;
      // A qj with the same x or y as p1 is skipped without moving the window; a line with no
      // usable chord keeps best = 180 and gets no label.
      for (std::int64_t qj = base + 3; qj <= last; ++qj) {
        if (X(qj) == X(p1) || Y(qj) == Y(p1)) continue;
        const float a = label_angle(X(p1), Y(p1), X(qj), Y(qj));
        if (std::fabs(a) < std::fabs(best)) {
          best = a;
          at = p2;
        }
        p1 = p2;
        p2 = qj;
      }
      if (best < 180.0f) PSTEXT(ps, -5, fontno, X(at), Y(at), best, height, labtext);
      continue;
    }
    std::int64_t i1 = 0, i2 = 0;
    if (iplace == 0) {
      // With n = 5 the chord runs from point 2 to point 3, and the label goes at point 3.
      i1 = n / 2;
      i2 = i1 + 1;
    } else {
      if (n < iplace) continue;
      i2 = iplace;
      // Point 1 has no predecessor, so its chord runs to point 2; label_angle gives either
      // direction the same angle.
      i1 = iplace == 1 ? 2 : iplace - 1;
    }
    const float a = label_angle(X(base + i1), Y(base + i1), X(base + i2), Y(base + i2));
    // Justification -5 centres the text on the point, and its minus sign adds the white box.
    PSTEXT(ps, -5, fontno, X(base + i2), Y(base + i2), a, height, labtext);
  }
}

}  // namespace gorvunex::eps
