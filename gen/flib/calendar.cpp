#include "flib/calendar.h"

#include <cmath>

FLIB_NS_BEGIN

namespace {

// Days before the first of each month: common year, leap year.
constexpr std::int32_t kMonCum[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Degrees to radians, as the helpers have always rounded it.
constexpr double kRad = 0.017453293;

}  // namespace

std::int32_t LEAPIDX(std::int32_t year) noexcept {
  // A remainder of 0 means the same for negative years.
  const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  return leap ? 2 : 1;
}

std::int32_t DAYOFYR(std::int32_t day, std::int32_t month, std::int32_t year) noexcept {
  if (month < 1 || month > 12) return 0;
  // In 64 bits, so that a huge day wraps instead of overflowing.
  const std::int64_t doy = static_cast<std::int64_t>(day) + kMonCum[LEAPIDX(year) - 1][month - 1];
  return static_cast<std::int32_t>(doy);
}

bool DOY2DATE(std::int32_t year, std::int32_t doy, std::int32_t& day, std::int32_t& month) noexcept {
  if (doy < 1) return false;
  const std::int32_t* cum = kMonCum[LEAPIDX(year) - 1];
  std::int32_t m = 12;
  while (cum[m - 1] >= doy) --m;  // stops at January, whose count 0 is below doy
  month = m;
  day = doy - cum[m - 1];
  return true;
}

double SINDIFF(double a, double w, double b) noexcept {
  return w * kRad * (std::sin(a * kRad + b * kRad) - std::sin(a * kRad));
}

FLIB_NS_END
