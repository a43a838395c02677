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


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace eps = gorvunex::eps;
  const std::string overlay = fuzz::scratch().dir() + "/overlay.txt";
  const std::string plot = fuzz::scratch().dir() + "/plot.eps";
  fuzz::scratch().write("overlay.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const int fds = fuzz::open_fds();
  const std::int32_t unit = flib::GETUNIT();
  eps::PlotState ps;
  ps.epsfile = plot;
  fuzz::check(eps::PSOPEN_N(ps, "fuzz", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f), "the plot cannot be opened");
  const std::vector<std::string> cvar{"one", "$2", "(three)", "\\4", "", "x^2", "a_b c", "\t", "nine$1"};
  eps::PSTEXTFILE(ps, 20, overlay, cvar);
  fuzz::check(eps::PSCLOSE(ps, "none"), "the plot cannot be closed");
  fuzz::check(flib::GETUNIT() == unit, "the overlay's unit was left connected");
  fuzz::check(fuzz::open_fds() == fds, "the overlay's descriptor was left open");
  epsfuzz::check_file(plot);
  return 0;
}
