// Reduction factors of mineralisation, nitrification and denitrification
// for temperature and soil water.
#pragma once

namespace dravlin {

// Temperature factor of mineralisation and nitrification: 1 at 10 degC,
// 0 at -15 degC and below.
float F_MITEMP(float temp);

// Wetness factor: 1 up to 62 % of saturation, falling to 0 at saturation
// (theta_sat, theta in the same unit).
float F_MIWET(float theta_sat, float theta);

// Drought factor: 0 at the wilting point, rising linearly to 1 at half the
// available water (between wilting point and field capacity).
float F_MIDR(float theta_wp, float theta_fc, float theta);

// Monthly RothC factor from the -1 bar content, the wilting point, the
// month's mean temperature and mean water content.
float F_MIROTH(float theta_1bar, float theta_wp, float temp, float theta);

}  // namespace dravlin
