// The yearly hydrology driver: daily weather of ny years in, the snow and
// soil-water balance, reduction factors and their yearly and monthly means
// out; and the length of the growing season.
#pragma once

#include <cstdint>
#include <span>

#include "calendar.h"
#include "solar.h"

namespace dravlin {

// Soil water contents (m3/m3 times the layer-thickness factor).
struct SoilWater {
  float wilting_point;
  float field_capacity;
  float saturation;
  float minus_1bar;
};

// Results of the driver: yearly series hold ny values, rfmirm 12*ny, the
// daily series 365*ny.
struct DriverOutput {
  std::span<float> tempav, precav, petav, aetav, psav, qfav, thetav, rfmiav, rfniav, rfdeav, rfmirav;
  std::span<float> rfmirm;
  std::span<float> petd, aetd, psd, qickd, thetad, rfmid, rfnid, rfded;
};

// tempd (degC), precd (mm/d), psund (% of the day length) hold 365*ny values.
// ny <= 0 writes nothing. Throws std::length_error when a series is shorter
// than ny years.
void DRAVLIN(int ny, std::span<const float> tempd, std::span<const float> precd,
             std::span<const float> psund, float latitude, float albedo, const SoilWater& soil,
             const DriverOutput& out);

// Days of each year warmer than 5 degC.
void SEASON(int ny, std::span<const float> tempd, std::span<std::int32_t> lseasonv);

}  // namespace dravlin
