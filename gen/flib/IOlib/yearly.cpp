#include "flib/IOlib/yearly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/numtext.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// Cells of the period without a valid value. Validity rests on the raw file
// value alone: a valid value that factor and term bring to or below the
// marker stays valid, so holes are marked apart from every value.
constexpr float kHole = -std::numeric_limits<float>::infinity();
// The file part "=" leaves this in the first position of the period.
constexpr float kMarker = -999999.0f;

// The nearest valid year on one side of the period, for one step.
struct Neighbour {
  bool set = false;
  int64_t year = 0;
  float value = 0.0f;
};

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// The gaps of step s of the period table filled along the years: linear
// between the nearest valid years (the neighbours outside the period count),
// the first or last valid value beyond them; the arithmetic of VECINTP. False
// when the step has no valid year at all.
bool fill_step(std::span<float> table, int64_t ny, int64_t nstep, int64_t s, int64_t iyrb,
               const Neighbour& lo, const Neighbour& hi) {
  auto cell = [&](int64_t j) -> float& { return table[static_cast<std::size_t>(j * nstep + s)]; };
  bool have_left = lo.set;
  int64_t lj = lo.year - iyrb;
  float lv = lo.value;
  int64_t j = 0;
  while (j < ny) {
    if (cell(j) != kHole) {
      have_left = true;
      lj = j;
      lv = cell(j);
      ++j;
      continue;
    }
    int64_t e = j;
    while (e < ny && cell(e) == kHole) ++e;
    bool have_right = true;
    int64_t rj = 0;
    float rv = 0.0f;
    if (e < ny) {
      rj = e;
      rv = cell(e);
    } else if (hi.set) {
      rj = hi.year - iyrb;
      rv = hi.value;
    } else {
      have_right = false;
    }
    if (!have_left && !have_right) return false;
    if (!have_left) {
      for (int64_t k = j; k < e; ++k) cell(k) = rv;
    } else if (!have_right) {
      for (int64_t k = j; k < e; ++k) cell(k) = lv;
    } else {
      const float slope = (rv - lv) / static_cast<float>(rj - lj);
      for (int64_t k = j; k < e; ++k) cell(k) = lv + slope * static_cast<float>(k - lj);
    }
    j = e;
  }
  return true;
}

// Opens the data file; an empty handle with the message (for a buffer of
// `room` characters) when it cannot be.
Unit open_data(std::string_view file, std::string_view prefix, std::string& msg, std::size_t room = kMessageRoom) {
  OpenError why{};
  Unit u = Unit::open_read(file, &why);
  if (!u) msg = open_failure(prefix, "File", file, why, false, room);
  return u;
}

#if FLIB_LATE
// SCALCOLN's checks of a column reference before its file is read: the file
// (f, trimmed) exists, the reference reads; a column name is left in cname
// (isname) for the header. Returns the message, or an empty text.
std::string column_reference(std::string_view f, std::string_view spec, int32_t& icol, float& fac, float& add,
                             std::string& cname, bool& isname) {
  if (file_missing(f)) return file_message("xFile  ", f, "  does not exist!");
  const bool ok = COLSPEC(spec, fac, add, cname, isname, icol);
  if (!isname && icol == 0) return cat({"x", trim_blanks(spec), ": \"\\\" or \"#\" must be followed by column NUMBER!"});
  if (!ok) return file_message(cat({"xColumn reference  ", trim(spec), "  for  "}), f, "  cannot be read!");
  return {};
}

// The column of a name in the header of the file open on u (read from its
// start); the message when the file holds comment lines only or the name is
// not in the header.
std::string header_column(Unit& u, std::string_view f, std::string_view cname, int32_t& icol) {
  u.rewind();
  const int32_t ncom = SKIPCOM(u.number(), "!");
  if (ncom < 0) return file_message("xFile  ", f, "  holds no data!");
  icol = header_word(u.number(), ncom, cname);
  if (icol == 0) return file_message(cat({"xColumn with name  ", trim_blanks(cname), "  not found in  "}), f, "");
  return {};
}
#endif

}  // namespace

std::string yearly_column(std::string_view prefix, std::string_view part, std::string_view file, ColumnRef& ref,
                          std::size_t room) {
  if (COLSPEC(part, ref.fac, ref.add, ref.cname, ref.isname, ref.icol)) return {};
  return file_message_or_brief({cat({prefix, ": Column reference  ", trim(part), "  for  "}), "  cannot be read!"},
                      {cat({prefix, ": Bad column  ", trim(part), "  for  "}), {}}, file, room);
}

