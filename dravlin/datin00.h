// The engine's column-file reader: one column of a meteorological data file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/fixtext.h"
#include "records.h"

namespace dravlin {

// Values at or below this mark a gap in a data file.
inline constexpr float kMissing = BRISKO_MISSING_VALUE;

// Reads one column of the data file named by spec ("file;column", column
// reference 'fac*col+add' with "#N" column N, "\N" column N+1, or a header
// name; blank = column 1) into vec(nbeg..nend), vec holding the positions
// n0, n0+1, ... . Lines, the header's included, are read whole, however
// long. The k-th data line fills position nbeg+k-1; lines after
// nend are not read. A raw value at or below -999 is a gap, filled by
// interpolation; other values become value*fac + add and stay values even
// where that brings them to -999 or below. On failure errmsg gets
// an "xDATIN00: ..." message (it is not touched on success) and vec is left
// as it was, except after "Not enough data" or an unreadable value (the
// values read until then stand). A message naming the file is made for a
// buffer of `room` characters (flib/fixtext.h file_message: a long path
// keeps its end).
void DATIN00(std::string_view spec, int32_t n0, int32_t nbeg, int32_t nend, std::span<float> vec,
             std::string& errmsg, std::size_t room = flib::kMessageRoom);

}  // namespace dravlin
