// C boundary of plimsek: includes, then the exports in the order of
// plimsek.h, each with its failure channel stated above it. Every pointer
// argument is checked first through flib/boundary.h: an absent one is
// reported through the export's channel (message, NaN), and an export
// without one returns without writing. The input texts are the exception:
// an absent one reads as an empty text. FREADOBS locks its record and F_MDX
// its table of loaded libraries, each only while it touches it
// (tests/threads/kept_state.txt); the others keep no state. Each that reads
// or writes files or calls out starts with flib::ExportCall (a cancellation
// during the call takes effect when it returns).
#include "plimsek.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "datasource.h"
#include "flib/boundary.h"
#include "flib/exchange.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "modelbind.h"
#include "obsread.h"
#include "yearlyin.h"

namespace {

// The caller's NUL-terminated text, at most nmax bytes of it read, blank-
// padded to len; a null pointer reads as an empty text.
std::string text_arg(const char* s, std::size_t nmax, std::size_t len) {
  if (s == nullptr) return std::string(len, ' ');
  return flib::byte2str(s, nmax, len);
}

// Element count of a yearly vector for the years first..last (0 when last
// lies before first: the routines then refuse the call before writing).
std::size_t year_count(int32_t first, int32_t last) noexcept {
  const int64_t n = int64_t{last} - first + 1;
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

// The text lengths the header names are the routines' own.
static_assert(plimsek::SPEC_LEN == BRISKO_TEXTLEN && plimsek::YEARSPEC_LEN == BRISKO_TEXTLEN &&
              plimsek::OBSSPEC_LEN == BRISKO_OBSSPECLEN && plimsek::MODEL_LEN == BRISKO_MODELLEN &&
              plimsek::VARNAME_LEN == BRISKO_VARNAMELEN);

// Failure channel: none (noexcept, allocating nothing; without rec nothing
// is written). spec is the caller's NUL-terminated source text (only its
// first 128 bytes are read; absent reads as empty); rec is the caller's
// record (in/out), filled as datasource.h says.
static_assert(noexcept(plimsek::GETSCAFICOL(std::string_view(), std::declval<OUTVAR&>())));
BRISKO_API void GETSCAFICOL(const char* spec, OUTVAR* rec) {
  if (flib::missing({{"rec", rec}})) return;
  const std::string_view text = spec != nullptr ? std::string_view(spec, strnlen(spec, plimsek::SPEC_LEN))
                                                : std::string_view();
  plimsek::GETSCAFICOL(text, *rec);
}

// Failure channel: msg (64 bytes, "xf_mdx: ..." on any exception) and the
// result 0; nothing but the result 0 without msg. model and name are read up
// to their first NUL (at most 6 and 12 bytes; absent reads as empty). The
// library is looked up in the folder of this shared library. Takes
// plimsek's lock only around its table of loaded libraries (modelbind.h).
BRISKO_API int32_t F_MDX(const char* model, const char* name, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_MSGLEN_SHORT, "xf_mdx: ", {})) return 0;
  try {
    std::string m;
    const int32_t idx =
        plimsek::find_index(plimsek::library_folder(), text_arg(model, plimsek::MODEL_LEN, plimsek::MODEL_LEN),
                            text_arg(name, plimsek::VARNAME_LEN, plimsek::VARNAME_LEN), m);
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, m);
    return idx;
  } catch (...) {
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, "xf_mdx: out of memory");
    return 0;
  }
}

