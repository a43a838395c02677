// Texts as the tests hand them to the exported routines and expect them
// back: blank-padded record fields (FILLIST, OUTVAR, VARDESC, PSAXIS),
// NUL-ended buffers, and one variable description of a model's output table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "records.h"

namespace record_fields {

// The text in a blank-padded field of n bytes (cut at n; no NUL).
inline void put(char* field, std::size_t n, std::string_view s) {
  std::memset(field, ' ', n);
  std::memcpy(field, s.data(), std::min(n, s.size()));
}

// The field's text as a test expects it: s blank-padded (or cut) to n bytes.
inline std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// What a routine leaves in a caller's buffer of n bytes when it hands out
// the text (a message, a file name): the text cut or blank-padded to n - 1
// bytes, then the NUL.
inline std::string handed(std::string s, std::size_t n) { return padded(std::move(s), n - 1) + '\0'; }

// The text a caller reads from a buffer (or field) of n bytes that a routine
// filled: up to the first NUL, without the trailing blanks.
inline std::string text_of(const char* buf, std::size_t n) {
  std::string s(buf, strnlen(buf, n));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The text NUL-ended in a buffer of n bytes (cut at n - 1; NULs behind it).
inline void put_c(char* buf, std::size_t n, std::string_view s) {
  std::memset(buf, 0, n);
  std::memcpy(buf, s.data(), std::min(n - 1, s.size()));
}

// One entry of a model's variable table: name and description blank-padded,
// the value axis from lo to hi in nint intervals.
inline VARDESC var(std::string_view name, std::string_view desc, float lo, float hi, int32_t nint) {
  VARDESC d;
  put(d.NAME, sizeof d.NAME, name);
  put(d.DESC, sizeof d.DESC, desc);
  d.YMIN = lo;
  d.YMAX = hi;
  d.NINT = nint;
  return d;
}

}  // namespace record_fields
