// Helvetica's metrics, and the boxes of the texts PSTEXT writes.
#include "metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "flib/fixtext.h"
#include "state.h"
#include "text.h"

namespace gorvunex::eps {

namespace {

// Helvetica re-encoded as the prolog does it (StandardEncoding with the
// accented letters of scandvec), by character code: the advance width and
// the ink box (left, bottom, right, top; all zero for a glyph without ink),
// in thousandths of the font size. A code the encoding leaves undefined
// advances by the width of .notdef and shows nothing.
struct Glyph {
  // Values are in thousandths of the font size and are scaled by fs / 1000 wherever they are used.
  std::int16_t w, llx, lly, urx, ury;
};
// Indexed only through font_code in glyph, never by the raw character.
constexpr std::array<Glyph, 256> kHelvetica = {{
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 0
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 4
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 8
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 12
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 16
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 20
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 24
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 28
    {278, 0, 0, 0, 0}, {278, 124, 0, 208, 729}, {355, 52, 464, 305, 709}, {556, 14, -20, 542, 697},  // 32
    {556, 40, -126, 525, 770}, {889, 29, -20, 859, 709}, {667, 52, -23, 637, 709}, {222, 65, 497, 158, 729},  // 36
    {333, 73, -212, 291, 729}, {333, 38, -212, 256, 729}, {389, 40, 441, 343, 729}, {584, 50, -10, 534, 474},  // 40
    {278, 87, -147, 192, 104}, {333, 46, 240, 284, 312}, {278, 87, 0, 191, 104}, {278, -8, -20, 284, 729},  // 44
    {556, 43, -23, 507, 723}, {556, 102, 0, 347, 723}, {556, 34, 1, 511, 723}, {556, 32, -23, 506, 723},  // 48
    {556, 28, 0, 520, 723}, {556, 35, -23, 513, 709}, {556, 43, -23, 513, 723}, {556, 46, 0, 520, 709},  // 52
    {556, 37, -23, 513, 723}, {556, 38, -23, 509, 723}, {278, 110, 0, 214, 524}, {278, 110, -147, 215, 524},  // 56
    {584, 45, -9, 534, 474}, {584, 50, 111, 534, 353}, {584, 50, -9, 539, 474}, {556, 77, 0, 509, 741},  // 60
    {1015, 34, -142, 951, 741}, {667, 17, 0, 653, 729}, {667, 79, 0, 623, 729}, {722, 48, -23, 677, 741},  // 64
    {722, 89, 0, 667, 729}, {667, 90, 0, 613, 729}, {611, 90, 0, 579, 729}, {778, 44, -23, 709, 741},  // 68
    {722, 83, 0, 644, 729}, {278, 100, 0, 194, 729}, {500, 17, -23, 426, 729}, {667, 79, 0, 658, 729},  // 72
    {556, 80, 0, 533, 729}, {833, 75, 0, 761, 729}, {722, 76, 0, 646, 729}, {778, 38, -23, 742, 741},  // 76
    {667, 91, 0, 617, 729}, {778, 38, -59, 742, 741}, {722, 93, 0, 679, 729}, {667, 48, -23, 621, 741},  // 80
    {611, 21, 0, 593, 729}, {722, 85, -23, 645, 729}, {667, 30, 0, 645, 729}, {944, 22, 0, 929, 729},  // 84
    {667, 22, 0, 649, 729}, {667, 13, 0, 661, 729}, {611, 28, 0, 583, 729}, {278, 64, -212, 250, 729},  // 88
    {278, -8, -20, 284, 729}, {278, 23, -212, 209, 729}, {469, 44, 329, 425, 709}, {556, -22, -176, 578, -126},  // 92
    {222, 65, 477, 158, 709}, {556, 42, -23, 535, 539}, {556, 54, -23, 523, 729}, {500, 31, -23, 477, 539},  // 96
    {556, 26, -23, 495, 729}, {556, 40, -23, 513, 539}, {278, 18, 0, 258, 732}, {556, 35, -218, 481, 539},  // 100
    {556, 70, 0, 486, 729}, {222, 66, 0, 150, 729}, {222, -18, -218, 153, 729}, {500, 58, 0, 502, 729},  // 104
    {222, 68, 0, 152, 729}, {833, 70, 0, 762, 539}, {556, 70, 0, 487, 539}, {556, 36, -23, 510, 539},  // 108
    {556, 54, -218, 523, 539}, {556, 26, -218, 495, 539}, {333, 69, 0, 321, 539}, {500, 34, -23, 459, 539},  // 112
    {278, 14, -23, 254, 668}, {556, 65, -23, 482, 524}, {500, 10, 0, 486, 524}, {722, 6, 0, 708, 524},  // 116
    {500, 17, 0, 473, 524}, {500, 20, -218, 478, 524}, {500, 31, 0, 457, 524}, {334, 43, -212, 276, 729},  // 120
    {260, 100, -212, 160, 729}, {334, 29, -212, 262, 729}, {584, 75, 268, 508, 438}, {278, 0, 0, 0, 0},  // 124
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 128
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 132
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 136
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 140
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 144
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 148
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 152
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 156
    {278, 0, 0, 0, 0}, {333, 121, -205, 205, 524}, {556, 52, -120, 510, 628}, {556, 26, -23, 535, 729},  // 160
    {278, -119, -20, 391, 709}, {556, 11, 0, 545, 709}, {556, 11, -212, 542, 738}, {556, 44, -213, 506, 729},  // 164
    {556, 67, 133, 489, 551}, {191, 48, 464, 142, 709}, {333, 48, 477, 299, 709}, {556, 98, 106, 455, 438},  // 168
    {333, 91, 106, 243, 438}, {333, 85, 106, 239, 438}, {500, 12, 0, 436, 732}, {500, 17, 0, 430, 732},  // 172
    {278, 0, 0, 0, 0}, {556, -5, 240, 561, 312}, {556, 38, -177, 513, 709}, {556, 38, -177, 513, 709},  // 176
    {278, 110, 227, 214, 331}, {278, 0, 0, 0, 0}, {537, 48, -177, 522, 729}, {350, 50, 220, 300, 470},  // 180
    {222, 64, -128, 158, 104}, {333, 47, -128, 300, 104}, {333, 49, 477, 302, 709}, {556, 98, 106, 451, 438},  // 184
    {1000, 115, 0, 885, 104}, {1000, 9, -22, 993, 738}, {278, 0, 0, 0, 0}, {611, 95, -217, 528, 524},  // 188
    {278, 0, 0, 0, 0}, {333, 22, 592, 231, 740}, {333, 92, 592, 301, 740}, {333, 20, 591, 307, 741},  // 192
    {333, 5, 613, 319, 717}, {333, 28, 631, 302, 701}, {333, 15, 597, 316, 732}, {333, 115, 612, 219, 716},  // 196
    {333, 30, 612, 296, 715}, {278, 0, 0, 0, 0}, {333, 79, 579, 255, 754}, {333, 39, -214, 287, 0},  // 200
    {278, 0, 0, 0, 0}, {333, -35, 590, 348, 740}, {333, 57, -205, 265, 0}, {333, 19, 591, 306, 741},  // 204
    {1000, -9, 240, 1001, 312}, {556, 42, -23, 535, 715}, {556, 36, -23, 510, 715}, {556, 42, -23, 535, 754},  // 208
    {556, 65, -23, 482, 715}, {556, 40, -23, 513, 740}, {556, 40, -23, 513, 740}, {556, 36, -23, 510, 741},  // 212
    {278, 0, 0, 0, 0}, {667, 17, 0, 653, 914}, {778, 38, -23, 742, 914}, {667, 17, 0, 653, 953},  // 216
    {722, 85, -23, 645, 914}, {667, 90, 0, 613, 939}, {667, 90, 0, 613, 939}, {778, 38, -23, 742, 940},  // 220
    {278, 0, 0, 0, 0}, {1000, 11, 0, 950, 729}, {278, 0, 0, 0, 0}, {370, 37, 303, 333, 742},  // 224
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {556, 65, -220, 544, 524}, {278, 0, 0, 0, 0},  // 228
    {556, 0, 0, 552, 729}, {778, 30, -23, 744, 755}, {1000, 43, -20, 959, 741}, {365, 40, 303, 324, 742},  // 232
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 236
    {278, 0, 0, 0, 0}, {889, 34, -23, 845, 539}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 240
    {278, 0, 0, 0, 0}, {278, 94, 0, 178, 524}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 244
    {222, 0, 0, 212, 729}, {611, 18, -30, 529, 539}, {944, 40, -23, 899, 539}, {611, 70, -20, 555, 729},  // 248
    {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0}, {278, 0, 0, 0, 0},  // 252
}};

// A number as a field of the text line shows it: rounded to d decimals.
double as_written(double v, int d) noexcept {
  // Rounds v to d decimals as a fixed field would show it: v = 1.23456 and d = 3 give 1.235, so
  // measured boxes follow the numbers actually written rather than the unrounded floats.
  const double p = std::pow(10.0, d);
  return std::round(v * p) / p;
}

// The cast to unsigned char keeps bytes above 127 as codes 128..255 before font_code maps them to
// a table slot.
const Glyph& glyph(char c) noexcept { return kHelvetica[font_code(static_cast<unsigned char>(c))]; }

// Advance width of a run of characters at font size 1.
double advance(std::string_view s) noexcept {
  // Sums the advance widths in thousandths and scales once at the end: two characters of width 556
  // give 1.112, which the caller then multiplies by the font size.
  double w = 0.0;
  for (const char c : s) w += glyph(c).w;
  return w / 1000.0;
}

// Grows `box` by the ink of a run drawn from pen position x on baseline y at
// font size fs; returns the pen position after it.
double ink(std::string_view s, double x, double y, double fs, bool& any, double box[4]) noexcept {
  // A glyph counts toward the box only when its ink box has both width and height; every glyph
  // still moves the pen by its advance.
  for (const char c : s) {
    const Glyph& g = glyph(c);
    if (g.llx != g.urx && g.lly != g.ury) {
      const double gx0 = x + fs * g.llx / 1000.0, gx1 = x + fs * g.urx / 1000.0;
      const double gy0 = y + fs * g.lly / 1000.0, gy1 = y + fs * g.ury / 1000.0;
      // The first inked glyph sets the box and later ones widen it, so a run without ink leaves
      // both box and any untouched.
      if (!any) {
        box[0] = gx0;
        box[1] = gy0;
        box[2] = gx1;
        box[3] = gy1;
        any = true;
      } else {
        box[0] = std::min(box[0], gx0);
        box[1] = std::min(box[1], gy0);
        box[2] = std::max(box[2], gx1);
        box[3] = std::max(box[3], gy1);
      }
    }
    x += fs * g.w / 1000.0;
  }
  return x;
}

}  // namespace

// Width of the plain text once markup is removed, at font size height / 0.7 rounded to 4 decimals
// as in text_box; every character is measured at full size, raised and lowered runs included.
float text_width(float height, std::string_view text) {
  std::string plain;
  std::vector<TextSegment> segments;
  split_markup(flib::trim(text), plain, segments);
  return static_cast<float>(advance(plain) * as_written(static_cast<double>(height / 0.7f), 4));
}

// Rounds an anchor coordinate to 3 decimals, the same rounding text_box applies to the letter
// height.
float anchor_as_written(float v) noexcept { return static_cast<float>(as_written(static_cast<double>(v), 3)); }

// Returns the ink box of the justified text relative to its anchor, ignoring any rotation; a
// negative JUST also includes the white box, and an empty TextBox means nothing would show.
TextBox text_box(std::int32_t just, float height, std::string_view text) {
  if (flib::is_blank(text)) return {};
  // Codes of 0, or beyond plus or minus 9, fall back to 3.
  if (just == 0 || just > 9 || just < -9) just = 3;
  const std::int32_t code = just < 0 ? -just : just;
  // v counts half letter heights downward and h counts half widths leftward: code 1 gives v 2, h 0
  // (top-left at the anchor), 3 gives 0, 0 (start of the baseline), 5 gives 1, 1 (centre) and 9
  // gives 0, 2 (end of the baseline).
  const std::int32_t v = 2 - (code - 1) % 3;
  const std::int32_t h = (code - 1) / 3;
  // fs is the font size height / 0.7 rounded to 4 decimals; hw is the letter height rounded to 3.
  const float fsf = height / 0.7f;
  const double fs = as_written(static_cast<double>(fsf), 4);
  const double hw = as_written(static_cast<double>(height), 3);

  // A text without markers is its own plain text (most labels: no copy).
  const std::string_view trimmed = flib::trim(text);
  std::string plain;
  std::vector<TextSegment> segments;
  std::string_view p = trimmed;
  // split_markup runs only for a text containing ^ or _; its segments then mark the runs of plain
  // that are drawn at the smaller size.
  if (trimmed.find_first_of("^_") != std::string_view::npos) {
    split_markup(trimmed, plain, segments);
    p = plain;
  }
  // Go: from the anchor back by half the width per column step, down by
  // half the letter height per row step.
  const double width = advance(p) * fs;
  const double x0 = -0.5 * h * width;
  const double y0 = -0.5 * v * hw;

  bool any = false;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  // Without segments, the whole text is a single run at size fs.
  if (segments.empty()) {
    ink(p, x0, y0, fs, any, box);
  } else {
    // Marked runs use 0.8 times the unrounded size, rounded again, and are shifted by -0.2 of that
    // size when sub is set and 0.4 otherwise; fsf = 10 gives size 8 and offsets of -2 or 4.
    const double fs2 = as_written(static_cast<double>(0.8f * fsf), 4);
    // The plain text before the first marked run is inked first, then after each run the plain
    // text up to the next run or the end, carrying the pen position forward so every character of
    // p is inked once.
    double x = ink(p.substr(0, segments.front().begin), x0, y0, fs, any, box);
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const TextSegment& s = segments[k];
      const double d = as_written(static_cast<double>(s.sub ? -0.2f * fsf : 0.4f * fsf), 3);
      x = ink(p.substr(s.begin, s.end - s.begin), x, y0 + d, fs2, any, box);
      const std::size_t next = k + 1 < segments.size() ? segments[k + 1].begin : p.size();
      if (next > s.end) x = ink(p.substr(s.end, next - s.end), x, y0, fs, any, box);
    }
  }
  // The white box spans the full-size advance width and one letter height up from the justified
  // baseline, and is merged with the ink; a text with zero advance gets no white box.
  if (just < 0 && width > 0.0) {  // the white box
    const double wb[4] = {x0, y0, x0 + width, y0 + hw};
    if (!any) {
      std::copy(wb, wb + 4, box);
      any = true;
    } else {
      box[0] = std::min(box[0], wb[0]);
      box[1] = std::min(box[1], wb[1]);
      box[2] = std::max(box[2], wb[2]);
      box[3] = std::max(box[3], wb[3]);
    }
  }
  // With no ink and no white box nothing would be seen, so the box is empty.
  if (!any) return {};
  return TextBox{static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                 static_cast<float>(box[3])};
}

}  // namespace gorvunex::eps
