// MONPLOT (gorvunex export) with a comparison file: the input is the file, a
// table in the monitoring file's layout ("!" comment lines, the last naming
// the columns, then counter, time and values). The plot draws three
// variables (NO3, SO4, CA) in two windows over the years 2000..2009; the
// comparison curves of the variables the header names are drawn into it.
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "gorvunex.h"

namespace {

void put(char* field, std::size_t len, std::string_view text) {
  std::memset(field, ' ', len);
  std::memcpy(field, text.data(), std::min(len, text.size()));
}

VARDESC var(const char* name, const char* desc, float lo, float hi) {
  VARDESC d;
  put(d.NAME, 8, name);
  put(d.DESC, 64, desc);
  d.YMIN = lo;
  d.YMAX = hi;
  d.NINT = 4;
  return d;
}

bool ends_with_eof(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last == "%%EOF";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string cmpfile = s.write("earlier.mon", text);
  const std::string epsfile = s.write("plot.eps", "");

  std::array<char, 128> eps{}, title1{}, title2{};
  std::memcpy(eps.data(), epsfile.data(), std::min<std::size_t>(epsfile.size(), 127));
  std::memcpy(title1.data(), "Fuzz", 4);
  const int32_t nvd = 3, n = 3, nset = 1, idate = 0, igrid = 200, nblock = 3, labmode = 0;
  const int32_t ib = 1, ie = 10, nskip = 0, nstep = 1, npt = 10;
  const std::array<int32_t, 3> ivar{2, 1, 3}, cumul{0, -1, 0}, iwin{1, 2, 2};
  const std::array<int32_t, 1> iset{1};
  const std::array<VARDESC, 3> vartab{var("SO4", "Sulphate", 0, 10), var("NO3", "Nitrate", 0, 4),
                                      var("CA", "Calcium", -5, 5)};
  PSAXIS taxis;
  std::memset(&taxis, 0, sizeof taxis);
  put(taxis.FMT, 8, "(i4)");
  taxis.NTICK = 9;
  taxis.LSTEP = 1;
  taxis.START = 2000.0f;
  taxis.END = 2009.0f;
  const float pageasp = 1.414f, tmark = 2004.0f, zerow = 0.5f;
  const std::array<float, 9> lwidth{1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<int32_t, 27> coltab{};
  std::vector<float> time(10), values(30);
  for (std::size_t k = 0; k < 10; ++k) {
    time[k] = 2000.0f + static_cast<float>(k);
    values[k] = static_cast<float>(k);
    values[10 + k] = 2.0f;
    values[20 + k] = 1.0f;
  }
  std::array<OUTVAR, 9> cmp{};
  cmp[0].OK = -1;
  put(cmp[0].FILE, OUTVAR_FILELEN, cmpfile);
  std::array<OUTVAR, 3> obs{};

  fuzz::Guarded<char> msg(BRISKO_TEXTLEN, '@');
  fuzz::FdWatch fds;
  MONPLOT(eps.data(), title1.data(), &nvd, &n, ivar.data(), &nset, iset.data(), cumul.data(), iwin.data(),
          vartab.data(), &taxis, &pageasp, title2.data(), &idate, lwidth.data(), coltab.data(), &igrid, &nblock,
          &labmode, &tmark, &zerow, &ib, &ie, nullptr, &nskip, &nstep, &npt, time.data(), values.data(),
          cmp.data(), obs.data(), msg.data());
  fds.verify();
  msg.verify("the message");
  fuzz::check(fuzz::is_message_form(msg.data(), BRISKO_TEXTLEN), "message not NUL-ended");
  fuzz::check(fuzz::is_blank_or_x(msg.data()), "message neither blank nor an x text");
  const std::string m(msg.data());
  fuzz::check(m.rfind("xMonplot", 0) != 0, "a check failed for a valid plot", m);
  // Whatever the comparison file holds, the EPS is finished.
  fuzz::check(ends_with_eof(epsfile), "EPS not finished");
  return 0;
}
