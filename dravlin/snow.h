// Degree-day snow store and the albedo of a snow-covered surface.
#pragma once

namespace dravlin {

// Albedo of fresh snow that the bucket uses for a snow-covered surface.
inline constexpr float kSnowAlbedo = 0.75f;
// Snow store (mm water) from which the ground counts as fully covered.
inline constexpr float kFullSnowCover = 5.0f;

// One day of the snow store: precipitation prec (mm) at mean temperature
// temp (degC) falls as snow, rain or a mix; the store snow (mm water, in/out)
// gains the snowfall and loses the melt; water_input (out) is the rain plus
// the melt that reaches the soil (mm).
void SNOWAM(float prec, float temp, float& snow, float& water_input);

// Surface albedo: snow_albedo above a full cover, the snow-free albedo
// without snow, and a mix weighted by snow/5 mm in between.
float FALBEDO(float snow_albedo, float albedo, float snow);

}  // namespace dravlin