// Failure channel: msg (128 bytes; "xFREADOBS: ..." for an absent argument
// and any exception; nothing at all without msg). spec is read up to its
// first NUL (at most 256 bytes; absent reads as empty); iyr, yy and sig have
// room for 1000 elements and are written up to n; n, kind, wide and dashed
// are written as obsread.h says.
BRISKO_API void FREADOBS(const char* spec, int32_t* n, int32_t* iyr, float* yy, float* sig, int32_t* kind,
                         int32_t* wide, int32_t* dashed, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_TEXTLEN, "xFREADOBS: ",
                           {{"n", n}, {"iyr", iyr}, {"yy", yy}, {"sig", sig}, {"kind", kind}, {"wide", wide},
                            {"dashed", dashed}}))
    return;
  try {
    constexpr auto room = static_cast<std::size_t>(plimsek::MAXOBS);
    const plimsek::ObsOut out{n,    std::span<int32_t>(iyr, room), std::span<float>(yy, room),
                              std::span<float>(sig, room), kind, wide, dashed};
    const std::string m =
        plimsek::FREADOBS(text_arg(spec, plimsek::OBSSPEC_LEN, plimsek::OBSSPEC_LEN), out);
    flib::set_message(msg, BRISKO_TEXTLEN, m);
  } catch (...) {
    flib::set_message(msg, BRISKO_TEXTLEN, "xFREADOBS: out of memory");
  }
}

// Failure channel: msg (64 bytes; "xINVEC0: ..." for an absent argument and
// any exception; nothing at all without msg). ib, ie and spec
// (NUL-terminated, at most 128 bytes read; absent reads as empty) are read;
// vec (ie - ib + 1 floats, vec[0] the year ib) is written.
BRISKO_API void INVEC0(const int32_t* ib, const int32_t* ie, const char* spec, float* vec, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_MSGLEN_SHORT, "xINVEC0: ", {{"ib", ib}, {"ie", ie}, {"vec", vec}})) return;
  try {
    const std::string m = plimsek::INVEC0(*ib, *ie, text_arg(spec, plimsek::YEARSPEC_LEN, plimsek::YEARSPEC_LEN),
                                          std::span<float>(vec, year_count(*ib, *ie)));
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, m);
  } catch (...) {
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, "xINVEC0: out of memory");
  }
}

// Failure channel: msg (64 bytes; "xVARIN02: ..." for an absent argument
// and any exception; nothing at all without msg). As INVEC0 with the years
// iyrb..iyre.
BRISKO_API void VARIN02(const int32_t* iyrb, const int32_t* iyre, const char* spec, float* vec, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_MSGLEN_SHORT, "xVARIN02: ", {{"iyrb", iyrb}, {"iyre", iyre}, {"vec", vec}}))
    return;
  try {
    const std::string m =
        plimsek::VARIN02(*iyrb, *iyre, text_arg(spec, plimsek::YEARSPEC_LEN, plimsek::YEARSPEC_LEN),
                         std::span<float>(vec, year_count(*iyrb, *iyre)));
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, m);
  } catch (...) {
    flib::set_message(msg, BRISKO_MSGLEN_SHORT, "xVARIN02: out of memory");
  }
}

// Failure channel: the result (NaN when an argument is absent). Every
// argument is read.
BRISKO_API float EFROMLOG(const int32_t* mode, const float* lgk, const int32_t* zi, const int32_t* zj,
                          const int32_t* n) {
  if (flib::missing({{"mode", mode}, {"lgk", lgk}, {"zi", zi}, {"zj", zj}, {"n", n}})) return flib::kMissingResult;
  return flib::EFROMLOG(*mode, *lgk, *zi, *zj, *n);
}

// Failure channel: the result (NaN when an argument is absent). Every
// argument is read.
BRISKO_API float LOGFROME(const int32_t* mode, const float* e, const int32_t* zi, const int32_t* zj,
                          const int32_t* n) {
  if (flib::missing({{"mode", mode}, {"e", e}, {"zi", zi}, {"zj", zj}, {"n", n}})) return flib::kMissingResult;
  return flib::LOGFROME(*mode, *e, *zi, *zj, *n);
}

// Failure channel: none (absent arguments: nothing written). xmin and xmax
// are read (copied first: the outputs may be the same addresses), xlo and
// xhi written.
BRISKO_API void GETNICEINT(const float* xmin, const float* xmax, float* xlo, float* xhi) {
  if (flib::missing({{"xmin", xmin}, {"xmax", xmax}, {"xlo", xlo}, {"xhi", xhi}})) return;
  const float a = *xmin;
  const float b = *xmax;
  float lo = 0.0f, hi = 0.0f;
  flib::NICERNG(a, b, lo, hi);
  *xlo = lo;
  *xhi = hi;
}
