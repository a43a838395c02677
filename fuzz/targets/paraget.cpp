// Keyword-value parameter files: PARAGET into a parameter list (with and
// without a list of allowed keywords), PARPREP0 into the two-record form, and
// the readers of that form on unit 1 (PARFOUND, PARCOPY, YESNO, MADEFILE) and
// PARSUSED. The input is the parameter file.
#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fillist.h"

namespace {

// A list whose entry n0 + 1 on is free, with marks that must stay.
void fresh(FILLIST& par, int32_t n0) {
  std::memset(&par, ' ', sizeof par);
  par.N = n0;
  for (int i = 0; i < 256; ++i) par.GOT[i] = par.DEF[i] = 77;
}

void check_list(const FILLIST& par, int32_t n0, const std::string& msg) {
  fuzz::check(par.N >= n0 && par.N <= 256, "PARAGET: entry count out of range");
  fuzz::check(msg.empty() || msg[0] == 'x', "PARAGET: status neither blank nor x");
  for (int i = 0; i < 256; ++i) fuzz::check(par.GOT[i] == 77 && par.DEF[i] == 77, "PARAGET: GOT or DEF touched");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("p.par", text);
  const fuzz::FdWatch fds;

  for (const int32_t n0 : {0, 250}) {
    fuzz::Guarded<FILLIST> par(1);
    fresh(par[0], n0);
    std::vector<std::string> any(1);
    const std::string msg = flib::PARAGET(file, "!", 0, {any, 16}, par[0]);
    par.verify("the FILLIST record");
    check_list(par[0], n0, msg);
  }
  {
    // Allowed keywords a and b in a fixed-length vector with a guard behind.
    fuzz::Guarded<char> dict(3 * 16, ' ');
    std::memcpy(dict.data(), "a", 1);
    std::memcpy(dict.data() + 16, "b", 1);
    fuzz::Guarded<FILLIST> par(1);
    fresh(par[0], 0);
    const std::string msg = flib::PARAGET(file, "#", 2, {dict.data(), 3, 16}, par[0]);
    dict.verify("DICT");
    par.verify("the FILLIST record");
    check_list(par[0], 0, msg);
  }

  // The two-record form and its readers.
  const std::string pairs = s.path("pairs.par");
  if (!flib::open_write(7, pairs)) fuzz::fail("cannot open the pairs file");
  std::vector<std::string> any(1);
  flib::PARPREP0(7, file, "!", 0, {any, 16});
  flib::close_unit(7);
  if (!flib::open_read(1, pairs)) {
    // A first key that starts with the bytes of a UTF-16 byte-order mark, or
    // keys and values whose NULs stand as in UTF-16 or UTF-32 text, make the
    // pairs file one that every reader refuses for its encoding.
    std::string written;
    {
      std::ifstream in(pairs, std::ios::binary);
      written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (flib::text_encoding(written) == flib::TextEncoding::bytes) fuzz::fail("cannot read the pairs file");
    fuzz::check(flib::GETUNIT() == 101, "a unit was left connected");
    fds.verify();
    return 0;
  }
  if (!flib::open_write(8, s.path("copy.txt"))) fuzz::fail("cannot open the copy file");
  std::string_view first;
  std::string key;
  if (flib::read_line(1, first)) key.assign(first.substr(0, 8));
  for (const std::string& k : {key, std::string("alpha"), std::string("TimeReso")}) {
    flib::PARFOUND(k);
    flib::PARCOPY(8, k);
    flib::YESNO(0, k);
    flib::YESNO(1, k);
    std::string msg;
    const int32_t n = flib::MADEFILE(k, s.path("made.txt"), 3, msg);
    fuzz::check(n >= 0, "MADEFILE: negative count");
    fuzz::check(msg.empty(), "MADEFILE: a write failed", msg);
  }
  flib::PARSUSED("fuzz", 8, "> ", file);
  flib::close_unit(8);
  flib::close_unit(1);
  fuzz::check(flib::GETUNIT() == 101, "a unit was left connected");
  fds.verify();
  s.remove("made.txt");
  return 0;
}
