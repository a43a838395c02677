// Climate normals: the monthly values of the grid cell that holds a site.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "flib/IOlib/units.h"

namespace dravlin {

// Status of PICKCLI.
enum : int32_t {
  PICKCLI_FOUND = 0,        // the cell's record was found
  PICKCLI_NO_CELL = 1,      // the file has no record for the cell
  PICKCLI_NO_DATA = -1,     // no such file, no line besides comments, or the header unusable
  PICKCLI_NOT_OPENED = -2,  // the file is there but cannot be read (no permission, not a
                            // regular file, in UTF-16 or UTF-32, a failure of the system)
  PICKCLI_NO_UNIT = -3,     // the file is there but no unit (file descriptor) was free
  PICKCLI_NO_MEMORY = -4    // memory ran short (the routine throws; the export gives this)
};

// Looks up the cell of (longitude, latitude) in the climate-normals grid file
// `file` (trailing blanks ignored) and fills the five groups of 12 monthly
// values: temperature (degC), precipitation (mm), an auxiliary group, wet
// days and relative sunshine (%). The file: leading "!" comment lines, the
// header (the last comment line, or the first line) with a word and the six
// numbers X0 Y0 - - DX DY, then records "I J" and 60 values, which may span
// several lines. Records are read straight into the groups, so after status
// 1 they hold the last record read; after a negative status they are
// untouched. A file that cannot be opened gives status -1 when it does not
// exist, else -2 or -3 as above, and, when `why` is given, the reason in
// *why.
void PICKCLI(std::string_view file, float longitude, float latitude, std::span<float, 12> tempm,
             std::span<float, 12> precm, std::span<float, 12> auxm, std::span<float, 12> wetm,
             std::span<float, 12> sunm, int32_t& istat, flib::OpenError* why = nullptr);

}  // namespace dravlin
