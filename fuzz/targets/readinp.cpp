// READINP and READINPW (gorvunex exports): a soil model's keyword input file
// read into its parameter list and out into the model's inputs. The input
// holds two parts separated by a line "%%": part 0 is a control line (its
// first character picks the model: '0' QVZ, '1' GORVA, '2' GORVA2, other
// characters by their value modulo 3) followed by the input file; part 1 is
// a column file "s.dat" that the input's series keys may name.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "gorvunex.h"

namespace {

constexpr int32_t kIb = 1990;
constexpr int32_t kIe = 1999;
constexpr std::size_t kN = kIe - kIb + 1;

int32_t the_index(const char* name, int32_t len) { return len == 8 && name[0] == 'A' ? 1 : 2; }

// A series (or table) of the caller: elements 7.0, a guard zone before IB
// and one behind IE.
struct Series {
  static constexpr std::size_t kFront = 16;
  fuzz::Guarded<float> g;
  explicit Series(std::size_t n) : g(kFront + n, 7.0f) {
    for (std::size_t i = 0; i < kFront; ++i) g[i] = -3.5f;
  }
  float* p() { return g.data() + kFront; }
  void verify(const char* what) {
    g.verify(what);
    for (std::size_t i = 0; i < kFront; ++i) fuzz::check(g[i] == -3.5f, "write before IB of", what);
  }
  bool finite() const { return fuzz::all_finite(g.span()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  std::string_view input = parts[0];
  const std::string_view control = fuzz::first_line(input);
  static const char* const kModels[] = {"QVZ", "GORVA", "GORVA2"};
  const char* model = kModels[control.empty() ? 0 : static_cast<unsigned char>(control[0]) % 3];
  const std::string file = fuzz::scratch().write("in.txt", input);
  fuzz::scratch().write("s.dat", parts[1]);

  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  std::memcpy(par->PROG, model, std::strlen(model));
  std::memcpy(par->FILE, file.data(), std::min(file.size(), sizeof par->FILE));

  const int32_t nvar = 2, ib = kIb, ie = kIe;
  VARDESC vars[2];
  std::memset(vars, ' ', sizeof vars);
  std::memcpy(vars[0].NAME, "Aa", 2);
  std::memcpy(vars[1].NAME, "Bb", 2);
  fuzz::Guarded<char> site(128, '#'), msg(128, '#');
  int32_t iyrb = 0, iyre = 0, nstep = 0, addso4ss = 0, excmod = 0, rcoomod = 0;
  float thick = 1, bulkdens = 1, cec = 1, eca0 = 1, emg0 = 1, ek0 = 1, bsat0 = 1, expal = 1, cpool0 = 1,
        cnrat0 = 1, cnratmin = 1, cnratmax = 1, cnratseq = 1, fde = 1, parentca = 1, alox0 = 1, so4admax = 1,
        so4half = 1, po4admax = 1, po4half = 1, exph = 1, fni = 1;
  Series theta(kN), pco2fac(kN), lgkalox(kN), nimacc(kN), crcoo(kN), tempc(kN), percol(kN), alwe(kN), nfix(kN);
  Series weath(9 * kN), uptake(9 * kN), dep(9 * kN);
  fuzz::Guarded<float> lgkex(36), rcoopars(3), cmin(9), alapars(2);
  OUTVAR monfile, balfile;
  std::memset(&monfile, ' ', sizeof monfile);
  std::memset(&balfile, ' ', sizeof balfile);
  fuzz::Guarded<OUTVAR> obsrec(2, monfile);

  fuzz::FdWatch fds;
  READINP(&nvar, vars, the_index, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick,
          &bulkdens, theta.p(), pco2fac.p(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(), &expal,
          lgkalox.p(), nimacc.p(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde, &rcoomod,
          rcoopars.data(), crcoo.p(), tempc.p(), percol.p(), cmin.data(), weath.p(), uptake.p(), dep.p(),
          &monfile, obsrec.data(), &parentca, &alox0, &so4admax, &so4half, &po4admax, &po4half, &exph,
          alapars.data(), &fni, alwe.p(), nfix.p(), &balfile, msg.data());
  fds.verify();
  fuzz::check(fuzz::is_message_form(msg.data(), 128), "READINP message not NUL-ended, or a NUL before its end");
  fuzz::check(fuzz::is_blank_x_or_w(msg.data()), "READINP message neither blank, x nor W");
  msg.verify("the message");
  site.verify("the site text");
  fuzz::check(site[0] == '#' || fuzz::is_message_form(site.data(), 128),
              "site text not NUL-ended or holding a NUL before its end");
  for (Series* s : {&theta, &pco2fac, &lgkalox, &nimacc, &crcoo, &tempc, &percol, &alwe, &nfix, &weath,
                    &uptake, &dep})
    s->verify("a series or table");
  lgkex.verify("the exchange constants");
  rcoopars.verify("RCOOpars");
  cmin.verify("the minimum concentrations");
  alapars.verify("AlApars");
  obsrec.verify("the observation records");
  fuzz::check(par->N >= FILLIST_NO_MEMORY && par->N <= FILLIST_NKEY, "entry count outside -7..256");
  fuzz::check_list_texts(*par);
  for (const OUTVAR* r : {&monfile, &balfile, &obsrec[0], &obsrec[1]}) fuzz::check_record_texts(*r);

  // Nothing the reading could not place goes without a word: after a
  // reading that completed without an "x" message, a site text of the list
  // longer than the buffer was reported, and each variable's observation
  // key with a value wrote its record (both variables have a record).
  if (msg[0] != 'x') {
    const auto site_text = fuzz::list_value(*par, "SiteInfo");
    if (site_text && site_text->size() > 127) fuzz::check(msg[0] == 'W', "a site text cut without a word");
    for (std::size_t v = 0; v < 2; ++v) {
      const auto obs = fuzz::list_value(*par, v == 0 ? "Aaobs" : "Bbobs");
      if (obs && obs->find_first_not_of(std::string_view(" \t\0", 3)) != std::string_view::npos)
        fuzz::check(obsrec[v].OK == 0 || obsrec[v].OK == -1, "an observation key dropped without a word");
    }
  }

  // Every number that reads is a float: series factors, gap filling, the
  // growth uptake and the Al weathering must stay within the float range
  // (else an x message with that output as the caller left it), so every
  // series and table holds finite values after every call. Before that mend
  // inputs with huge numbers were passed over.
  const bool excused =
      fuzz::kTolerateOpenFaults && (fuzz::has_huge_number(parts[0]) || fuzz::has_huge_number(parts[1]));
  if (!excused) {
    for (Series* s : {&theta, &pco2fac, &lgkalox, &nimacc, &crcoo, &tempc, &percol, &alwe, &nfix, &weath,
                      &uptake, &dep})
      fuzz::check(s->finite(), "non-finite series value from finite input");
  }

  // The water-body keys of the same list, for the period READINP gave.
  if (msg[0] != 'x') {
    float areac = 1, areal = 1, depthl = 1, pco2facw = 1, expalw = 1, lgkaloxw = 1;
    int32_t orgmodw = 0;
    fuzz::Guarded<float> ret(9), orgparw(3), alaparw(2);
    Series mdocw(kN);
    fuzz::Guarded<char> wmsg(128, '#');
    READINPW(par.get(), &ib, &ie, &iyrb, &iyre, &nstep, &areac, &areal, &depthl, &pco2facw, &expalw,
             &lgkaloxw, ret.data(), &orgmodw, orgparw.data(), mdocw.p(), alaparw.data(), wmsg.data());
    fds.verify();
    fuzz::check(fuzz::is_message_form(wmsg.data(), 128), "READINPW message not NUL-ended, or a NUL before its end");
    wmsg.verify("the READINPW message");
    ret.verify("the retention");
    orgparw.verify("Orgparw");
    alaparw.verify("AlAparw");
    mdocw.verify("mDOCw");
    if (!excused) fuzz::check(mdocw.finite(), "non-finite mDOCw value from finite input");
    fuzz::check(par->N <= FILLIST_NKEY, "entry count above 256");
    fuzz::check_list_texts(*par);
  }
  return 0;
}
