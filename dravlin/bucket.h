// One year of the site's water balance: snow store, potential evaporation and
// a single-layer soil-water bucket, run as a year that repeats itself.
#pragma once

#include <span>

#include "solar.h"

namespace dravlin {

using DaySeries = std::span<const float, kDaysPerYear>;
using DayResult = std::span<float, kDaysPerYear>;

// The year's weather and the day tables of the sun.
struct YearInput {
  DaySeries solconstv;  // irradiance outside the atmosphere, W/m2
  DaySeries declicosv;  // cosine of the solar declination
  DaySeries declisinv;  // sine of the solar declination
  DaySeries temp;       // daily mean temperature, degC
  DaySeries prec;       // daily precipitation, mm
  DaySeries fsun;       // relative sunshine, fraction 0..1
};

// The bucket's daily results.
struct YearOutput {
  DayResult pet;    // potential evapotranspiration, mm
  DayResult aet;    // actual evapotranspiration, mm
  DayResult soilm;  // soil water at the end of the day, mm
  DayResult perc;   // percolation, mm
  DayResult qickf;  // quick flow, mm
};

struct BucketClosure {
  float storage_change;  // soil water at the end minus at the start of the last pass, mm
  int passes;            // passes of the bucket run (1..3)
};

// Runs the year at the latitude (degrees) with the snow-free albedo and the
// bucket limits wilting point, field capacity and saturation (mm of water).
BucketClosure PETAET(float latitude, const YearInput& in, float albedo, float wilting_point,
                     float field_capacity, float saturation, const YearOutput& out);

}  // namespace dravlin
