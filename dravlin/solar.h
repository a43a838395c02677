// Solar geometry and radiation: irradiance outside the atmosphere, solar
// declination, day length, extraterrestrial radiation, the Angstrom relation
// between relative sunshine and global radiation, and PAR.
//
// Years have 365 days; day d runs from 1 (1 January) to 365, and any other
// day number is the day of the year it falls on (day_of_year). Latitudes and
// longitudes are degrees (north and east positive). Daily series of ny years
// hold day d of year y at index 365*(y-1)+d-1 (0-based here).
#pragma once

#include <cstdint>
#include <span>

#include "calendar.h"

namespace dravlin {

// Irradiance outside the atmosphere on day d, W/m2.
float SOLCONST(int d) noexcept;

// Solar declination on day d, radians.
float DECLINAT(int d) noexcept;

// Half day length on day d at the latitude: hours from sunrise to solar noon
// (0 when the sun does not rise, 12 when it does not set).
float SUNDOWN(float latitude, int d) noexcept;

// Daily extraterrestrial radiation at the latitude, Wh/m2 per day
// (0 on days without sunrise).
void TOPENE(float latitude, std::span<float, kDaysPerYear> etopd) noexcept;

// Global radiation from relative sunshine (Angstrom relation, a = 0.25,
// b = 0.5): psund in % of the day length, ened out in kJ/m2 per day;
// both hold 365*ny values. ny <= 0 writes nothing.
void GRNDENE(float latitude, int ny, std::span<const float> psund, std::span<float> ened);

// Relative sunshine (0..100 %) from global radiation (kJ/m2 per day), the
// inverse of GRNDENE with the ratio clamped to 0.25..0.75. ny <= 0 writes
// nothing.
void GRNDSUN(float latitude, int ny, std::span<const float> ened, std::span<float> psund);

// PAR from global radiation (kJ/m2 per day): pard (365*ny) is the mean over
// the daylight hours, parav (ny) the year's radiation over the year's daylight
// hours, both umol/m2/s; sunupv gets the day length in hours. ny <= 0 fills
// only sunupv.
void TOPPAR(float latitude, int ny, std::span<const float> ened, std::span<float> parav,
            std::span<float> pard, std::span<float, kDaysPerYear> sunupv);

// Local time of sunrise (hours, with the time zone of the nearest multiple of
// 15 degrees of longitude) and the day length (hours).
struct SunTimes {
  float sunrise;
  float daylength;
};
SunTimes SOLUP(float longitude, float latitude, int d);

}  // namespace dravlin
