// Weather generation: monthly climate values turned into daily series of a
// 365-day year (temperature by a mean-preserving spline, precipitation on
// randomly placed wet days, sunshine split between wet and dry days).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "calendar.h"  // MONLEN, JCUM of the 365-day year
#include "flib/random.h"

namespace dravlin {

// Seed of the generator of every conversion: both state words 13.
inline constexpr std::array<int32_t, 2> kConversionSeed = {13, 13};

// Daily series of ny years from monthly or daily input. jres[v] == 1 marks
// variable v (temperature, precipitation, sunshine) as 12*ny monthly values,
// any other value as 365*ny daily values that are copied through. wetdv holds
// 12*ny wet days per month (used only for monthly precipitation). The random
// conversion draws from a generator of its own, seeded with 13,13, so equal
// input gives equal output and conversions run side by side on several
// threads. Outputs hold 365*ny values; ny <= 0 writes nothing.
void MAKDAILY(int32_t ny, std::span<const int32_t, 3> jres, std::span<const float> tempv,
              std::span<const float> precv, std::span<const float> wetdv,
              std::span<const float> psunv, std::span<float> tempd, std::span<float> precd,
              std::span<float> psund);

// One year of daily temperature from 12 monthly means: clamped cubic spline
// through the mid-month values (wrapped over the turn of the year), each
// month then shifted so that it keeps its mean.
void GETDTEMP(std::span<const float, 12> tempm, std::span<float, kDaysPerYear> temp);

// One year of daily precipitation: each month's total in equal parts on
// randomly chosen wet days (the nearest whole number of wetdm days; a month
// with a positive total gets at least 1 and at most its length). The days
// are drawn from `draws`, month after month (n - 1 draws for a month of n
// days, 353 a year).
void GETDPREC(std::span<const float, 12> precm, std::span<const float, 12> wetdm,
              std::span<float, kDaysPerYear> prec, flib::Random& draws);

// One year of daily relative sunshine: a dry day (precipitation exactly 0)
// gets twice the value of a wet day of its month; the month keeps its mean.
void GETDPSUN(std::span<const float, 12> psunm, std::span<const float, kDaysPerYear> prec,
              std::span<float, kDaysPerYear> psun);

// Second derivatives y2 of the cubic spline through (x, y), x strictly
// increasing, at most 500 points. An end slope above 9.9e29 gives a natural
// end (zero second derivative) there.
void SPLINE(std::span<const float> x, std::span<const float> y, float yp1, float ypn,
            std::span<float> y2);

// Value at x of the spline (xa, ya, y2a) of SPLINE. Outside the knots the
// first or last interval is extended. Two equal bracketing knots are reported
// as "bad xa input in splint" on the console; the value is then the mean of
// the two knot values.
float SPLINT(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
             float x);

// Random permutations in place, drawn from the process-wide generator.
void PERMUTI(std::span<int32_t> ivec);
void PERMUTR(std::span<float> vec);

}  // namespace dravlin