std::string read_yearly(std::string_view spec, const YearlyCaller& caller, int32_t n0, int32_t iyrb,
                        int32_t iyre, int32_t nstep, float xmiss, std::span<float> vec) {
  const std::string pfx = cat({caller.prefix, ": "});
  const std::size_t room = caller.room;
  if (iyrb < n0) return pfx + "iyrb < n0!";
  if (nstep < 1) return pfx + "nstep < 1!";
  if (iyre < iyrb) return pfx + "iyre < iyrb!";
  // Counted in 64 bits: years times steps can exceed every 32-bit bound.
  const int64_t ny = int64_t{iyre} - iyrb + 1;
  const int64_t count = ny * nstep;
  const int64_t offset = int64_t{iyrb} - n0;
  if (offset + count > static_cast<int64_t>(vec.size())) return pfx + "Period beyond the end of the vector!";
  const std::span<float> out = vec.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));

  if (is_constant_spec(spec)) {
    float x = 0.0f;
    if (constant_numbers(spec, std::span<float>(&x, 1)) < 1)
      return cat({pfx, "Cannot read a number from  ", trim(spec), "  !"});
    std::fill(out.begin(), out.end(), x);
    return {};
  }

  std::array<std::string, 2> parts;
  SPLITDLM(spec, ';', parts, std::max<std::size_t>(spec.size(), 1));
  if (ISCHAR(parts[0], '=') != 0) {
    out[0] = kMarker;
    return {};
  }
  const std::string_view file = trim_blanks(parts[0]);

  float fac = 1.0f, add = 0.0f;
  int32_t icol = 1;
  std::string msg;
  std::size_t skip = 0;  // items between the year and the value
#if FLIB_LATE
  // SCALCOLN's column, resolved on the one open of the file that the data
  // are read from (a name is looked up in the header of the same bytes).
  std::string cname;
  bool isname = false;
  if (std::string m = column_reference(file, parts[1], icol, fac, add, cname, isname); !m.empty()) return m;
  Unit u = open_data(file, isname ? std::string_view("x") : std::string_view(pfx), msg, room);
  if (!u) return msg;
  if (isname) {
    if (std::string m = header_column(u, file, cname, icol); !m.empty()) return m;
  }
  u.rewind();
  // A named column was found in the header, so the file holds data; a column
  // number is taken without looking.
  if (SKIPCOM(u.number(), "!") < 0) std::fputs("Impossible!\n", stdout);
  skip = icol > 2 ? static_cast<std::size_t>(icol - 2) : 0;
#else
  if (file_missing(file))
    return file_message_or_brief({pfx + "File  ", "  does not exist!"}, {pfx + "File does not exist:  ", {}}, file, room);
  ColumnRef ref;
  if (std::string m = yearly_column(caller.prefix, parts[1], file, ref, room); !m.empty()) return m;
  fac = ref.fac;
  add = ref.add;
  icol = ref.icol;
  const std::string& cname = ref.cname;
  const bool isname = ref.isname;
  Unit u = open_data(file, pfx, msg, room);
  if (!u) return msg;
  u.rewind();
  const int32_t ncom = SKIPCOM(u.number(), "!");
  if (ncom < 0) return file_message_or_brief({pfx + "File  ", "  holds no data!"}, {pfx + "No data in  ", {}}, file, room);
  if (isname) {
    icol = header_word(u.number(), ncom, cname) - 1;
    if (icol < 0)
      return file_message_or_brief({cat({pfx, "Column with name  ", trim_blanks(cname), "  not found in  "}), {}},
                          {cat({pfx, "No column  ", trim_blanks(cname), "  in  "}), {}}, file, room);
  }
  skip = icol > 1 ? static_cast<std::size_t>(icol - 1) : 0;
