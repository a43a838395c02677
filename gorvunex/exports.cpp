// C boundary of gorvunex: includes, then the exports in the order of
// gorvunex.h, each with its failure channel stated above it.
#include "gorvunex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "obsfile.h"
#include "chemistry.h"
#include "critload.h"
#include "ions.h"
#include "monfile.h"
#include "monplot.h"
#include "panes.h"
#include "obssource.h"
#include "readinp.h"
#include "valcrit.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Failure channel: par->N = -1 (any exception too). par is the caller's
// record (in/out); its FILE names the keyword file. Fills KEY, LINE, GOT,
// DEF, DIR and N; N = -1 when the file is missing or cannot be read. A null
// record is ignored.
BRISKO_API void FIL2LIST(FILLIST* par) {
  if (par == nullptr) return;
  try {
    flib::FIL2LIST(*par);
  } catch (...) {
    par->N = -1;
  }
}

// PREPOBS: rec, xmiss, first and last are read; n (one value), obs (room for
// 1000 rows of 3 floats) and msg (128 bytes) are the caller's outputs. The
// rows are read into a work table of 1000 rows and copied out, so obs is
// written only up to row n.
BRISKO_API void PREPOBS(const OUTVAR* rec, const float* xmiss, const int32_t* first,
                        const int32_t* last, int32_t* n, float* obs, char* msg) {
  if (msg == nullptr) return;
  if (rec == nullptr || xmiss == nullptr || first == nullptr || last == nullptr || n == nullptr ||
      obs == nullptr) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xPREPOBS: argument missing");
    return;
  }
  try {
    static std::array<OBSPOINT, PREPOBS_MAXOBS> rows;
    int32_t nrows = -1;
    const std::string m = gorvunex::read_obs(*rec, *xmiss, *first, *last, rows, nrows);
    if (nrows >= 0) {
      std::memcpy(obs, rows.data(), static_cast<std::size_t>(nrows) * sizeof(OBSPOINT));
      *n = nrows;
    }
    flib::set_message(msg, GORVUNEX_MSGLEN, m);
  } catch (...) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xPREPOBS: out of memory");
  }
}

// GETOBS: mdx, par, name (namelen bytes, by value) and k (optional) are read;
// obsrec is the caller's record array, of which record j is written. Null
// arguments or a negative length write nothing.
BRISKO_API void GETOBS(MDXFN mdx, const FILLIST* par, const char* name, int32_t namelen,
                       OUTVAR* obsrec, const int32_t* k) {
  if (mdx == nullptr || par == nullptr || name == nullptr || namelen < 0 || obsrec == nullptr) return;
  try {
    gorvunex::GETOBS(mdx, *par, std::string_view(name, static_cast<std::size_t>(namelen)), obsrec,
                     k != nullptr ? std::optional<int32_t>(*k) : std::nullopt);
  } catch (...) {
    // No message channel; nothing was written (the value is parsed first).
  }
}

// MONWRITE: every argument is read; the file named in rec is the only
// output. Null arguments write nothing; failures go to standard error.
BRISKO_API void MONWRITE(const OUTVAR* rec, const char* site, const VARDESC* vartab,
                         const int32_t* n, const int32_t* ivar, const int32_t* ib, const int32_t* ie,
                         const int32_t* first, const int32_t* last, const int32_t* nt,
                         const float* time, const float* data) {
  if (rec == nullptr || site == nullptr || vartab == nullptr || n == nullptr || ivar == nullptr ||
      ib == nullptr || ie == nullptr || first == nullptr || last == nullptr || nt == nullptr ||
      time == nullptr || data == nullptr || *n <= 0) {
    return;
  }
  try {
    const std::size_t ntime = *nt > 0 ? static_cast<std::size_t>(*nt) : 0;
    gorvunex::MONWRITE(*rec, flib::field_text(site, 128), vartab,
                       std::span<const int32_t>(ivar, static_cast<std::size_t>(*n)), *ib, *ie, *first,
                       *last, std::span<const float>(time, ntime), data);
  } catch (...) {
    std::fputs("MONWRITE: out of memory; no file written\n", stderr);
  }
}

// GETPANES: no failure channel; the C++ routine is noexcept. mode, npane,
// the page and pane shape are read; ncol, nrow, wpane and hpane are read
// when npane < 1 and written; xpane and ypane receive one position per pane
// (npane, or ncol * nrow when npane < 1). Null arguments write nothing.
static_assert(noexcept(gorvunex::GETPANES(0, 0, std::declval<const gorvunex::PageSpec&>(),
                                          std::declval<gorvunex::PaneGrid&>(), {}, {})));
