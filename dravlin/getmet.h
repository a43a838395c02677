// Meteorological data of a run: daily temperature, precipitation, relative
// sunshine and global radiation from climate normals and data files.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "calendar.h"
#include "flib/fixtext.h"

namespace dravlin {

// Largest number of years whose daily series the engine can index.
inline constexpr int32_t kMaxYears = std::numeric_limits<int32_t>::max() / kDaysPerYear;

// Builds the four daily series of ny years (365*ny values each): tempd (degC),
// precd (mm/d), psund (% of the day length), ened (kJ/m2/d). For each of
// temperature, precipitation and sunshine the source text "file;column"
// names a data file (iresv[v] == 1: 12*ny monthly values, other: 365*ny
// daily values); a blank one takes the monthly normals of the site's cell in
// the grid file defmetfile. A sunshine source text may carry the unit flag
// "/h" (sunshine hours) or "/E" (global radiation, kJ/m2/d) at the end of its
// file part or at its very end. Monthly values become daily ones through
// MAKDAILY, spreading monthly precipitation over the cell's wet days (13 a
// month without a cell). Returns an empty text on success, else the "x"
// message, made for a buffer of `room` characters (a long path keeps its
// end, flib/fixtext.h file_message); the four series are written only on
// success.
std::string GETMET(std::string_view defmetfile, std::string_view tempfile,
                   std::string_view precfile, std::string_view sunfile, float longitude,
                   float latitude, int32_t ny, std::span<const int32_t, 3> iresv,
                   std::span<float> tempd, std::span<float> precd, std::span<float> psund,
                   std::span<float> ened, std::size_t room = flib::kMessageRoom);

// Frees the work series that GETMET keeps for its next calls.
void release_getmet_work() noexcept;

}  // namespace dravlin
