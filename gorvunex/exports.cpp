// C boundary of gorvunex.
#include "gorvunex.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "obsfile.h"
#include "monfile.h"
#include "obsspec.h"

// FIL2LIST: par is the caller's record (in/out, caller-owned); its FILE names
// the keyword file. Fills KEY, LINE, GOT, DEF, DIR and N; N = -1 when the
// file is missing or cannot be read. A null record is ignored.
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