BRISKO_API void GETPANES(const int32_t* mode, const int32_t* npane, const float* wpage,
                         const float* hpage, const float* fleft, const float* fright,
                         const float* ftop, const float* fbottom, const float* aspect,
                         const float* hgap, const float* vgap, int32_t* ncol, int32_t* nrow,
                         float* xpane, float* ypane, float* wpane, float* hpane) {
  if (mode == nullptr || npane == nullptr || wpage == nullptr || hpage == nullptr || fleft == nullptr ||
      fright == nullptr || ftop == nullptr || fbottom == nullptr || aspect == nullptr || hgap == nullptr ||
      vgap == nullptr || ncol == nullptr || nrow == nullptr || xpane == nullptr || ypane == nullptr ||
      wpane == nullptr || hpane == nullptr)
    return;
  const gorvunex::PageSpec page{.wpage = *wpage, .hpage = *hpage, .fleft = *fleft, .fright = *fright,
                                .ftop = *ftop, .fbottom = *fbottom, .aspect = *aspect, .hgap = *hgap,
                                .vgap = *vgap};
  gorvunex::PaneGrid grid{.ncol = *ncol, .nrow = *nrow, .wpane = *wpane, .hpane = *hpane};
  const auto count = static_cast<std::size_t>(gorvunex::pane_count(*npane, grid));
  gorvunex::GETPANES(*mode, *npane, page, grid, std::span<float>(xpane, count),
                     std::span<float>(ypane, count));
  *ncol = grid.ncol;
  *nrow = grid.nrow;
  *wpane = grid.wpane;
  *hpane = grid.hpane;
}

// MONPLOT: msg (128 bytes) is the failure channel; any exception becomes
// an "xMonplot" message. Every other argument is read (unused24 not at all);
// the arrays are taken with the extents the header gives. A null argument
// other than unused24 is reported.
BRISKO_API void MONPLOT(const char* epsname, const char* title1, const int32_t* nvd, const int32_t* n,
                        const int32_t* ivar, const int32_t* nset, const int32_t* iset, const int32_t* cumul,
                        const int32_t* iwin, const VARDESC* vartab, const PSAXIS* taxis,
                        const float* pageasp, const char* title2, const int32_t* idate, const float* lwidth,
                        const int32_t* coltab, const int32_t* igrid, const int32_t* nblock,
                        const int32_t* labmode, const float* tmark, const float* zerow, const int32_t* ib,
                        const int32_t* ie, const void* /*unused24*/, const int32_t* nskip,
                        const int32_t* nstep, const int32_t* npt, const float* time, const float* data,
                        const OUTVAR* cmpsrc, const OUTVAR* obssrc, char* msg) {
  if (msg == nullptr) return;
  if (epsname == nullptr || title1 == nullptr || nvd == nullptr || n == nullptr || ivar == nullptr ||
      nset == nullptr || iset == nullptr || cumul == nullptr || iwin == nullptr || vartab == nullptr ||
      taxis == nullptr || pageasp == nullptr || title2 == nullptr || idate == nullptr || lwidth == nullptr ||
      coltab == nullptr || igrid == nullptr || nblock == nullptr || labmode == nullptr || tmark == nullptr ||
      zerow == nullptr || ib == nullptr || ie == nullptr || nskip == nullptr || nstep == nullptr ||
      npt == nullptr || time == nullptr || data == nullptr || cmpsrc == nullptr || obssrc == nullptr) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xMonplot: argument missing");
    return;
  }
  try {
    const auto count = [](int32_t v) { return v > 0 ? static_cast<std::size_t>(v) : std::size_t{0}; };
    const std::size_t nv = count(*n);
    const std::size_t ns = count(*nset);
    int32_t maxset = 0;
    for (std::size_t s = 0; s < ns; ++s) maxset = std::max(maxset, iset[s]);
    const std::size_t columns = count(maxset) * count(*nvd);
    const std::int64_t rows = static_cast<std::int64_t>(*ie) - *ib + 1;
    const std::size_t nrows = rows > 0 ? static_cast<std::size_t>(rows) : 0;
    gorvunex::MonplotInput in{
        .epsname = flib::field_text(epsname, GORVUNEX_MSGLEN),
        .title1 = flib::field_text(title1, GORVUNEX_MSGLEN),
        .title2 = flib::field_text(title2, GORVUNEX_MSGLEN),
        .nvd = *nvd,
        .ivar = std::span<const int32_t>(ivar, nv),
        .iset = std::span<const int32_t>(iset, ns),
        .cumul = std::span<const int32_t>(cumul, nv),
        .iwin = std::span<const int32_t>(iwin, nv),
        .vartab = std::span<const VARDESC>(vartab, count(*nvd)),
        .taxis = gorvunex::time_axis(*taxis),
        .pageasp = *pageasp,
        .date = *idate == 1,
        .igrid = *igrid,
        .nblock = *nblock,
        .labmode = *labmode,
        .tmark = *tmark,
        .zerow = *zerow,
        .ib = *ib,
        .ie = *ie,
        .nskip = *nskip,
        .nstep = *nstep,
        .time = std::span<const float>(time, count(*npt)),
        .data = std::span<const float>(data, nrows * columns),
        .cmpsrc = std::span<const OUTVAR>(cmpsrc, gorvunex::MONPLOT_NCMP),
        .obssrc = std::span<const OUTVAR>(obssrc, columns),
    };
    std::copy_n(lwidth, 9, in.lwidth.begin());
    for (std::size_t c = 0; c < 9; ++c) in.coltab[c] = {coltab[3 * c], coltab[3 * c + 1], coltab[3 * c + 2]};
    flib::set_message(msg, GORVUNEX_MSGLEN, gorvunex::MONPLOT(in));
  } catch (...) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xMonplot: out of memory");
  }
}

