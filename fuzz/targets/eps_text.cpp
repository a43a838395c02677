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

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_eps_text_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace eps = gorvunex::eps;
  if (size < 2) return 0;
  const std::int32_t just = static_cast<std::int8_t>(data[0]) % 12;
  const std::int32_t font = data[1] % 50;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string plot = folder() + "/text.eps";
  eps::PlotState ps;
  ps.epsfile = plot;
  if (!eps::PSOPEN_N(ps, "fuzz", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f)) std::abort();
  eps::PSTEXT(ps, just, font, 0.5f, 0.7f, static_cast<float>(data[0]), 0.02f, text);
  eps::PSLEGEND(ps, font, 0.1f, 1.0f, -0.02f, -1.0f, 1, text, "(f6.1)", {}, {}, {}, 0, 1, 1, 'o');
  if (!eps::PSCLOSE(ps, "none")) std::abort();
  epsfuzz::check_file(plot);
  // The markup pass never grows the text.
  std::string plain;
  std::vector<eps::TextSegment> segs;
  eps::split_markup(text, plain, segs);
  if (plain.size() > text.size()) std::abort();
  for (const eps::TextSegment& s : segs)
    if (s.begin > s.end || s.end > plain.size()) std::abort();
  return 0;
}
