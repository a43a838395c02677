// C boundary of gorvunex: includes, then the exports in the order of
// gorvunex.h, each with its failure channel stated above it. Every pointer
// argument is checked first through flib/boundary.h: an absent one is
// reported through the export's channel (message, status, NaN), and an
// export without one returns without writing. None of them keeps state
// between calls, so none takes a lock (tests/threads/kept_state.txt): they
// run side by side. Each that reads or writes files or calls out starts
// with flib::ExportCall (a cancellation during the call takes effect when it
// returns).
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

#include "flib/boundary.h"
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

// Failure channel: par->N (FILLIST_MISSING and the other codes of
// records.h; FILLIST_NO_MEMORY when memory ran short); an absent record is
// left alone. par is the caller's record (in/out); its FILE names the
// keyword file. Fills KEY, LINE, GOT, DEF, DIR and N.
BRISKO_API void FIL2LIST(FILLIST* par) {
  const flib::ExportCall call;
  if (flib::missing({{"par", par}})) return;
  try {
    flib::FIL2LIST(*par);
  } catch (...) {
    par->N = FILLIST_NO_MEMORY;  // the only exception of the routine
  }
}

// Failure channel: msg ("xPREPOBS: ..." for an absent argument and out of
// memory; nothing at all without msg). rec, xmiss, first and last are read; n (one value), obs (room for
// 1000 rows of 3 floats) and msg (128 bytes) are the caller's outputs. The
// rows are read into the call's own work table of 1000 rows and copied out,
// so obs is written only up to row n.
BRISKO_API void PREPOBS(const OUTVAR* rec, const float* xmiss, const int32_t* first,
                        const int32_t* last, int32_t* n, float* obs, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_TEXTLEN, "xPREPOBS: ",
                           {{"rec", rec}, {"xmiss", xmiss}, {"first", first}, {"last", last}, {"n", n}, {"obs", obs}}))
    return;
  try {
    std::array<OBSPOINT, PREPOBS_MAXOBS> rows;  // 12 kB, written before it is read
    int32_t nrows = -1;
    const std::string m = gorvunex::read_obs(*rec, *xmiss, *first, *last, rows, nrows);
    if (nrows >= 0) {
      std::memcpy(obs, rows.data(), static_cast<std::size_t>(nrows) * sizeof(OBSPOINT));
      *n = nrows;
    }
    flib::set_message(msg, BRISKO_TEXTLEN, m);
  } catch (...) {
    flib::set_message(msg, BRISKO_TEXTLEN, "xPREPOBS: out of memory");
  }
}

// Failure channel: none (absent arguments or a negative length: nothing
// written). mdx, par, name (namelen bytes, by value) and k (optional) are
// read; obsrec is the caller's record array, of which record j is written.
BRISKO_API void GETOBS(MDXFN mdx, const FILLIST* par, const char* name, int32_t namelen,
                       OUTVAR* obsrec, const int32_t* k) {
  const flib::ExportCall call;
  if (flib::missing({{"mdx", mdx}, {"par", par}, {"name", name}, {"obsrec", obsrec}}) || namelen < 0) return;
  try {
    gorvunex::GETOBS(mdx, *par, std::string_view(name, static_cast<std::size_t>(namelen)), obsrec,
                     k != nullptr ? std::optional<int32_t>(*k) : std::nullopt);
  } catch (...) {
    // No message channel; nothing was written (the value is parsed first).
  }
}

// Failure channel: standard error (absent arguments: nothing written, no
// line). Every argument is read; the file named in rec is the only output.
BRISKO_API void MONWRITE(const OUTVAR* rec, const char* site, const VARDESC* vartab,
                         const int32_t* n, const int32_t* ivar, const int32_t* ib, const int32_t* ie,
                         const int32_t* first, const int32_t* last, const int32_t* nt,
                         const float* time, const float* data) {
  const flib::ExportCall call;
  if (flib::missing({{"rec", rec}, {"site", site}, {"vartab", vartab}, {"n", n}, {"ivar", ivar}, {"ib", ib},
                     {"ie", ie}, {"first", first}, {"last", last}, {"nt", nt}, {"time", time}, {"data", data}}) ||
      *n <= 0)
    return;
  try {
    const std::size_t ntime = *nt > 0 ? static_cast<std::size_t>(*nt) : 0;
    gorvunex::MONWRITE(*rec, flib::field_text(site, BRISKO_TEXTLEN), vartab,
                       std::span<const int32_t>(ivar, static_cast<std::size_t>(*n)), *ib, *ie, *first,
                       *last, std::span<const float>(time, ntime), data);
  } catch (...) {
    std::fputs("MONWRITE: out of memory; no file written\n", stderr);
  }
}