// FKHCO3, FKCO3, FKOH, FKCACO3, FLGKALOX: t (and lgk) are read; the result is
// returned (NaN for a null argument). noexcept computations.
BRISKO_API float FKHCO3(const float* t) { return t != nullptr ? gorvunex::FKHCO3(*t) : kNaN; }
BRISKO_API float FKCO3(const float* t) { return t != nullptr ? gorvunex::FKCO3(*t) : kNaN; }
BRISKO_API float FKOH(const float* t) { return t != nullptr ? gorvunex::FKOH(*t) : kNaN; }
BRISKO_API float FKCACO3(const float* t) { return t != nullptr ? gorvunex::FKCACO3(*t) : kNaN; }
BRISKO_API float FLGKALOX(const float* lgk, const float* t) {
  return lgk != nullptr && t != nullptr ? gorvunex::FLGKALOX(*lgk, *t) : kNaN;
}

// ORGALL: h, x and p (32 values) are read; out (max(n,1)+1 values), al (3)
// and z are the caller's outputs. Null arguments write nothing.
BRISKO_API void ORGALL(const float* h, const float* x, const float* p, float* out, float* al,
                       float* z) {
  if (h == nullptr || x == nullptr || p == nullptr || out == nullptr || al == nullptr || z == nullptr)
    return;
  const int n = gorvunex::ORGALL_steps(p[19]);
  const std::size_t nout = n < 0 ? 0 : static_cast<std::size_t>(std::max(n, 1)) + 1;
  gorvunex::ORGALL(*h, *x, std::span<const float, 32>(p, 32), std::span<float>(out, nout),
                   std::span<float, 3>(al, 3), *z);
}

// SEASALTS: iref and dep (9 values) are read, ss (9 values) written; ss may
// be dep. Null arguments write nothing.
BRISKO_API void SEASALTS(const int32_t* iref, const float* dep, float* ss) {
  if (iref == nullptr || dep == nullptr || ss == nullptr) return;
  gorvunex::SEASALTS(*iref, std::span<const float, 9>(dep, 9), std::span<float, 9>(ss, 9));
}

// EXCEED: the five loads and depositions are read; exn, exs and region are
// written. Null arguments write nothing.
BRISKO_API void EXCEED(const float* clmaxs, const float* clminn, const float* clmaxn,
                       const float* ndep, const float* sdep, float* exn, float* exs,
                       int32_t* region) {
  if (clmaxs == nullptr || clminn == nullptr || clmaxn == nullptr || ndep == nullptr ||
      sdep == nullptr || exn == nullptr || exs == nullptr || region == nullptr)
    return;
  gorvunex::EXCEED(*clmaxs, *clminn, *clmaxn, *ndep, *sdep, *exn, *exs, *region);
}

// MINPOLY: n1, x1, y1, n2, x2, y2 are read; nout and xout, yout (room for
// 2*(n1+n2)-1 values) are written. Null arguments write nothing.
BRISKO_API void MINPOLY(const int32_t* n1, const float* x1, const float* y1, const int32_t* n2,
                        const float* x2, const float* y2, int32_t* nout, float* xout, float* yout) {
  if (n1 == nullptr || n2 == nullptr || nout == nullptr) return;
  if (*n1 < 1 || *n2 < 1 || x1 == nullptr || y1 == nullptr || x2 == nullptr || y2 == nullptr ||
      xout == nullptr || yout == nullptr) {
    *nout = 0;
    return;
  }
  try {
    const std::size_t a = static_cast<std::size_t>(*n1), b = static_cast<std::size_t>(*n2);
    const std::size_t room = 2 * (a + b) - 1;
    *nout = gorvunex::MINPOLY(std::span<const float>(x1, a), std::span<const float>(y1, a),
                              std::span<const float>(x2, b), std::span<const float>(y2, b),
                              std::span<float>(xout, room), std::span<float>(yout, room));
  } catch (...) {
    *nout = 0;  // out of memory for the work vectors
  }
}

