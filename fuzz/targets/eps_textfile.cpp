// Fuzz target: text overlay files of the plotting library (PSTEXTFILE). The
// input is the overlay file; the plot it draws into must stay valid EPS, no
// unit or file descriptor may stay open, and a blank file name draws nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gorvunex/eps/eps.h"
#include "eps_common.h"
#include "flib/IOlib/units.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_eps_textfile_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace eps = gorvunex::eps;
  const std::string overlay = folder() + "/overlay.txt";
  const std::string plot = folder() + "/plot.eps";
  if (std::FILE* f = std::fopen(overlay.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    std::abort();
  }
  const int fds = epsfuzz::open_fds();
  const std::int32_t unit = flib::GETUNIT();
  eps::PlotState ps;
  ps.epsfile = plot;
  if (!eps::PSOPEN_N(ps, "fuzz", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f)) std::abort();
  const std::vector<std::string> cvar{"one", "$2", "(three)", "\\4", "", "x^2", "a_b c", "\t", "nine$1"};
  eps::PSTEXTFILE(ps, 20, overlay, cvar);
  if (!eps::PSCLOSE(ps, "none")) std::abort();
  if (flib::GETUNIT() != unit) std::abort();   // the overlay's unit was closed
  if (epsfuzz::open_fds() != fds) std::abort();  // and its descriptor
  epsfuzz::check_file(plot);
  return 0;
}
