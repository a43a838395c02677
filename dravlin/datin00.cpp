// The engine's column-file reader.
#include "datin00.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/interp.h"
#include "flib/numread.h"
#include "flib/text.h"

namespace dravlin {

namespace {

constexpr std::string_view kHeaderSeps{" \0\t,", 4};

std::string name_of(std::string_view s) { return std::string(flib::trim_blanks(s)); }

}  // namespace

void DATIN00(std::string_view spec, int32_t n0, int32_t nbeg, int32_t nend, std::span<float> vec,
             std::string& errmsg, std::size_t room) {
  if (nbeg < n0) {
    errmsg = "xDATINO0: nbeg < n0!";
    return;
  }
  // Positions n0 .. n0 + size - 1 exist; nothing is written beyond them.
  const int64_t last = static_cast<int64_t>(n0) + static_cast<int64_t>(vec.size()) - 1;
  if (nend > last) {
    errmsg = "xDATIN00: nend beyond the end of the vector!";
    return;
  }

  std::string parts[2];
  flib::SPLITDLM(spec, ';', parts, std::max<std::size_t>(spec.size(), 1));
  const std::string file = name_of(parts[0]);
  if (flib::file_missing(file)) {
    errmsg = flib::file_message("xDATIN00: File  ", file, "  does not exist!", room);
    return;
  }

  float fac = 1.0f, add = 0.0f;
  std::string cname;
  bool isname = false;
  int32_t icol = 1;
  const bool spec_ok = flib::COLSPEC(parts[1], fac, add, cname, isname, icol);
  const std::string colpart = name_of(parts[1]);
  if (!isname && icol < 1) {
    errmsg = "xDATIN00: " + colpart + ": \"\\\" or \"#\" must be followed by column NUMBER!";
    return;
  }
  if (!spec_ok) {
    errmsg = flib::file_message("xDATIN00: Cannot read column reference  " + colpart + "  for  ", file, "", room);
    return;
  }

  flib::OpenError why{};
  flib::Unit unit = flib::Unit::open_read(file, &why);
  if (!unit) {
    errmsg = flib::open_failure("xDATIN00: ", "File", file, why, false, room);
    return;
  }
  const int32_t ncom = flib::SKIPCOM(unit.number(), "!");
  if (ncom < 0) {
    errmsg = flib::file_message("xDATIN00: File  ", file, "  holds no data!", room);
    return;
  }
  int64_t lineno = ncom;  // physical number of the last line read

  std::string_view line;
  if (isname) {
    // Header: the first line (then no data line), or the last comment line
    // without its comment mark.
    if (ncom > 0) unit.backspace(1);
    if (!unit.read_line(line)) {
      errmsg = flib::file_message("xDATIN00: File  ", file, "  holds no data!", room);
      return;
    }
    if (ncom == 0) ++lineno;
    if (ncom > 0) line.remove_prefix(line.empty() ? 0 : 1);
    icol = flib::WORDNUM(line, cname, kHeaderSeps);
    if (icol < 1) {
      errmsg = flib::file_message("xDATIN00: Column with name  " + name_of(cname) + "  not found in  ", file, "", room);
      return;
    }
  }

  const int64_t want = static_cast<int64_t>(nend) - nbeg + 1;
  float* out = vec.data() + (nbeg - n0);
  int64_t n = 0;
  std::vector<int64_t> low_values;  // positions of values scaled to -999 or below
  while (n < want && unit.read_line(line)) {
    ++lineno;
    if (line.empty() || line[0] == '!') continue;
    if (flib::is_white(line[0]) && flib::is_blank(line)) continue;
    flib::ListReader reader(line);
    float v = std::numeric_limits<float>::quiet_NaN();  // stays NaN for an empty item
    if (reader.skip(static_cast<std::size_t>(icol - 1)) != flib::NumStatus::ok ||
        reader.read(v) != flib::NumStatus::ok || std::isnan(v)) {
      errmsg = flib::file_message(
          "xDATIN00: No number in column " + std::to_string(icol) + " of line " + std::to_string(lineno) + " in  ", file,
          "", room);
      return;
    }
    // The gap mark is tested on the value as it stands in the file.
    if (v > kMissing) {
      if (fac != 1.0f) v = fac * v;
      if (add != 0.0f) v = v + add;
      // A measured value that factor and offset bring down to the mark is
      // still a value (rare: kept apart so that the filling passes it over).
      if (!(v > kMissing)) low_values.push_back(n);
    }
    out[n++] = v;
  }
  unit.close();

  if (n < want) {
    errmsg = flib::file_message("xDATIN00: Not enough data in  ", file, "", room);
    return;
  }
  float mark = kMissing;
  if (!low_values.empty()) {
    // Gaps become NaN and every number counts as valid for the filling.
    std::size_t next = 0;
    for (int64_t k = 0; k < n; ++k) {
      if (next < low_values.size() && low_values[next] == k)
        ++next;
      else if (!(out[k] > kMissing))
        out[k] = std::numeric_limits<float>::quiet_NaN();
    }
    mark = -std::numeric_limits<float>::infinity();
  }
  if (flib::VECINTP(n0, nbeg, nend, mark, vec) != 0) errmsg = "xDATIN00: Error in vecintp!";
}

}  // namespace dravlin