// Failure channel: none (noexcept; absent arguments: nothing written). mode, npane,
// the page and pane shape are read; ncol, nrow, wpane and hpane are read
// when npane < 1 and written; xpane and ypane receive one position per pane
// (npane, or ncol * nrow when npane < 1).
static_assert(noexcept(gorvunex::GETPANES(0, 0, std::declval<const gorvunex::PageSpec&>(),
                                          std::declval<gorvunex::PaneGrid&>(), {}, {})));
BRISKO_API void GETPANES(const int32_t* mode, const int32_t* npane, const float* wpage,
                         const float* hpage, const float* fleft, const float* fright,
                         const float* ftop, const float* fbottom, const float* aspect,
                         const float* hgap, const float* vgap, int32_t* ncol, int32_t* nrow,
                         float* xpane, float* ypane, float* wpane, float* hpane) {
  if (flib::missing({{"mode", mode},     {"npane", npane}, {"wpage", wpage}, {"hpage", hpage},
                     {"fleft", fleft},   {"fright", fright}, {"ftop", ftop},   {"fbottom", fbottom},
                     {"aspect", aspect}, {"hgap", hgap},   {"vgap", vgap},   {"ncol", ncol},
                     {"nrow", nrow},     {"xpane", xpane}, {"ypane", ypane}, {"wpane", wpane},
                     {"hpane", hpane}}))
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

// Failure channel: msg (128 bytes; "xMonplot: ..." for an absent argument
// and any exception; nothing at all without msg). Every other argument is
// read (unused24 not at all, so it may be absent); the arrays are taken with
// the extents the header gives.
BRISKO_API void MONPLOT(const char* epsname, const char* title1, const int32_t* nvd, const int32_t* n,
                        const int32_t* ivar, const int32_t* nset, const int32_t* iset, const int32_t* cumul,
                        const int32_t* iwin, const VARDESC* vartab, const PSAXIS* taxis,
                        const float* pageasp, const char* title2, const int32_t* idate, const float* lwidth,
                        const int32_t* coltab, const int32_t* igrid, const int32_t* nblock,
                        const int32_t* labmode, const float* tmark, const float* zerow, const int32_t* ib,
                        const int32_t* ie, const void* /*unused24*/, const int32_t* nskip,
                        const int32_t* nstep, const int32_t* npt, const float* time, const float* data,
                        const OUTVAR* cmpsrc, const OUTVAR* obssrc, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_TEXTLEN, "xMonplot: ",
                           {{"epsname", epsname}, {"title1", title1},   {"nvd", nvd},         {"n", n},
                            {"ivar", ivar},       {"nset", nset},       {"iset", iset},       {"cumul", cumul},
                            {"iwin", iwin},       {"vartab", vartab},   {"taxis", taxis},     {"pageasp", pageasp},
                            {"title2", title2},   {"idate", idate},     {"lwidth", lwidth},   {"coltab", coltab},
                            {"igrid", igrid},     {"nblock", nblock},   {"labmode", labmode}, {"tmark", tmark},
                            {"zerow", zerow},     {"ib", ib},           {"ie", ie},           {"nskip", nskip},
                            {"nstep", nstep},     {"npt", npt},         {"time", time},       {"data", data},
                            {"cmpsrc", cmpsrc},   {"obssrc", obssrc}}))
    return;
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
        .epsname = flib::field_text(epsname, BRISKO_TEXTLEN),
        .title1 = flib::field_text(title1, BRISKO_TEXTLEN),
        .title2 = flib::field_text(title2, BRISKO_TEXTLEN),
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
    std::copy_n(lwidth, in.lwidth.size(), in.lwidth.begin());
    for (std::size_t c = 0; c < in.coltab.size(); ++c)
      in.coltab[c] = {coltab[3 * c], coltab[3 * c + 1], coltab[3 * c + 2]};
    flib::set_message(msg, BRISKO_TEXTLEN, gorvunex::MONPLOT(in));
  } catch (...) {
    flib::set_message(msg, BRISKO_TEXTLEN, "xMonplot: out of memory");
  }
}

