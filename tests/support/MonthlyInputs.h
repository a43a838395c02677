// Monthly inputs of the monthly-to-daily conversion (MAKDAILY) as the thread
// tests and benchmarks hand them over: ny years of temperature, precipitation,
// wet days and sunshine with a yearly cycle, and room for the daily series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dravlin.h"

struct MonthlyInputs {
  int32_t ny;
  std::vector<float> temp, prec, wet, sun;  // 12 * ny each
  std::vector<float> tempd, precd, sund;    // 365 * ny each

  explicit MonthlyInputs(int32_t years)
      : ny(years), temp(12 * static_cast<std::size_t>(years)), prec(temp.size()), wet(temp.size()),
        sun(temp.size()), tempd(365 * static_cast<std::size_t>(years)), precd(tempd.size()), sund(tempd.size()) {
    for (std::size_t m = 0; m < temp.size(); ++m) {
      temp[m] = -2.0f + 1.5f * static_cast<float>(m % 12);
      prec[m] = 40.0f + 3.0f * static_cast<float>(m % 12);
      wet[m] = 6.0f + static_cast<float>(m % 9);
      sun[m] = 30.0f + static_cast<float>(m % 12);
    }
  }
  // MAKDAILY of all three variables as monthly values.
  void convert() {
    const int32_t jres[3] = {1, 1, 1};
    MAKDAILY(&ny, jres, temp.data(), prec.data(), wet.data(), sun.data(), tempd.data(), precd.data(), sund.data());
  }
};