#endif
  if (!caller.apply_add) add = 0.0f;

  // One pass over the data lines: the period's cells, and per step the
  // nearest valid year before and after the period.
  std::vector<float> table(static_cast<std::size_t>(count), kHole);
  std::vector<Neighbour> below(static_cast<std::size_t>(nstep)), above(static_cast<std::size_t>(nstep));
  bool found = false;
  int64_t ymin = std::numeric_limits<int64_t>::max(), ymax = std::numeric_limits<int64_t>::min();
  int64_t k = 0;   // data lines
  int64_t b = 0;   // lines of the current block
  int64_t y1 = 0;  // year of the block's first line
  std::string_view line;
  while (u.read_line(line)) {
    if ((!line.empty() && line[0] == '!') || is_blank(line)) continue;
    ++k;
    ListReader r(line);
    int64_t y = 0;
    bool year_ok = false;
#if FLIB_LATE
    float fy = std::numeric_limits<float>::quiet_NaN();  // stays NaN for a null item
    if (r.read(fy) == NumStatus::ok && std::isfinite(fy)) {
      const double ry = std::round(static_cast<double>(fy));  // halves away from zero
      if (ry >= -2147483648.0 && ry <= 2147483647.0) {
        y = static_cast<int64_t>(ry);
        year_ok = true;
      }
    }
#else
    int32_t iy = std::numeric_limits<int32_t>::min();  // stays so for a null item
    if (r.read(iy) == NumStatus::ok && iy != std::numeric_limits<int32_t>::min()) {
      y = iy;
      year_ok = true;
    }
#endif
    if (!year_ok) return file_message(pfx + "File ", file, ": No year in data line " + std::to_string(k), room);
    float x = xmiss;  // a null item is a gap
    NumStatus st = skip > 0 ? r.skip(skip) : NumStatus::ok;
    if (st == NumStatus::ok) st = r.read(x);
    if (st != NumStatus::ok)
      return file_message_or_brief({pfx + "File ", cat({": No number in column", I2CFMT(icol, 4), " of data line ", std::to_string(k)})},
                          {cat({pfx, "Data line ", std::to_string(k), ", column ", std::to_string(icol), ": no number:  "}), {}},
                          file, room);
    const int64_t s = (k - 1) % nstep;
    if (nstep > 1) {
      ++b;
      if (b == 1) y1 = y;
      if (b == nstep) {
        if (y != y1)
          return file_message(pfx + "File ", file,
                              cat({": Wrong number of data in year", I2CFMT(static_cast<int32_t>(y1), 5), " (?)"}), room);
        b = 0;
      }
    }
    if (!(x > xmiss)) continue;
    found = true;
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
    if (fac != 1.0f) x = x * fac;
    if (add != 0.0f) x = x + add;
    if (!value_in_range(x, caller.prefix, file, "year", y, msg, room)) return msg;
    const auto si = static_cast<std::size_t>(s);
    if (y < iyrb) {
      if (!below[si].set || y >= below[si].year) below[si] = {true, y, x};
    } else if (y > iyre) {
      if (!above[si].set || y <= above[si].year) above[si] = {true, y, x};
    } else {
      table[static_cast<std::size_t>((y - iyrb) * nstep + s)] = x;
    }
  }
  u.close();

  if (!found) return file_message(pfx + "File ", file, cat({": No data in column", I2CFMT(icol, 4)}), room);
#if FLIB_LATE
  if (ymax < iyrb || ymin > iyre) return file_message(pfx + "File ", file, ": Data and simulation period do not overlap!", room);
#endif

  // Every step is filled before anything reaches the vector: filling
  // between two valid values of opposite sign near the ends of the real
  // range can leave it, and then the vector stays as it was. A step without
  // any valid year ends the filling; the steps before it are handed out.
  int64_t filled = 0;
  while (filled < nstep) {
    const auto si = static_cast<std::size_t>(filled);
    if (!fill_step(table, ny, nstep, filled, iyrb, below[si], above[si])) break;
    ++filled;
  }
  for (int64_t j = 0; j < ny; ++j) {
    for (int64_t s = 0; s < filled; ++s) {
      if (!value_in_range(table[static_cast<std::size_t>(j * nstep + s)], caller.prefix, file, "year", iyrb + j, msg,
                          room))
        return msg;
    }
  }
  for (int64_t s = 0; s < filled; ++s) {
    for (int64_t j = 0; j < ny; ++j) {
      const auto c = static_cast<std::size_t>(j * nstep + s);
      out[c] = table[c];
    }
  }
  if (filled < nstep) return pfx + "Error in vecintp!";
  return {};
}

void VARIN01(std::string_view spec, int32_t n0, int32_t iyrb, int32_t iyre, int32_t nstep, float xmiss,
             std::span<float> vec, std::string& errmsg) {
  if constexpr (FLIB_LATE) errmsg.clear();
  if (iyrb < n0) {
    errmsg = "xVARINO1: iyrb < n0!";
    return;
  }
  std::string msg = read_yearly(spec, {"xVARIN01", true}, n0, iyrb, iyre, nstep, xmiss, vec);
  if (!msg.empty()) errmsg = std::move(msg);
}

#if FLIB_LATE

void SCALCOLN(std::string_view file, std::string_view spec, int32_t& icol, float& fac, float& add,
              std::string& errmsg) {
  const std::string_view f = trim_blanks(file);
  std::string cname;
  bool isname = false;
  errmsg = column_reference(f, spec, icol, fac, add, cname, isname);
  if (!errmsg.empty() || !isname) return;
  Unit u = open_data(f, "x", errmsg);
  if (!u) return;
  errmsg = header_column(u, f, cname, icol);
}

#endif

FLIB_NS_END
