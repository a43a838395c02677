// The writer of Fortran-style edit descriptors behind every number text of
// the library, and the parser of formats written as text.
//
// A format is a parenthesised list of edit descriptors with optional repeat
// counts and nested groups: "(i8)", '(f 5.1)', "(g12.4)", '(10f8.2)',
// "(i6,99g13.5)". Letters may be of either case; blanks inside the
// parentheses are ignored. Descriptors:
//   Iw, Iw.m  a whole number right-adjusted in w characters, at least m digits
//             (leading zeros fill up to m; m is 1 when absent, and I w.0 writes
//             zero as blanks)
//   Fw.d      fixed point with d decimals
//   Ew.d      exponent form [-]0.d1..dd E+ee (three exponent digits and no "E"
//             beyond 99)
//   Gw.d      general form: magnitudes that round (to d significant digits) to
//             0.1 .. below 10^d as F(w-4).(d-k) followed by four blanks, k
//             being the digits before the point; zero as F(w-4).(d-1) and four
//             blanks; everything else as Ew.d
//   Lw, Aw, A  (recognised for readers of records; the number writer fills
//             them with asterisks)
//   nX        n blanks;  /  a new line
//
// Every number field is exactly w characters, right-adjusted, and w asterisks
// when the value does not fit. Values are rounded from their exact binary
// value with halves away from zero. The 0 before the point of a magnitude
// below 1 is written only where the field has room for it. A negative value
// that rounds to zero keeps its sign ("-0.0000"). NaN is written "NaN",
// infinities "Infinity" or "Inf" with their sign, as room allows.
//
// The writers never allocate: they fill a caller's field of w characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/ns.h"

FLIB_NS_BEGIN

// One edit descriptor.
struct EditDesc {
  char kind = 'I';  // 'I', 'F', 'E', 'G', 'L', 'A', 'X' or '/' (upper case)
  int w = 0;        // field width (for X the number of blanks; 0 for A and /)
  int d = -1;       // I: minimum digits m, F and E: decimals, G: significant digits; -1 = absent

  // True for the descriptors that take a value from the list (I F E G L A).
  constexpr bool is_data() const noexcept { return kind != 'X' && kind != '/'; }
};

// Largest width and digit count the parser accepts.
constexpr int EDIT_MAX_WIDTH = 255;

// A parsed format: the descriptors in order with repeat counts expanded, and
// the place where the list starts again when the values outrun it (the last
// group at the outer level, or the start).
class EditFormat {
 public:
  // Parses a format such as "(10f8.2)"; nothing (no value) when the text is
  // not a well-formed list of the descriptors above.
  static std::optional<EditFormat> parse(std::string_view text);

  std::span<const EditDesc> items() const noexcept { return items_; }
  std::size_t reversion() const noexcept { return revert_; }
  // The first descriptor that takes a value, or nothing.
  const EditDesc* first_data() const noexcept;

 private:
  std::vector<EditDesc> items_;
  std::size_t revert_ = 0;
};

// Field writers: each fills exactly w characters at `out` (nothing when w <= 0).
void edit_i(char* out, int w, int m, std::int64_t v) noexcept;
void edit_f(char* out, int w, int d, double v) noexcept;
void edit_e(char* out, int w, int d, double v) noexcept;
void edit_g(char* out, int w, int d, double v) noexcept;

// Writes v with one data descriptor into desc.w characters at `out`. A real
// under I is written as its nearest whole number (halves away from zero), and
// as asterisks when that lies outside the 64-bit range; L and A give
// asterisks.
void put_value(char* out, const EditDesc& desc, double v) noexcept;
void put_value(char* out, const EditDesc& desc, std::int64_t v) noexcept;

// v written with the first data descriptor of the format text; empty when the
// text is not a valid format.
std::string write_number(std::string_view fmt, double v);
std::string write_number(std::string_view fmt, std::int64_t v);

// Writes the values of one record with a format, appending to a line buffer
// that the caller owns (and may reuse from record to record). Blanks of X
// descriptors are written as they come before the next value; when the values
// outrun the format a new line begins at the reversion point, as does each "/".
class RecordWriter {
 public:
  RecordWriter(const EditFormat& fmt, std::string& out) noexcept : fmt_(fmt), out_(out) {}
  void put(double v);
  void put(float v) { put(static_cast<double>(v)); }
  void put(std::int64_t v);
  void put(std::int32_t v) { put(static_cast<std::int64_t>(v)); }

 private:
  const EditDesc* next_data();  // writes X and / on the way; null when the format has no data item
  const EditFormat& fmt_;
  std::string& out_;
  std::size_t pos_ = 0;
};

FLIB_NS_END
