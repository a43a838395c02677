// Fuzz target: the text routine of the plotting library (PSTEXT) with its
// sub/superscript markup and string escapes. The first two bytes choose the
// placement code and the font; the rest is the text. Every line written must
// keep its strings closed and escaped, with no control byte and only plain
// numbers.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gorvunex/eps/eps.h"
#include "eps_common.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace eps = gorvunex::eps;
  if (size < 2) return 0;
  const std::int32_t just = static_cast<std::int8_t>(data[0]) % 12;
  const std::int32_t font = data[1] % 50;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string plot = fuzz::scratch().dir() + "/text.eps";
  eps::PlotState ps;
  ps.epsfile = plot;
  fuzz::check(eps::PSOPEN_N(ps, "fuzz", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f), "the plot cannot be opened");
  eps::PSTEXT(ps, just, font, 0.5f, 0.7f, static_cast<float>(data[0]), 0.02f, text);
  eps::PSLEGEND(ps, font, 0.1f, 1.0f, -0.02f, -1.0f, 1, text, "(f6.1)", {}, {}, {}, 0, 1, 1, 'o');
  fuzz::check(eps::PSCLOSE(ps, "none"), "the plot cannot be closed");
  epsfuzz::check_file(plot);
  // The markup pass never grows the text.
  std::string plain;
  std::vector<eps::TextSegment> segs;
  eps::split_markup(text, plain, segs);
  fuzz::check(plain.size() <= text.size(), "the markup pass grew the text");
  for (const eps::TextSegment& s : segs)
    fuzz::check(s.begin <= s.end && s.end <= plain.size(), "a segment outside the plain text");
  return 0;
}