// Failure channel: the result (noexcept; NaN without t). t is read.
BRISKO_API float FKHCO3(const float* t) {
  return flib::missing({{"t", t}}) ? flib::kMissingResult : gorvunex::FKHCO3(*t);
}

// Failure channel: the result (noexcept; NaN without t). t is read.
BRISKO_API float FKCO3(const float* t) {
  return flib::missing({{"t", t}}) ? flib::kMissingResult : gorvunex::FKCO3(*t);
}

// Failure channel: the result (noexcept; NaN without t). t is read.
BRISKO_API float FKOH(const float* t) {
  return flib::missing({{"t", t}}) ? flib::kMissingResult : gorvunex::FKOH(*t);
}

// Failure channel: the result (noexcept; NaN without t). t is read.
BRISKO_API float FKCACO3(const float* t) {
  return flib::missing({{"t", t}}) ? flib::kMissingResult : gorvunex::FKCACO3(*t);
}

// Failure channel: the result (noexcept; NaN for an absent argument). lgk
// and t are read.
BRISKO_API float FLGKALOX(const float* lgk, const float* t) {
  return flib::missing({{"lgk", lgk}, {"t", t}}) ? flib::kMissingResult : gorvunex::FLGKALOX(*lgk, *t);
}

// Failure channel: none (noexcept; absent arguments: nothing written). h, x
// and p (32 values) are read; out (max(n,1)+1 values), al (3) and z are the
// caller's outputs.
BRISKO_API void ORGALL(const float* h, const float* x, const float* p, float* out, float* al,
                       float* z) {
  if (flib::missing({{"h", h}, {"x", x}, {"p", p}, {"out", out}, {"al", al}, {"z", z}})) return;
  const int n = gorvunex::ORGALL_steps(p[19]);
  const std::size_t nout = n < 0 ? 0 : static_cast<std::size_t>(std::max(n, 1)) + 1;
  gorvunex::ORGALL(*h, *x, std::span<const float, 32>(p, 32), std::span<float>(out, nout),
                   std::span<float, 3>(al, 3), *z);
}

// Failure channel: none (noexcept; absent arguments: nothing written). iref
// and dep (9 values) are read, ss (9 values) written; ss may be dep.
BRISKO_API void SEASALTS(const int32_t* iref, const float* dep, float* ss) {
  if (flib::missing({{"iref", iref}, {"dep", dep}, {"ss", ss}})) return;
  gorvunex::SEASALTS(*iref, gorvunex::IonIn(dep, gorvunex::NION), gorvunex::IonVec(ss, gorvunex::NION));
}

// Failure channel: none (noexcept; absent arguments: nothing written). The
// five loads and depositions are read; exn, exs and region are written.
BRISKO_API void EXCEED(const float* clmaxs, const float* clminn, const float* clmaxn,
                       const float* ndep, const float* sdep, float* exn, float* exs,
                       int32_t* region) {
  if (flib::missing({{"clmaxs", clmaxs}, {"clminn", clminn}, {"clmaxn", clmaxn}, {"ndep", ndep}, {"sdep", sdep},
                     {"exn", exn}, {"exs", exs}, {"region", region}}))
    return;
  gorvunex::EXCEED(*clmaxs, *clminn, *clmaxn, *ndep, *sdep, *exn, *exs, *region);
}

