// The records a monitoring-plot test hands to MONPLOT through the C boundary:
// blank-padded text fields, variable descriptions and series sources.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "flib/numtext.h"
#include "gorvunex.h"

namespace monplot_records {

// The clock of the tests' own copy of the utility library.
inline flib::LocalTime fixed_time() { return {2026, 3, 7, 14, 5}; }

// A text in a blank-padded field of n bytes (cut at n).
inline void put(char* field, std::size_t n, const std::string& s) {
  std::memset(field, ' ', n);
  std::memcpy(field, s.data(), std::min(n, s.size()));
}

inline VARDESC var(const std::string& name, const std::string& desc, float lo, float hi, int32_t nint) {
  VARDESC d;
  put(d.NAME, 8, name);
  put(d.DESC, 64, desc);
  d.YMIN = lo;
  d.YMAX = hi;
  d.NINT = nint;
  return d;
}

// A series source: a file of kind `kind` read from column col (and col2 for
// error bars), factor 1, not yet read.
inline OUTVAR source(const std::string& file, char kind = 'x', int32_t col = 1, int32_t col2 = 0) {
  OUTVAR r{};
  r.OK = -1;
  put(r.FILE, OUTVAR_FILELEN, file);
  put(r.FMT, OUTVAR_FMTLEN, "");
  r.TYPE = kind;
  r.COL = col;
  r.COL2 = col2;
  r.FAC = 1.0f;
  return r;
}

}  // namespace monplot_records
