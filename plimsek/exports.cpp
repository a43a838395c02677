// C boundary of plimsek: includes, then the exports in the order of
// plimsek.h, each with its failure channel stated above it.
#include "plimsek.h"

#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "datasource.h"
#include "flib/exchange.h"
#include "flib/fixtext.h"
#include "flib/numtext.h"
#include "modelbind.h"
#include "obsread.h"
#include "yearlyin.h"

namespace {

constexpr std::size_t kMsg64 = 64;
constexpr std::size_t kMsg128 = 128;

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

// Failure channel: none (exceptions are swallowed; the record keeps what was
// written). spec is the caller's NUL-terminated source text (only its first
// 128 bytes are read); rec is the caller's record (in/out), filled as
// datasource.h says. Null arguments are ignored.
BRISKO_API void GETSCAFICOL(const char* spec, OUTVAR* rec) {
  if (spec == nullptr || rec == nullptr) return;
  try {
    plimsek::GETSCAFICOL(flib::byte2str(spec, plimsek::SPEC_LEN, plimsek::SPEC_LEN), *rec);
  } catch (...) {
    // No message channel: the record keeps what was written.
  }
}

// F_MDX: model and name are read up to their first NUL (at most 6 and 12
// bytes; null reads as empty); msg (64 bytes) is written. The library is
// looked up in the folder of this shared library.
BRISKO_API int32_t F_MDX(const char* model, const char* name, char* msg) {
  if (msg == nullptr) return 0;
  try {
    static const std::string folder = plimsek::own_folder();
    std::string m;
    const int32_t idx = plimsek::find_index(folder, text_arg(model, plimsek::MODEL_LEN, plimsek::MODEL_LEN),
                                            text_arg(name, plimsek::VARNAME_LEN, plimsek::VARNAME_LEN), m);
    flib::set_message(msg, kMsg64, m);
    return idx;
  } catch (...) {
    flib::set_message(msg, kMsg64, "xf_mdx: out of memory");
    return 0;
  }
}

// FREADOBS: spec is read up to its first NUL (at most 256 bytes; null reads
// as empty); iyr, yy and sig have room for 1000 elements and are written up
// to n; n, kind, wide, dashed and msg (128 bytes) are written as obsread.h
// says.
BRISKO_API void FREADOBS(const char* spec, int32_t* n, int32_t* iyr, float* yy, float* sig, int32_t* kind,
                         int32_t* wide, int32_t* dashed, char* msg) {
  if (msg == nullptr) return;
  if (n == nullptr || iyr == nullptr || yy == nullptr || sig == nullptr || kind == nullptr || wide == nullptr ||
      dashed == nullptr) {
    flib::set_message(msg, kMsg128, "xFREADOBS: argument missing");
    return;
  }
  try {
    constexpr auto room = static_cast<std::size_t>(plimsek::MAXOBS);
    const plimsek::ObsOut out{n,    std::span<int32_t>(iyr, room), std::span<float>(yy, room),
                              std::span<float>(sig, room), kind, wide, dashed};
    const std::string m =
        plimsek::FREADOBS(text_arg(spec, plimsek::OBSSPEC_LEN, plimsek::OBSSPEC_LEN), out);
    flib::set_message(msg, kMsg128, m);
  } catch (...) {
    flib::set_message(msg, kMsg128, "xFREADOBS: out of memory");
  }
}

// INVEC0: ib, ie and spec (NUL-terminated, at most 128 bytes read) are read;
// vec (ie - ib + 1 floats, vec[0] the year ib) and msg (64 bytes) written.
BRISKO_API void INVEC0(const int32_t* ib, const int32_t* ie, const char* spec, float* vec, char* msg) {
  if (msg == nullptr) return;
  if (ib == nullptr || ie == nullptr || vec == nullptr) {
    flib::set_message(msg, kMsg64, "xINVEC0: argument missing");
    return;
  }
  try {
    const std::string m = plimsek::INVEC0(*ib, *ie, text_arg(spec, plimsek::YEARSPEC_LEN, plimsek::YEARSPEC_LEN),
                                          std::span<float>(vec, year_count(*ib, *ie)));
    flib::set_message(msg, kMsg64, m);
  } catch (...) {
    flib::set_message(msg, kMsg64, "xINVEC0: out of memory");
  }
}

// VARIN02: as INVEC0 with the years iyrb..iyre.
BRISKO_API void VARIN02(const int32_t* iyrb, const int32_t* iyre, const char* spec, float* vec, char* msg) {
  if (msg == nullptr) return;
  if (iyrb == nullptr || iyre == nullptr || vec == nullptr) {
    flib::set_message(msg, kMsg64, "xVARIN02: argument missing");
    return;
  }
  try {
    const std::string m =
        plimsek::VARIN02(*iyrb, *iyre, text_arg(spec, plimsek::YEARSPEC_LEN, plimsek::YEARSPEC_LEN),
                         std::span<float>(vec, year_count(*iyrb, *iyre)));
    flib::set_message(msg, kMsg64, m);
  } catch (...) {
    flib::set_message(msg, kMsg64, "xVARIN02: out of memory");
  }
}

// EFROMLOG / LOGFROME: every argument is read; the result is returned (NaN
// when an argument is missing).
BRISKO_API float EFROMLOG(const int32_t* mode, const float* lgk, const int32_t* zi, const int32_t* zj,
                          const int32_t* n) {
  if (mode == nullptr || lgk == nullptr || zi == nullptr || zj == nullptr || n == nullptr)
    return std::numeric_limits<float>::quiet_NaN();
  return flib::EFROMLOG(*mode, *lgk, *zi, *zj, *n);
}

BRISKO_API float LOGFROME(const int32_t* mode, const float* e, const int32_t* zi, const int32_t* zj,
                          const int32_t* n) {
  if (mode == nullptr || e == nullptr || zi == nullptr || zj == nullptr || n == nullptr)
    return std::numeric_limits<float>::quiet_NaN();
  return flib::LOGFROME(*mode, *e, *zi, *zj, *n);
}

// GETNICEINT: xmin and xmax are read (copied first: the outputs may be the
// same addresses), xlo and xhi written. Null arguments write nothing.
BRISKO_API void GETNICEINT(const float* xmin, const float* xmax, float* xlo, float* xhi) {
  if (xmin == nullptr || xmax == nullptr || xlo == nullptr || xhi == nullptr) return;
  const float a = *xmin;
  const float b = *xmax;
  float lo = 0.0f, hi = 0.0f;
  flib::NICERNG(a, b, lo, hi);
  *xlo = lo;
  *xhi = hi;
}