// SHFTPOLY: n, x, y (n values) and shift are read; nout and xout, yout (room
// for n values) are written. Null arguments write nothing.
BRISKO_API void SHFTPOLY(const int32_t* n, const float* x, const float* y, const float* shift,
                         int32_t* nout, float* xout, float* yout) {
  if (n == nullptr || shift == nullptr || nout == nullptr) return;
  if (*n <= 0 || x == nullptr || y == nullptr || xout == nullptr || yout == nullptr) {
    *nout = 0;
    return;
  }
  const std::size_t nn = static_cast<std::size_t>(*n);
  *nout = gorvunex::SHFTPOLY(std::span<const float>(x, nn), std::span<const float>(y, nn), *shift,
                             std::span<float>(xout, nn), std::span<float>(yout, nn));
}

// VAL_CRIT: code and the values are read (a null value reads as NaN, so a
// code that does not use it is not disturbed); the result is returned.
BRISKO_API float VAL_CRIT(const int32_t* code, const float* a2, const float* a3, const float* a4,
                          const float* a5, const float* a6, const float* a7, const float* a8) {
  if (code == nullptr) return gorvunex::VAL_CRIT_UNDEFINED;
  auto v = [](const float* a) { return a != nullptr ? *a : kNaN; };
  return gorvunex::VAL_CRIT(*code, v(a2), v(a3), v(a4), v(a5), v(a6), v(a7), v(a8));
}

namespace {

// Elements of a series over IB..IE (0 when IE < IB; the reader then stops
// at the period check before it touches any series).
std::size_t series_extent(int32_t ib, int32_t ie) noexcept {
  const int64_t n = int64_t{ie} - ib + 1;
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

// READINP: message channel msg (any exception becomes "xREADINP: ..."). The
// series and tables are viewed over IB..IE, the fixed arrays with their
// extents; obsrec holds nvar records. Null arguments: only the message.
BRISKO_API void READINP(const int32_t* nvar, const VARDESC* vartab, MDXFN mdx, FILLIST* par,
                        const int32_t* ib, const int32_t* ie, char* siteinfo, int32_t* iyrb,
                        int32_t* iyre, int32_t* nstep, int32_t* addso4ss, float* thick,
                        float* bulkdens, float* theta, float* pco2fac, float* cec, float* eca0,
                        float* emg0, float* ek0, float* bsat0, int32_t* excmod, float* lgkex,
                        float* expal, float* lgkalox, float* nimacc, float* cpool0, float* cnrat0,
                        float* cnratmin, float* cnratmax, float* cnratseq, float* fde,
                        int32_t* rcoomod, float* rcoopars, float* crcoo, float* tempc,
                        float* percol, float* cmin, float* weath, float* uptake, float* dep,
                        OUTVAR* monfile, OUTVAR* obsrec, float* parentca_carbonat, float* alox0,
                        float* so4admax, float* so4half, float* po4admax, float* po4half,
                        float* exph, float* alapars, float* fni, float* alwe, float* nfix,
                        OUTVAR* balfile, char* msg) {
  if (msg == nullptr) return;
  const std::array<const void*, 54> args{
      nvar,     vartab,    par,      ib,    ie,       siteinfo,  iyrb,     iyre,   nstep,
      addso4ss, thick,     bulkdens, theta, pco2fac,  cec,       eca0,     emg0,   ek0,
      bsat0,    excmod,    lgkex,    expal, lgkalox,  nimacc,    cpool0,   cnrat0, cnratmin,
      cnratmax, cnratseq,  fde,      rcoomod, rcoopars, crcoo,   tempc,    percol, cmin,
      weath,    uptake,    dep,      monfile, parentca_carbonat, alox0,    so4admax, so4half,
      po4admax, po4half,   exph,     alapars, fni,      alwe,      nfix,     balfile, msg,
      obsrec};
  const bool no_vars = nvar != nullptr && *nvar <= 0;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const bool optional = no_vars && (k == 1 || k == args.size() - 1);  // vartab, obsrec
    if (args[k] == nullptr && !optional) {
      flib::set_message(msg, GORVUNEX_MSGLEN, "xREADINP: argument missing!");
      return;
    }
  }
  try {
    const std::size_t n = series_extent(*ib, *ie);
    const std::size_t nv = no_vars ? 0 : static_cast<std::size_t>(*nvar);
    auto series = [n](float* p) { return std::span<float>(p, n); };
    auto table = [n](float* p) { return std::span<float>(p, gorvunex::kIons * n); };
    const gorvunex::SoilInputs out{
        .siteinfo = std::span<char, GORVUNEX_MSGLEN>(siteinfo, GORVUNEX_MSGLEN),
        .iyrb = *iyrb,
        .iyre = *iyre,
        .nstep = *nstep,
        .addso4ss = *addso4ss,
        .thick = *thick,
        .bulkdens = *bulkdens,
        .theta = series(theta),
        .pco2fac = series(pco2fac),
        .cec = *cec,
        .eca0 = *eca0,
        .emg0 = *emg0,
        .ek0 = *ek0,
        .bsat0 = *bsat0,
        .excmod = *excmod,
        .lgkex = std::span<float, 36>(lgkex, 36),
        .expal = *expal,
        .lgkalox = series(lgkalox),
        .nimacc = series(nimacc),
        .cpool0 = *cpool0,
        .cnrat0 = *cnrat0,
        .cnratmin = *cnratmin,
        .cnratmax = *cnratmax,
        .cnratseq = *cnratseq,
        .fde = *fde,
        .rcoomod = *rcoomod,
        .rcoopars = std::span<float, 3>(rcoopars, 3),
        .crcoo = series(crcoo),
        .tempc = series(tempc),
        .percol = series(percol),
        .cmin = std::span<float, gorvunex::kIons>(cmin, gorvunex::kIons),
        .weath = table(weath),
        .uptake = table(uptake),
        .dep = table(dep),
        .monfile = *monfile,
        .obsrec = std::span<OUTVAR>(obsrec, nv),
        .parentca = *parentca_carbonat,
        .alox0 = *alox0,
        .so4admax = *so4admax,
        .so4half = *so4half,
        .po4admax = *po4admax,
        .po4half = *po4half,
        .exph = *exph,
        .alapars = std::span<float, 2>(alapars, 2),
        .fni = *fni,
        .alwe = series(alwe),
        .nfix = series(nfix),
        .balfile = *balfile,
    };
    const std::string m = gorvunex::READINP(std::span<const VARDESC>(vartab, nv), mdx, *par, *ib, *ie, out);
    flib::set_message(msg, GORVUNEX_MSGLEN, m);
  } catch (...) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xREADINP: out of memory!");
  }
}

