// The engine's calendar: every year has 365 days (no leap days), day 1 is
// 1 January, and the months have their common-year lengths. This header is
// the one place where the year's length and the month tables are written;
// the exported header offers the same year to C callers as
// DRAVLIN_DAYS_PER_YEAR and DRAVLIN_MONTHS_PER_YEAR.
#pragma once

namespace dravlin {

inline constexpr int kDaysPerYear = 365;   // days of every year of a series
inline constexpr int kMonthsPerYear = 12;

// 1/365 as a 32-bit float (the rounded decimal the yearly means use).
inline constexpr float kPerDay = 0.002739726f;

// Month lengths, days, January first.
inline constexpr int MONLEN[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days before the first of each month, and the year's length at the end:
// month m (1..12) holds the days JCUM[m-1]+1 .. JCUM[m] of its year.
inline constexpr int JCUM[kMonthsPerYear + 1] = {0,   31,  59,  90,  120, 151, 181,
                                                 212, 243, 273, 304, 334, kDaysPerYear};
// The same table under the name the driver uses.
inline constexpr const int (&kJcum)[kMonthsPerYear + 1] = JCUM;

// The day of the year (1..365) that a day number falls on: 1..365 stay,
// the others count on from there (0 is day 365, 366 day 1, -1 day 364),
// for every int, the difference taken in 64 bits so that nothing wraps.
constexpr int day_of_year(int d) noexcept {
  const long long r = (static_cast<long long>(d) - 1) % kDaysPerYear;
  return static_cast<int>(r < 0 ? r + kDaysPerYear : r) + 1;
}
static_assert(day_of_year(1) == 1 && day_of_year(365) == 365 && day_of_year(0) == 365 && day_of_year(366) == 1 &&
              day_of_year(-2147483647 - 1) == 57 && day_of_year(2147483647) == 307);

// The tables agree with each other and with the year's length.
constexpr bool calendar_consistent() {
  for (int m = 0; m < kMonthsPerYear; ++m)
    if (JCUM[m + 1] - JCUM[m] != MONLEN[m]) return false;
  return JCUM[0] == 0;
}
static_assert(calendar_consistent(), "month lengths and cumulative days disagree");

}  // namespace dravlin
