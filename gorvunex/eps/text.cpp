// Fonts and text of the EPS plotting library.
#include "text.h"

#include <algorithm>

#include "flib/fixtext.h"

namespace gorvunex::eps {

namespace {

// Indexed as [family - 1][style]. Symbol has a single face, so its row repeats it in all four
// style columns.
constexpr std::string_view kFonts[4][4] = {
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
    {"Symbol", "Symbol", "Symbol", "Symbol"},
};

bool is_marker(char c) noexcept { return c == '^' || c == '_'; }

}  // namespace

std::string_view font_name(std::int32_t fontno) noexcept {
  const std::int32_t family = fontno / 10;
  const std::int32_t style = fontno % 10;
  // For example, 21 gives family 2 and style 1, so Helvetica-Bold. For 45 (style 5) or -5 (family
  // 0), the default entry kFonts[1][0] is used.
  if (family < 1 || family > 4 || style < 0 || style > 3) return kFonts[1][0];
  return kFonts[family - 1][style];
}

void PSFONT(PlotState& ps, std::int32_t fontno) {
  ps.begin().t("fA 0 /").t(font_name(fontno)).t(" put");
  ps.emit();
  ps.write("fA 0 get dup scandvec ReEncodeSmall");
  // Set so that PSTEXT selects its FONTNO only when no font has been chosen yet.
  ps.font_selected = true;
}

std::string PSESCAPE(std::string_view text) {
  const std::string_view span = flib::trim(text);
  if (span.empty()) return {};
  EpsLine line;
  // The number of leading spaces is the offset of the trimmed span within text. For example, "  ab
  // " gives two spaces and then the escaped "ab"; trailing blanks are dropped.
  line.t(std::string(static_cast<std::size_t>(span.data() - text.data()), ' ')).str(span);
  return std::string(line.view());
}

void split_markup(std::string_view text, std::string& plain, std::vector<TextSegment>& segments) {
  // One pass; plain is the text as the markers and the blanks that end
  // segments are taken out of it.
  plain.clear();
  segments.clear();
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // For example, "x\^2" gives plain "x^2" and no segment.
    if (is_marker(c) && !plain.empty() && plain.back() == '\\') {
      plain.back() = c;  // "\^": the marker is an ordinary character
    } else if (!open && is_marker(c)) {
      // The end is filled in when a blank or the end of the text closes the segment. A marker met
      // while a segment is open falls to the last branch and is kept as text.
      segments.push_back({plain.size(), plain.size(), c == '_'});
      open = true;
      // The character after the marker belongs to the segment as it is.
      if (++i < text.size()) plain.push_back(text[i]);
    } else if (open && c == ' ') {
      segments.back().end = plain.size();
      open = false;
    } else {
      plain.push_back(c);
    }
  }
  if (open) segments.back().end = plain.size();
}

void PSTEXT(PlotState& ps, std::int32_t just, std::int32_t fontno, float x, float y, float angle, float height,
            std::string_view text) {
  if (flib::is_blank(text)) return;
  if (!ps.font_selected) PSFONT(ps, fontno);
  // For example, just 3 gives v 0 and h 0, just 5 gives v 1 and h 1, and just 7 gives v 2 and h 2.
  if (just == 0 || just > 9 || just < -9) just = 3;
  const std::int32_t code = just < 0 ? -just : just;
  const std::int32_t v = 2 - (code - 1) % 3;
  const std::int32_t h = (code - 1) / 3;
  const float xp = ps.page_x(x);
  const float yp = ps.page_y(y);
  const float fs = height / 0.7f;

  ps.begin().f(fs, 7, 4).t(" SSF");
  ps.emit();

  // The buffers live in the state and are reused; split_markup clears them first.
  TextWork& w = ps.text_work;
  split_markup(flib::trim(text), w.plain, w.segments);
  const std::string_view plain = w.plain;

  EpsLine& line = ps.begin().t("(").str(plain).t(")").f(height, 6, 3).i(v, 2).i(h, 2);
  if (angle != 0.0f) line.f(angle, 9, 3);
  line.f(xp, 8, 3).f(yp, 8, 3);
  line.t(just > 0 ? (angle == 0.0f ? " W" : " WR") : (angle == 0.0f ? " WB" : " WRB"));
  ps.emit();

  if (w.segments.empty()) {
    ps.write("show GR S");
    return;
  }
  // With segments, the full string is popped and the text is shown piece by piece.
  ps.write("pop");
  const std::size_t first = w.segments.front().begin;
  if (first > 0) {
    ps.begin().t("(").str(plain.substr(0, first)).t(") show");
    ps.emit();
  }
  for (std::size_t k = 0; k < w.segments.size(); ++k) {
    const TextSegment& s = w.segments[k];
    ps.begin().f(0.8f * fs, 7, 4).t(" SSF");
    ps.emit();
    // For example, with fs 10 a segment is set at size 8 and moved up 4 (superscript) or down 2
    // (subscript). The second RM moves back by the same amount.
    const float d = s.sub ? -0.2f * fs : 0.4f * fs;
    ps.begin().t("0").f(d, 8, 3).t(" RM (").str(plain.substr(s.begin, s.end - s.begin)).t(") show 0").f(-d, 8, 3).t(
        " RM");
    ps.emit();
    const std::size_t next = k + 1 < w.segments.size() ? w.segments[k + 1].begin : plain.size();
    // The gap text is drawn at full size only when it is non-empty.
    if (next > s.end) {
      ps.begin().f(fs, 7, 4).t(" SSF");
      ps.emit();
      ps.begin().t("(").str(plain.substr(s.end, next - s.end)).t(") show");
      ps.emit();
    }
  }
  ps.write("GR S");
}

}  // namespace gorvunex::eps