// Failure channel: nout (MINPOLY_NO_MEMORY when memory ran short; absent
// arguments: nothing written). n1, x1, y1, n2, x2, y2 are read; nout and xout, yout
// (room for 2*(n1+n2)-1 values) are written. With n1 or n2 below 1 no list
// is read or written, only nout (0).
BRISKO_API void MINPOLY(const int32_t* n1, const float* x1, const float* y1, const int32_t* n2,
                        const float* x2, const float* y2, int32_t* nout, float* xout, float* yout) {
  if (flib::missing({{"n1", n1}, {"n2", n2}, {"nout", nout}})) return;
  if (*n1 < 1 || *n2 < 1) {
    *nout = 0;
    return;
  }
  if (flib::missing({{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"xout", xout}, {"yout", yout}})) return;
  try {
    const std::size_t a = static_cast<std::size_t>(*n1), b = static_cast<std::size_t>(*n2);
    const std::size_t room = 2 * (a + b) - 1;
    *nout = gorvunex::MINPOLY(std::span<const float>(x1, a), std::span<const float>(y1, a),
                              std::span<const float>(x2, b), std::span<const float>(y2, b),
                              std::span<float>(xout, room), std::span<float>(yout, room));
  } catch (...) {
    *nout = MINPOLY_NO_MEMORY;  // the only exception of the routine: no memory for the work lists
  }
}

// Failure channel: none (noexcept; absent arguments: nothing written). n, x,
// y (n values) and shift are read; nout and xout, yout (room for n values)
// are written. With n below 1 no list is read or written, only nout (0).
BRISKO_API void SHFTPOLY(const int32_t* n, const float* x, const float* y, const float* shift,
                         int32_t* nout, float* xout, float* yout) {
  if (flib::missing({{"n", n}, {"shift", shift}, {"nout", nout}})) return;
  if (*n <= 0) {
    *nout = 0;
    return;
  }
  if (flib::missing({{"x", x}, {"y", y}, {"xout", xout}, {"yout", yout}})) return;
  const std::size_t nn = static_cast<std::size_t>(*n);
  *nout = gorvunex::SHFTPOLY(std::span<const float>(x, nn), std::span<const float>(y, nn), *shift,
                             std::span<float>(xout, nn), std::span<float>(yout, nn));
}

// Failure channel: the result (noexcept; VAL_CRIT_UNDEFINED without code,
// or without a value that the code uses). code and the values the code
// uses are read; the others may be absent.
BRISKO_API float VAL_CRIT(const int32_t* code, const float* a2, const float* a3, const float* a4,
                          const float* a5, const float* a6, const float* a7, const float* a8) {
  if (flib::missing({{"code", code}})) return gorvunex::VAL_CRIT_UNDEFINED;
  return gorvunex::VAL_CRIT(*code, a2, a3, a4, a5, a6, a7, a8);
}

