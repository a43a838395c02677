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
#include "flib/numread.h"

FLIB_NS_BEGIN

// One edit descriptor.
struct EditDesc {
  char kind = 'I';  // 'I', 'F', 'E', 'D', 'G', 'L', 'A', 'X' or '/' (upper case; D in input formats only)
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
  // The same for reading records: Dw.d (a real, as Ew.d) is accepted too.
  static std::optional<EditFormat> parse_input(std::string_view text);

  std::span<const EditDesc> items() const noexcept { return items_; }
  std::size_t reversion() const noexcept { return revert_; }
  // The first descriptor that takes a value, or nothing.
  const EditDesc* first_data() const noexcept;

 private:
  static std::optional<EditFormat> parse_as(std::string_view text, bool reading);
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

// Reading records with a format (formats parsed by EditFormat::parse_input).
// A field is the next w columns of the record; a record shorter than that is
// taken as padded with blanks. Inside a field blanks are ignored and a field
// of blanks reads 0. I fields hold an optional sign and digits. F, E, D and G
// fields hold a real: an optional sign, digits with an optional point, and
// an optional exponent written with E, D (either case) or a bare sign
// ("1.5E2", "1.5D2", "1.5+2"); without a point the last d digits of the
// number are decimals (F8.2 reads "1234" as 12.34). L fields read T or F (an
// optional point before them; lower case too; blank reads false). X passes n
// columns, "/" goes on to the next record, and a format that runs out of
// descriptors starts again at its reversion point on the next record.

// One field: true when the text is a value of the descriptor's kind (reals
// are rounded once from the decimal text to the target type).
bool read_field(std::string_view field, const EditDesc& desc, double& x) noexcept;
bool read_field(std::string_view field, const EditDesc& desc, float& x) noexcept;
bool read_field(std::string_view field, const EditDesc& desc, int32_t& x) noexcept;
bool read_field(std::string_view field, const EditDesc& desc, bool& x) noexcept;

// One read with a format: it starts at the next line of the source, takes the
// values in order and leaves the rest of its last record unread. Status end:
// the source ended first; bad: a field is not a value of its kind (its target
// keeps its value; the targets before it are read), or the format takes no
// value.
class RecordReader {
 public:
  RecordReader(const EditFormat& fmt, LineSource& src) noexcept : fmt_(fmt), src_(src) {}
  NumStatus read(double& x) { return read_one(x); }
  NumStatus read(float& x) { return read_one(x); }
  NumStatus read(int32_t& x) { return read_one(x); }
  NumStatus read(bool& x) { return read_one(x); }

 private:
  template <class T>
  NumStatus read_one(T& x);
  bool next_record();
  const EditFormat& fmt_;
  LineSource& src_;
  std::string_view line_;
  std::size_t col_ = 0;
  std::size_t pos_ = 0;
  bool started_ = false;
};

// A whole read of out.size() values (one READ statement).
template <class T>
NumResult read_record(const EditFormat& fmt, LineSource& src, std::span<T> out) {
  RecordReader r(fmt, src);
  NumResult res;
  for (T& x : out) {
    res.status = r.read(x);
    if (res.status != NumStatus::ok) return res;
    ++res.count;
  }
  return res;
}

FLIB_NS_END
