// Day of the year and back, leap-year index, difference of sines.
#include <gtest/gtest.h>

#include <cstdint>

#include "flib/calendar.h"

namespace {

// LEAPIDX is expected to give 1 for a common year and 2 for a leap year, so LEAPIDX(y) - 1 can
// pick the row of a two-row month table, as InverseOfDayofyr does.
TEST(Leapidx, GregorianRule) {
  EXPECT_EQ(flib::LEAPIDX(1900), 1);
  EXPECT_EQ(flib::LEAPIDX(2000), 2);
  EXPECT_EQ(flib::LEAPIDX(2024), 2);
  EXPECT_EQ(flib::LEAPIDX(2023), 1);
  // calendar.leapdays(1, 10000) = 2424.
  int leap = 0;
  // The count follows the Gregorian rule: 9999 / 4 - 9999 / 100 + 9999 / 400 = 2499 - 99 + 24 =
  // 2424 leap years.
  for (std::int32_t y = 1; y <= 9999; ++y) leap += flib::LEAPIDX(y) == 2;
  EXPECT_EQ(leap, 2424);
  // Proleptic rule before year 1: 0, -4 and -400 are leap years, -100 is not.
  EXPECT_EQ(flib::LEAPIDX(0), 2);
  // In C++, -4 % 4 and -400 % 400 are 0 while -100 % 400 is -100 and -1 % 4 is -1, so these cases
  // pass when every divisibility test compares the remainder with zero.
  EXPECT_EQ(flib::LEAPIDX(-4), 2);
  EXPECT_EQ(flib::LEAPIDX(-400), 2);
  EXPECT_EQ(flib::LEAPIDX(-100), 1);
  EXPECT_EQ(flib::LEAPIDX(-1), 1);
}

// The arguments are day, month, year, and the result counts from 1 on 1 January.
TEST(Dayofyr, WorkedExamplesAndBadMonth) {
  // 1 March is 31 + 29 + 1 = 61 in the leap year 2024 and 31 + 28 + 1 = 60 in 2023.
  EXPECT_EQ(flib::DAYOFYR(1, 3, 2024), 61);
  EXPECT_EQ(flib::DAYOFYR(1, 3, 2023), 60);
  EXPECT_EQ(flib::DAYOFYR(31, 12, 2023), 365);
  EXPECT_EQ(flib::DAYOFYR(31, 12, 2024), 366);
  // The day is added as given, so 40 January gives 40 rather than an error.
  EXPECT_EQ(flib::DAYOFYR(40, 1, 2023), 40);  // the day is not tested
  // Any month outside 1..12, including both ends of the int32 range, gives 0; the stream output
  // names the failing month.
  for (std::int32_t m : {0, 13, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(flib::DAYOFYR(1, m, 2023), 0) << m;
  // (date(9999, 12, 31) - date(1, 1, 1)).days + 1 = 3652059 days in 1..9999.
  std::int64_t days = 0;
  // The sum of the year lengths is 9999 * 365 + 2424 leap days = 3649635 + 2424 = 3652059.
  for (std::int32_t y = 1; y <= 9999; ++y) days += flib::DAYOFYR(31, 12, y);
  EXPECT_EQ(days, 3652059);
}

// The field order here is year, doy, day, month, unlike the day, month, year argument order of
// DAYOFYR.
struct DateRow {
  std::int32_t year, doy, day, month;
};

// (datetime.date(y, 1, 1) + datetime.timedelta(days=doy - 1)).day / .month.
const DateRow kRows[] = {
    {1, 1, 1, 1}, {1, 59, 28, 2}, {1, 60, 1, 3}, {1, 61, 2, 3}, {1, 37, 6, 2}, 
    {4, 1, 1, 1}, {4, 59, 28, 2}, {4, 60, 29, 2}, {4, 61, 1, 3}, {4, 273, 29, 9}, 
    {100, 1, 1, 1}, {100, 59, 28, 2}, {100, 60, 1, 3}, {100, 61, 2, 3}, {100, 110, 20, 4}, 
    {400, 1, 1, 1}, {400, 59, 28, 2}, {400, 60, 29, 2}, {400, 61, 1, 3}, {400, 151, 30, 5}, 
    {1600, 1, 1, 1}, {1600, 59, 28, 2}, {1600, 60, 29, 2}, {1600, 61, 1, 3}, {1600, 16, 16, 1}, 
    {1700, 1, 1, 1}, {1700, 59, 28, 2}, {1700, 60, 1, 3}, {1700, 61, 2, 3}, {1700, 221, 9, 8}, 
    {1900, 1, 1, 1}, {1900, 59, 28, 2}, {1900, 60, 1, 3}, {1900, 61, 2, 3}, {1900, 65, 6, 3}, 
    {2000, 1, 1, 1}, {2000, 59, 28, 2}, {2000, 60, 29, 2}, {2000, 61, 1, 3}, {2000, 351, 16, 12}, 
    {2023, 1, 1, 1}, {2023, 59, 28, 2}, {2023, 60, 1, 3}, {2023, 61, 2, 3}, {2023, 312, 8, 11}, 
    {2024, 1, 1, 1}, {2024, 59, 28, 2}, {2024, 60, 29, 2}, {2024, 61, 1, 3}, {2024, 8, 8, 1}, 
    {2100, 1, 1, 1}, {2100, 59, 28, 2}, {2100, 60, 1, 3}, {2100, 61, 2, 3}, {2100, 142, 22, 5}, 
    {9999, 1, 1, 1}, {9999, 59, 28, 2}, {9999, 60, 1, 3}, {9999, 61, 2, 3}, {9999, 76, 17, 3}, 
    {4244, 1, 1, 1}, {4244, 59, 28, 2}, {4244, 60, 29, 2}, {4244, 61, 1, 3}, {4244, 44, 13, 2}, 
    {4764, 1, 1, 1}, {4764, 59, 28, 2}, {4764, 60, 29, 2}, {4764, 61, 1, 3}, {4764, 135, 14, 5}, 
    {3043, 1, 1, 1}, {3043, 59, 28, 2}, {3043, 60, 1, 3}, {3043, 61, 2, 3}, {3043, 231, 19, 8}, 
    {3778, 1, 1, 1}, {3778, 59, 28, 2}, {3778, 60, 1, 3}, {3778, 61, 2, 3}, {3778, 224, 12, 8}, 
    {2412, 1, 1, 1}, {2412, 59, 28, 2}, {2412, 60, 29, 2}, {2412, 61, 1, 3}, {2412, 72, 12, 3}, 
    {3690, 1, 1, 1}, {3690, 59, 28, 2}, {3690, 60, 1, 3}, {3690, 61, 2, 3}, {3690, 132, 12, 5}, 
    {3070, 1, 1, 1}, {3070, 59, 28, 2}, {3070, 60, 1, 3}, {3070, 61, 2, 3}, {3070, 183, 2, 7}, 
    {2134, 1, 1, 1}, {2134, 59, 28, 2}, {2134, 60, 1, 3}, {2134, 61, 2, 3}, {2134, 120, 30, 4}, 
    
};

TEST(Doy2date, AgreesWithDatetime) {
  for (const DateRow& r : kRows) {
    std::int32_t day = -1, month = -1;
    // DOY2DATE writes day and month through its last two arguments and returns whether doy was
    // accepted.
    ASSERT_TRUE(flib::DOY2DATE(r.year, r.doy, day, month));
    EXPECT_EQ(day, r.day) << r.year << " " << r.doy;
    EXPECT_EQ(month, r.month) << r.year << " " << r.doy;
    // Feeding the result back through DAYOFYR must give the starting doy.
    EXPECT_EQ(flib::DAYOFYR(r.day, r.month, r.year), r.doy);
  }
}

TEST(Doy2date, WorkedExamplesAndEdges) {
  const DateRow rows[] = {{2023, 1, 1, 1},   {2023, 31, 31, 1}, {2023, 32, 1, 2},  {2023, 365, 31, 12},
                          {2024, 60, 29, 2}, {2023, 60, 1, 3},  {2024, 366, 31, 12},
                          {2023, 366, 32, 12}, {2023, 400, 66, 12}};  // past the year's end
  for (const DateRow& r : rows) {
    std::int32_t day = -1, month = -1;
    ASSERT_TRUE(flib::DOY2DATE(r.year, r.doy, day, month));
    EXPECT_EQ(day, r.day) << r.doy;
    EXPECT_EQ(month, r.month) << r.doy;
  }
  // A doy below 1 returns false and must leave day and month at their sentinel values -7 and -8.
  for (std::int32_t doy : {0, -1, INT32_MIN}) {
    std::int32_t day = -7, month = -8;
    EXPECT_FALSE(flib::DOY2DATE(2023, doy, day, month));
    EXPECT_EQ(day, -7);
    EXPECT_EQ(month, -8);
  }
}

// Every valid date of the years 1..9999 goes there and back.
TEST(Doy2date, InverseOfDayofyr) {
  // Row 0 holds the common year and row 1 the leap year.
  static const std::int32_t kLen[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                           {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
  for (std::int32_t y = 1; y <= 9999; ++y) {
    std::int32_t expect = 0;
    for (std::int32_t m = 1; m <= 12; ++m) {
      for (std::int32_t d = 1; d <= kLen[flib::LEAPIDX(y) - 1][m - 1]; ++d) {
        const std::int32_t doy = flib::DAYOFYR(d, m, y);
        // Each valid date must follow the one before by exactly one day, starting from 1.
        ASSERT_EQ(doy, ++expect);
        std::int32_t dd = 0, mm = 0;
        // The return value is not checked because every doy here lies within the year.
        flib::DOY2DATE(y, doy, dd, mm);
        ASSERT_EQ(dd, d);
        ASSERT_EQ(mm, m);
      }
    }
  }
}

// Python: w * 0.017453293 * (math.sin(a * 0.017453293 + b * 0.017453293) -
// math.sin(a * 0.017453293)).
TEST(Sindiff, Values) {
  // rad * 1, within the rounding of sin(90 * rad): rad is not exactly pi/180.
  EXPECT_NEAR(flib::SINDIFF(0, 1, 90), 0.017453293, 1e-16);
  // The tighter bound pins the double result itself, not only its nearness to rad.
  EXPECT_NEAR(flib::SINDIFF(0, 1, 90), 0.017453292999999988, 1e-17);
  // With a third argument of 0 both sines are equal, so the result is exactly zero whatever the
  // first two arguments are.
  EXPECT_EQ(flib::SINDIFF(30, 2.5, 0), 0.0);
  EXPECT_EQ(flib::SINDIFF(-73.5, 1, 0), 0.0);
  // Here 2.5 * rad * (sin 45° - sin 30°) = 0.0436332 * 0.2071068 ≈ 0.0090367.
  EXPECT_NEAR(flib::SINDIFF(30, 2.5, 15), 0.009036738458146336, 1e-17);
  EXPECT_NEAR(flib::SINDIFF(-45, 1, 100), 0.0266382430057812, 1e-17);
  // A negative third argument moves the angle back: 0.5 * rad * (sin 170° - sin 200°) = 0.0087266
  // * 0.5156683 ≈ 0.0045001.
  EXPECT_NEAR(flib::SINDIFF(200, 0.5, -30), 0.004500055234520106, 1e-17);
}

}  // namespace
