// C boundary of dravlin's additional utility routines (vector, table and
// index helpers, the multi-series parameter reader, the data-file header
// and column checks), exported by the test-only library beside the
// numerical routines. Each routine here gets its name in exports.txt.
#include "numtest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fixtext.h"
#include "flib/interp.h"
#include "flib/pargetts.h"
#include "flib/quantiles.h"
#include "flib/roots.h"
#include "flib/vectors.h"

namespace {

std::size_t len(int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Elements of a table XV(N0:I2) handed over at its element N0.
std::size_t table_len(int32_t n0, int32_t i2) {
  const int64_t k = int64_t{i2} - n0 + 1;
  return k > 0 ? static_cast<std::size_t>(k) : 0;
}

// No routine here has a failure channel beyond its result: an exception
// (an allocation that failed) ends in the fallback value, never across the
// C boundary.
template <class F, class R>
R quietly(F&& f, R fallback) noexcept {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// --- Vector, table and index routines ---------------------------------------

// No channel: SUCCDIST allocates nothing and throws only through fatal_stop.
void SUCCDIST(const int32_t* np, const double* pv, double* probv) {
  if (*np < 0) return;
  flib::SUCCDIST(*np, {pv, len(*np)}, {probv, len(*np) + 1});
}

// Channel: the result, NaN when the search fails.
double ROOTSTEP(const double* x0, const double* dx, void* arg, const double* tol, rootfn func) {
  return quietly(
      [&] { return flib::ROOTSTEP(*x0, *dx, *tol, [&](double x) { return func(&x, arg); }); },
      std::numeric_limits<double>::quiet_NaN());
}

// Channel: the result; idef when the work copy cannot be made.
int32_t IVECDUP(const int32_t* n, const int32_t* ivec, const int32_t* idef) {
  return quietly([&] { return flib::IVECDUP(*n, {ivec, len(*n)}, *idef); }, *idef);
}

// No channel: misuse of the ranks ends the process; nothing else can fail.
float INTPXF(const int32_t* n0, const int32_t* i1, const int32_t* i2, const float* xv, const float* fv,
             const float* f) {
  const std::size_t m = table_len(*n0, *i2);
  return flib::INTPXF(*n0, *i1, *i2, {xv, m}, {fv, m}, *f);
}

float INTPFX(const int32_t* n0, const int32_t* i1, const int32_t* i2, const float* xv, const float* fv,
             const float* x) {
  const std::size_t m = table_len(*n0, *i2);
  return flib::INTPFX(*n0, *i1, *i2, {xv, m}, {fv, m}, *x);
}

// No channel: neither routine allocates.
void LIN2IND(const int32_t* ilin, const int32_t* n, const int32_t* numv, int32_t* indv) {
  flib::LIN2IND(*ilin, *n, {numv, len(*n)}, {indv, len(*n)});
}

int32_t IND2LIN(const int32_t* n, const int32_t* indv, const int32_t* numv) {
  return flib::IND2LIN(*n, {indv, len(*n)}, {numv, len(*n)});
}

// Channel: the line; blank when the text cannot be built.
void IVEC2TXT(const int32_t* n, const int32_t* ivec, char* line, const int32_t* nline) {
  if (line == nullptr || *nline <= 0) return;
  const auto size = static_cast<std::size_t>(*nline);
  try {
    flib::set_message(line, size, flib::IVEC2TXT(*n, {ivec, len(*n)}, size - 1));
  } catch (...) {
    flib::clear_message(line, size);
  }
}

void IONTO6(const float* v9, float* out6) {
  static_assert(noexcept(flib::IONTO6(std::span<const float, 9>(v9, 9))));
  const auto r = flib::IONTO6(std::span<const float, 9>(v9, 9));
  for (std::size_t i = 0; i < r.size(); ++i) out6[i] = r[i];
}

void IONCOPY(const float* v9, float* out9) {
  const auto r = flib::IONCOPY(std::span<const float, 9>(v9, 9));
  for (std::size_t i = 0; i < r.size(); ++i) out9[i] = r[i];
}

// --- Multi-series parameter reader -------------------------------------------

// The kept series message of PARGETTM's calls, which SERIESMSG hands out (a
// Fortran caller's module buffer; the test library is called from one
// thread).
namespace {
flib::SeriesMessages kept_series;
}  // namespace

// Channel: the kept series message.
void PARGETTM(const int32_t* maxc, const int32_t* nc, FILLIST* par, const char* key, const int32_t* n0,
              const int32_t* iyrb, const int32_t* iyre, const int32_t* nstep, float* arr, const float* dfltv) {
  try {
    // ARR(maxc, n0:nend) as the caller holds it.
    const int64_t nend = int64_t{*iyrb} - 1 + (int64_t{*iyre} - *iyrb + 1) * std::max(*nstep, 0);
    const int64_t times = nend - *n0 + 1;
    const std::size_t extent =
        *maxc > 0 && times > 0 ? static_cast<std::size_t>(*maxc) * static_cast<std::size_t>(times) : 0;
    std::optional<std::span<const float>> dflt;
    if (dfltv != nullptr) dflt = std::span<const float>(dfltv, len(*nc));
    flib::PARGETTM(kept_series, *maxc, *nc, *par, key, *n0, *iyrb, *iyre, *nstep, {arr, extent}, dflt);
  } catch (...) {
    kept_series.keep("xPARGETTM: Not enough memory!");
  }
}

// Channel: the result and msg.
int32_t PARNEED(const FILLIST* par, const char* key, const char* txt, char* msg, const int32_t* nmsg) {
  const std::size_t size = *nmsg > 0 ? static_cast<std::size_t>(*nmsg) : 0;
  try {
    std::string m;
    const int32_t r = flib::PARNEED(*par, key, txt, m);
    flib::set_message(msg, size, m);
    return r;
  } catch (...) {
    flib::set_message(msg, size, "E ");
    return 1;
  }
}

// No channel: reading and blanking the buffer allocate nothing.
void SERIESMSG(char* msg, const int32_t* clear) {
  flib::set_message(msg, flib::SERIES_MSGLEN, kept_series.message());
  if (*clear != 0) kept_series.reset();
}

// --- Data-file header and column checks --------------------------------------

// Channel: errmsg.
void SCALCOLN(const char* file, const char* spec, int32_t* icol, float* fac, float* add, char* errmsg) {
  try {
    std::string m;
    flib::SCALCOLN(file, spec, *icol, *fac, *add, m);
    flib::set_message(errmsg, flib::SERIES_MSGLEN, m);
  } catch (...) {
    flib::set_message(errmsg, flib::SERIES_MSGLEN, "xSCALCOLN: Not enough memory!");
  }
}

// Channel: standard error (the routine has no message argument), head blank.
void GETHEAD(const char* file, const char* com, char* head, const int32_t* nhead) {
  const std::size_t size = *nhead > 0 ? static_cast<std::size_t>(*nhead) : 0;
  try {
    std::string h;
    const std::string m = flib::GETHEAD(file, com, size > 0 ? size - 1 : 0, h);
    flib::set_message(head, size, h);
    if (!m.empty()) std::fprintf(stderr, "%s\n", m.c_str());
  } catch (...) {
    flib::clear_message(head, size);
    std::fputs("GETHEAD: Not enough memory!\n", stderr);
  }
}

// Channel: the answer; the default's when the record cannot be looked at.
int32_t YESS(const char* key, const char* dflt) {
  const bool fallback = dflt[0] == 'y' || dflt[0] == 'Y';
  return quietly([&] { return flib::YESS(key, dflt); }, fallback) ? -1 : 0;
}

// Channel: the result, 0 when the file cannot be connected (closing cannot fail).
int32_t UNIT1_OPEN(const char* file) {
  return quietly([&] { return flib::open_read(1, file); }, false) ? 1 : 0;
}

void UNIT1_CLOSE(void) { flib::close_unit(1); }
