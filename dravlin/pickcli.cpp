// Climate-normals grid file.
#include "pickcli.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "flib/IOlib/units.h"
#include "flib/numread.h"

namespace dravlin {

namespace {

// Cell index of a coordinate: the nearest whole number to (v - v0)/dv + 0.5
// (halves away from zero), i.e. floor((v - v0)/dv) + 1 east or north of the
// origin. False when it is no whole number of the int range.
bool cell_index(float v, float v0, float dv, int32_t& idx) {
  const float t = (v - v0) / dv + 0.5f;
  if (!std::isfinite(t) || std::fabs(t) >= 2147483520.0f) return false;
  idx = static_cast<int32_t>(std::lround(t));
  return true;
}

using Groups = std::span<const std::span<float, 12>, 5>;

// Items of one record: I, J and the five groups of 12 months.
constexpr int kItems = 2 + 5 * 12;
// Most lines (blank ones) the quick look takes for one record.
constexpr int32_t kMaxLines = int32_t{1} << 28;

constexpr bool is_blank_char(char c) noexcept { return c == ' ' || c == '\t' || c == '\0'; }
constexpr bool ends_item(char c) noexcept { return is_blank_char(c) || c == ',' || c == '/'; }
constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Passes over a value as grid files write it, starting at p: an optional
// "-", digits with at most one decimal point, short enough that it cannot
// leave the float range, followed by a blank or the end of the line. Such an
// item always reads as a number. Returns its end, or nullptr when the item
// has any other form.
const char* plain_value(const char* p, const char* e) noexcept {
  const char* b = p;
  if (*p == '-') ++p;
  const char* d = p;
  while (p != e && is_digit(*p)) ++p;
  std::ptrdiff_t digits = p - d;
  if (p != e && *p == '.') {
    const char* f = ++p;
    while (p != e && is_digit(*p)) ++p;
    digits += p - f;
  }
  if (digits == 0 || p - b > 30 || (p != e && !is_blank_char(*p))) return nullptr;
  return p;
}

// One record, with the full list-directed reader, straight into i, j and the
// groups. A record cut short (a "/" or a null item ",," among its items,
// the cell indices included) leaves items unread: it is as unreadable as one
// with a word among its numbers (bad), although what it holds has been read
// in as far as it goes. Each value is read through a stand-in NaN, which no
// item text can give, so a value left as it was shows; the indices through
// the smallest int, which no cell index can be (the site's cell always lies
// well inside the int range), so a record with that index is never the
// site's in any case.
flib::NumStatus read_record(flib::UnitLines& lines, int32_t& i, int32_t& j, Groups groups) {
  constexpr int32_t kUnread = std::numeric_limits<int32_t>::min();
  flib::ListReader reader(lines);
  i = j = kUnread;
  flib::NumStatus st = reader.read(i);
  if (st == flib::NumStatus::ok) st = reader.read(j);
  bool cut = i == kUnread || j == kUnread;
  for (int g = 0; g < 5; ++g)
    for (std::size_t m = 0; m < 12 && st == flib::NumStatus::ok; ++m) {
      float v = std::numeric_limits<float>::quiet_NaN();
      st = reader.read(v);
      if (std::isnan(v)) cut = true;
      else groups[g][m] = v;
    }
  if (st == flib::NumStatus::ok && cut) return flib::NumStatus::bad;
  return st;
}

enum class Scan {
  passed,  // a plain record of another cell: its values were not stored
  found,   // a plain record of the cell: read into the groups
  full,    // the record is not plain: it needs the full reader
  end      // the file ended within or before the record
};

// The quick look at the next record: its items are only checked, and only
// the record of cell (ix, iy) is converted. It reads the same lines the full
// reader would, as long as every item is plain (no commas, slashes, repeats,
// exponents, "+" signs or NUL bytes); lines = the lines taken.
Scan scan_record(flib::Unit& unit, int32_t ix, int32_t iy, int32_t& i, int32_t& j, Groups groups,
                 int32_t& lines) {
  lines = 0;
  int item = 0;
  bool cell = false;  // the record is that of (ix, iy)
  std::string_view line;
  while (item < kItems) {
    if (lines == kMaxLines) return Scan::full;  // leaves the count of lines to step back small
    if (!unit.read_line(line)) return Scan::end;
    ++lines;
    // A NUL byte: padding between items, or inside one, which the full
    // reader then reads as no number.
    if (line.find('\0') != std::string_view::npos) return Scan::full;
    const char* p = line.data();
    const char* const e = p + line.size();
    while (item < kItems) {
      while (p != e && is_blank_char(*p)) ++p;
      if (p == e) break;
      const char* b = p;
      if (item < 2) {
        while (p != e && !ends_item(*p)) ++p;
        if (p == b || !flib::parse_item(std::string_view(b, static_cast<std::size_t>(p - b)), item == 0 ? i : j))
          return Scan::full;
        cell = item == 1 && i == ix && j == iy;
      } else {
        p = plain_value(b, e);
        if (p == nullptr) return Scan::full;
        if (cell) {
          const auto k = static_cast<std::size_t>(item - 2);
          flib::parse_item(std::string_view(b, static_cast<std::size_t>(p - b)), groups[k / 12][k % 12]);
        }
      }
      ++item;
    }
  }
  return cell ? Scan::found : Scan::passed;
}

}  // namespace

void PICKCLI(std::string_view file, float longitude, float latitude, std::span<float, 12> tempm,
             std::span<float, 12> precm, std::span<float, 12> auxm, std::span<float, 12> wetm,
             std::span<float, 12> sunm, int32_t& istat, flib::OpenError* why) {
  flib::OpenError reason = flib::OpenError::missing;
  flib::Unit unit = flib::Unit::open_read(file, &reason);
  if (!unit) {
    istat = reason == flib::OpenError::missing   ? PICKCLI_NO_DATA
            : reason == flib::OpenError::no_unit ? PICKCLI_NO_UNIT
                                                 : PICKCLI_NOT_OPENED;
    if (why) *why = reason;
    return;
  }
  if (flib::SKIPCOM(unit.number(), "!") < 0) {
    istat = PICKCLI_NO_DATA;
    return;
  }
  istat = PICKCLI_NO_CELL;

  // Header: back to the last comment line (or stay at the first line); a
  // word, then X0, Y0, two unused numbers, DX, DY, read over as many lines as
  // it takes.
  unit.backspace(1);
  flib::UnitLines lines(unit.number());
  float header[6] = {};
  {
    flib::ListReader reader(lines);
    if (reader.skip(1) != flib::NumStatus::ok || !reader.read(std::span<float>(header, 6))) {
      istat = PICKCLI_NO_DATA;
      return;
    }
  }
  const float x0 = header[0], y0 = header[1], dx = header[4], dy = header[5];
  int32_t ix = 0, iy = 0;
  if (dx == 0.0f || dy == 0.0f) {
    istat = PICKCLI_NO_DATA;
    return;
  }
  if (!cell_index(longitude, x0, dx, ix) || !cell_index(latitude, y0, dy, iy)) return;

  // Records, each starting on the line after the one the last one ended on.
  // A record that cannot be read as numbers is passed over; the end of the
  // file ends the search. Records of other cells are only looked over; the
  // groups are nevertheless left as if every record had been read into them:
  // whenever the full reader is needed, it starts again at the last record
  // passed over (a plain record sets every value), and reads on from there.
  int32_t i = 0, j = 0;
  const std::span<float, 12> group_list[5] = {tempm, precm, auxm, wetm, sunm};
  const Groups groups(group_list);
  int32_t pending = 0;  // lines of the last record passed over, 0 when the groups hold it
  for (;;) {
    int32_t used = 0;
    const Scan scan = scan_record(unit, ix, iy, i, j, groups, used);
    if (scan == Scan::passed) {
      pending = used;
      continue;
    }
    if (scan == Scan::found) {
      istat = PICKCLI_FOUND;
      return;
    }
    unit.backspace(pending + used);
    // The record passed over (if any), then the one that needs the full
    // reader; at the end of the file, everything up to the end.
    int32_t left = pending > 0 ? 2 : 1;
    while (scan == Scan::end || left-- > 0) {
      const flib::NumStatus st = read_record(lines, i, j, groups);
      if (st == flib::NumStatus::end) return;
      if (st == flib::NumStatus::ok && i == ix && j == iy) {
        istat = PICKCLI_FOUND;
        return;
      }
    }
    pending = 0;
  }
}

}  // namespace dravlin
