/*
 * Reads yearly vectors for the model drivers. INVEC0 parses the source text itself. A constant
 * fills every year. A yearly column file is scanned line by line into a work vector indexed by
 * year - ib, whose holes are then filled by interpolation and range-checked before anything
 * reaches the caller's span. VARIN02 checks its year order and hands the whole job to
 * flib::read_yearly. File messages go through flib's helpers, which fit the file name into the
 * short message room.
 */
#include "yearlyin.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fixtext.h"
#include "flib/interp.h"
#include "flib/numread.h"
#include "flib/numtext.h"
#include "flib/text.h"
#include "records.h"

namespace plimsek {

namespace {

constexpr float kMissing = BRISKO_MISSING_VALUE;
constexpr float kPreset = -1998.0f;  // twice the missing value
// Years without a valid value while the file is read: below every value, so
// that validity rests on the raw file value alone.
constexpr float kHole = -std::numeric_limits<float>::infinity();

// Joins the parts in order; builds message pieces from string views without converting each one
// first.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

}  // namespace

std::string INVEC0(int32_t ib, int32_t ie, std::string_view spec_in, std::span<float> vec) {
  if (ie < ib) return "xINVEC0: IE < IB!";
  // Counted in 64 bits: ib = INT32_MIN and ie = INT32_MAX give 2^32 years, which the next check
  // refuses instead of overflowing.
  const int64_t ny = int64_t{ie} - ib + 1;
  if (ny > std::numeric_limits<int32_t>::max()) return "xINVEC0: Too many years!";
  if (static_cast<int64_t>(vec.size()) < ny) return "xINVEC0: Vector shorter than the years IB..IE!";
  // Only the first ny elements are ever written; any further elements of vec keep their values.
  const std::span<float> out = vec.first(static_cast<std::size_t>(ny));

  const std::string spec = flib::padded(spec_in, YEARSPEC_LEN);
  if (flib::is_blank(spec)) return "xINVEC0: Empty string.";
  if (flib::is_constant_spec(spec)) {
    float x = 0.0f;
    if (flib::constant_numbers(spec, std::span<float>(&x, 1)) < 1)
      return cat({"xINVEC0: Cannot read a number from  ", flib::trim(spec), "  !"});
    std::fill(out.begin(), out.end(), x);
    return {};
  }

  std::array<std::string, 2> parts;
  flib::SPLITDLM(spec, ';', parts, YEARSPEC_LEN);
  const std::string file(flib::trim_blanks(parts[0]));
  if (file.empty()) return "xINVEC0: Empty string.";
  constexpr std::size_t room = flib::kShortMessageRoom;
  if (flib::file_missing(file))
    return flib::file_message_or_brief({"xINVEC0: File ", " does not exist."}, {"xINVEC0: File does not exist:  ", {}}, file, room);

  // The column reference by VARIN02's rule; a column name is not looked up:
  // it reads the first column.
  flib::ColumnRef ref;
  if (std::string m = flib::yearly_column("xINVEC0", parts[1], file, ref, room); !m.empty()) return m;
  const float fac = ref.fac;
  // Columns are counted after the year, so \3 skips two values after it. A column of 1 or less
  // skips none.
  const std::size_t skip = ref.icol > 1 ? static_cast<std::size_t>(ref.icol - 1) : 0;

  flib::OpenError why{};
  flib::Unit u = flib::Unit::open_read(file, &why);
  // A refused encoding (UTF-16, for one) gets its own message; the shorter form keeps the
  // encoding's words only up to " (".
  if (const std::string_view enc = flib::refused_encoding(why); !u && !enc.empty())
    return flib::file_message_or_brief({cat({"xINVEC0: File ", enc, ": "}), {}},
                              {cat({"xINVEC0: File ", enc.substr(0, enc.find(" (")), ": "}), {}}, file, room);
  if (!u)
    return flib::file_message_or_brief({"xINVEC0: File ", cat({" cannot be opened: ", flib::open_reason(why), "."})},
                              {cat({"xINVEC0: File not opened (", flib::open_reason(why), "): "}), {}}, file, room);

  std::vector<float> work(static_cast<std::size_t>(ny), kHole);
  std::string msg;
  bool found = false;
  int64_t k = 0;  // data lines
  std::string_view line;
  while (u.read_line(line)) {
    if ((!line.empty() && line[0] == '!') || flib::is_blank(line)) continue;
    ++k;
    flib::ListReader r(line);
    // A null item leaves year unchanged, so this sentinel tells it apart from a year that was
    // read. The scan stops at the first such line, naming its data-line count k.
    int32_t year = std::numeric_limits<int32_t>::min();  // stays so for a null item
    if (r.read(year) != flib::NumStatus::ok || year == std::numeric_limits<int32_t>::min())
      return flib::file_message("xINVEC0: File ", file, ": No year in data line " + std::to_string(k), room);
    float x = kMissing;  // a null item is a gap
    flib::NumStatus st = skip > 0 ? r.skip(skip) : flib::NumStatus::ok;
    if (st == flib::NumStatus::ok) st = r.read(x);
    if (st != flib::NumStatus::ok)
      return flib::file_message_or_brief(
          {"xINVEC0: File ", cat({": No number in column", flib::I2CFMT(std::max(ref.icol, 1), 4), " of data line ",
                                   std::to_string(k)})},
          {cat({"xINVEC0: Data line ", std::to_string(k), ", column ", std::to_string(std::max(ref.icol, 1)),
                ": no number: "}),
           {}},
          file, room);
    // Validity is tested on the raw value, before the factor: values of -999 or below, NaN, and
    // years outside ib..ie are passed over. A later line for the same year overwrites an earlier
    // one. Example: with ib 1990 and 2*\2, the line "1991 3 5" skips 3 and puts 5 times 2 = 10
    // into work[1].
    if (!(x > kMissing) || year < ib || year > ie) continue;
    if (fac != 1.0f) x = x * fac;
    if (!flib::value_in_range(x, "xINVEC0", file, "year", year, msg, room)) return msg;
    work[static_cast<std::size_t>(int64_t{year} - ib)] = x;
    found = true;
  }
  u.close();

  // With no valid value there is nothing to interpolate from. The whole period gets -1998 and this
  // fixed message, the only failure that writes vec.
  if (!found) {
    std::fill(out.begin(), out.end(), kPreset);
    return "all values in vec(nbeg:nend) are <= vlim";
  }
  // The work vector is handed over whole (indices 0 to ny - 1), with kHole marking the years still
  // to fill.
  flib::VECINTP(0, 0, static_cast<int32_t>(ny - 1), kHole, work);
  // Filling between valid values of opposite sign near the ends of the real
  // range can leave it; the vector then stays as it was.
  for (std::size_t j = 0; j < work.size(); ++j)
    if (!flib::value_in_range(work[j], "xINVEC0", file, "year", int64_t{ib} + static_cast<int64_t>(j), msg, room))
      return msg;
  // Copied only after every check has passed, so any failure above leaves vec untouched.
  std::copy(work.begin(), work.end(), out.begin());
  return {};
}

std::string VARIN02(int32_t iyrb, int32_t iyre, std::string_view spec, std::span<float> vec) {
  // Only the year order is checked here; the padded text, the message prefix and the short message
  // room go to read_yearly.
  if (iyre < iyrb) return "xVARIN02: IYRE < IYRB!";
  return flib::read_yearly(flib::padded(spec, YEARSPEC_LEN), {"xVARIN02", false, flib::kShortMessageRoom}, iyrb, iyrb, iyre, 1,
                           kMissing, vec);
}

}  // namespace plimsek