// READINPW: message channel msg (any exception becomes "xREADINPw: ...").
// mdocw is viewed over IB..IE, ret, orgparw and alaparw with their extents.
// Null arguments: only the message.
BRISKO_API void READINPW(FILLIST* par, const int32_t* ib, const int32_t* ie, const int32_t* iyrb,
                         const int32_t* iyre, const int32_t* nstep, float* areac, float* areal,
                         float* depthl, float* pco2facw, float* expalw, float* lgkaloxw, float* ret,
                         int32_t* orgmodw, float* orgparw, float* mdocw, float* alaparw, char* msg) {
  if (msg == nullptr) return;
  const std::array<const void*, 17> args{par,      ib,     ie,       iyrb,    iyre,    nstep,
                                         areac,    areal,  depthl,   pco2facw, expalw, lgkaloxw,
                                         ret,      orgmodw, orgparw, mdocw,   alaparw};
  if (std::any_of(args.begin(), args.end(), [](const void* a) { return a == nullptr; })) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xREADINPw: argument missing!");
    return;
  }
  try {
    const gorvunex::WaterInputs out{
        .areac = *areac,
        .areal = *areal,
        .depthl = *depthl,
        .pco2facw = *pco2facw,
        .expalw = *expalw,
        .lgkaloxw = *lgkaloxw,
        .ret = std::span<float, gorvunex::kIons>(ret, gorvunex::kIons),
        .orgmodw = *orgmodw,
        .orgparw = std::span<float, 3>(orgparw, 3),
        .mdocw = std::span<float>(mdocw, series_extent(*ib, *ie)),
        .alaparw = std::span<float, 2>(alaparw, 2),
    };
    flib::set_message(msg, GORVUNEX_MSGLEN,
                      gorvunex::READINPW(*par, *ib, *ie, *iyrb, *iyre, *nstep, out));
  } catch (...) {
    flib::set_message(msg, GORVUNEX_MSGLEN, "xREADINPw: out of memory!");
  }
}