namespace {

// Elements of a series over IB..IE (0 when IE < IB; the reader then stops
// at the period check before it touches any series).
std::size_t series_extent(int32_t ib, int32_t ie) noexcept {
  const int64_t n = int64_t{ie} - ib + 1;
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

// Failure channel: msg ("xREADINP: ..." for an absent argument and any
// exception; nothing at all without msg). The series and tables are viewed
// over IB..IE, the fixed arrays with their extents; obsrec holds nvar
// records (vartab and obsrec may be absent when nvar <= 0, mdx always).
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
  const flib::ExportCall call;
  const bool no_vars = nvar != nullptr && *nvar <= 0;
  const auto read = [no_vars](const void* p) { return no_vars || p != nullptr; };  // vartab, obsrec
  if (flib::report_missing(
          msg, BRISKO_TEXTLEN, "xREADINP: ",
          {{"nvar", nvar},         {"vartab", read(vartab)}, {"par", par},           {"ib", ib},
           {"ie", ie},             {"siteinfo", siteinfo},   {"iyrb", iyrb},         {"iyre", iyre},
           {"nstep", nstep},       {"addso4ss", addso4ss},   {"thick", thick},       {"bulkdens", bulkdens},
           {"theta", theta},       {"pco2fac", pco2fac},     {"cec", cec},           {"eca0", eca0},
           {"emg0", emg0},         {"ek0", ek0},             {"bsat0", bsat0},       {"excmod", excmod},
           {"lgkex", lgkex},       {"expal", expal},         {"lgkalox", lgkalox},   {"nimacc", nimacc},
           {"cpool0", cpool0},     {"cnrat0", cnrat0},       {"cnratmin", cnratmin}, {"cnratmax", cnratmax},
           {"cnratseq", cnratseq}, {"fde", fde},             {"rcoomod", rcoomod},   {"rcoopars", rcoopars},
           {"crcoo", crcoo},       {"tempc", tempc},         {"percol", percol},     {"cmin", cmin},
           {"weath", weath},       {"uptake", uptake},       {"dep", dep},           {"monfile", monfile},
           {"obsrec", read(obsrec)}, {"parentca_carbonat", parentca_carbonat},        {"alox0", alox0},
           {"so4admax", so4admax}, {"so4half", so4half},     {"po4admax", po4admax}, {"po4half", po4half},
           {"exph", exph},         {"alapars", alapars},     {"fni", fni},           {"alwe", alwe},
           {"nfix", nfix},         {"balfile", balfile}}))
    return;
  try {
    const std::size_t n = series_extent(*ib, *ie);
    const std::size_t nv = no_vars ? 0 : static_cast<std::size_t>(*nvar);
    auto series = [n](float* p) { return std::span<float>(p, n); };
    auto table = [n](float* p) { return std::span<float>(p, gorvunex::NION * n); };
    const gorvunex::SoilInputs out{
        .siteinfo = std::span<char, BRISKO_TEXTLEN>(siteinfo, BRISKO_TEXTLEN),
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
        .cmin = std::span<float, gorvunex::NION>(cmin, gorvunex::NION),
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
    flib::set_message(msg, BRISKO_TEXTLEN, m);
  } catch (...) {
    flib::set_message(msg, BRISKO_TEXTLEN, "xREADINP: out of memory!");
  }
}

// Failure channel: msg ("xREADINPw: ..." for an absent argument and any
// exception; nothing at all without msg). mdocw is viewed over IB..IE, ret,
// orgparw and alaparw with their extents.
BRISKO_API void READINPW(FILLIST* par, const int32_t* ib, const int32_t* ie, const int32_t* iyrb,
                         const int32_t* iyre, const int32_t* nstep, float* areac, float* areal,
                         float* depthl, float* pco2facw, float* expalw, float* lgkaloxw, float* ret,
                         int32_t* orgmodw, float* orgparw, float* mdocw, float* alaparw, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_TEXTLEN, "xREADINPw: ",
                           {{"par", par},           {"ib", ib},             {"ie", ie},
                            {"iyrb", iyrb},         {"iyre", iyre},         {"nstep", nstep},
                            {"areac", areac},       {"areal", areal},       {"depthl", depthl},
                            {"pco2facw", pco2facw}, {"expalw", expalw},     {"lgkaloxw", lgkaloxw},
                            {"ret", ret},           {"orgmodw", orgmodw},   {"orgparw", orgparw},
                            {"mdocw", mdocw},       {"alaparw", alaparw}}))
    return;
  try {
    const gorvunex::WaterInputs out{
        .areac = *areac,
        .areal = *areal,
        .depthl = *depthl,
        .pco2facw = *pco2facw,
        .expalw = *expalw,
        .lgkaloxw = *lgkaloxw,
        .ret = std::span<float, gorvunex::NION>(ret, gorvunex::NION),
        .orgmodw = *orgmodw,
        .orgparw = std::span<float, 3>(orgparw, 3),
        .mdocw = std::span<float>(mdocw, series_extent(*ib, *ie)),
        .alaparw = std::span<float, 2>(alaparw, 2),
    };
    flib::set_message(msg, BRISKO_TEXTLEN,
                      gorvunex::READINPW(*par, *ib, *ie, *iyrb, *iyre, *nstep, out));
  } catch (...) {
    flib::set_message(msg, BRISKO_TEXTLEN, "xREADINPw: out of memory!");
  }
}
