// Calendar and angle helpers: the number of the day in the year and back
// (Gregorian leap years, the proleptic rule before year 1 as well), the
// leap-year index that selects the column of a cumulative day table, and a
// difference of sines over an angle interval in degrees.
#pragma once

#include <cstdint>

#include "flib/ns.h"

FLIB_NS_BEGIN

// 2 for a leap year (divisible by 400, or by 4 and not by 100), 1 otherwise.
std::int32_t LEAPIDX(std::int32_t year) noexcept;

// DAY + the number of days before the first of MONTH in YEAR. The day is not
// tested (day 32 of January is day 32 of the year); a month outside 1..12
// gives 0, which no valid date has.
std::int32_t DAYOFYR(std::int32_t day, std::int32_t month, std::int32_t year) noexcept;

// Day and month of day DOY of YEAR. Past the end of the year the month stays
// 12 and the day exceeds 31. A DOY below 1 returns false and leaves DAY and
// MONTH as they were.
bool DOY2DATE(std::int32_t year, std::int32_t doy, std::int32_t& day, std::int32_t& month) noexcept;

// W * rad * (sin(A*rad + B*rad) - sin(A*rad)) with rad = 0.017453293 (A, B in
// degrees).
double SINDIFF(double a, double w, double b) noexcept;

FLIB_NS_END
