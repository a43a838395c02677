// Pedotransfer functions: bulk density from organic carbon, and the van
// Genuchten retention curve (Mualem restriction m = 1 - 1/n) with parameters
// from continuous functions of clay, silt, organic matter, bulk density and
// the topsoil indicator.
#include "soil.h"

#include <cmath>

namespace dravlin {

namespace {

constexpr float kOrganicMatterPerCarbon = 1.72f;  // g organic matter per g organic carbon
constexpr float kResidualWater = 0.01f;           // m3/m3

}  // namespace

float PEDO_RHO(int option, float oc, float clay, float silt) noexcept {
  const float om = kOrganicMatterPerCarbon * oc;
  switch (option) {
    case 1:  // Manrique & Jones (1991)
      return 1.66f - 0.318f * std::sqrt(oc);
    case 2:  // Kaur et al. (2002)
      return std::exp(0.313f - 0.191f * oc + (0.02102f - 0.000476f * clay) * clay - 0.00432f * silt);
    case 3:  // Adams (1973): mixture of organic matter and mineral soil
      return 100.0f / (om / 0.311f + (100.0f - om) / 1.47f);
    case 4:  // Harrison & Bocock (1981)
      return 1.729f - 0.769f * std::log10(om);
    case 5:  // Jeffrey (1970)
      return 1.482f - 0.6786f * std::log10(om);
    default:
      return 1.0f;
  }
}

Retention MUALVGEN(int t, float d, float om, float clay, float silt, float h) noexcept {
  const float tf = static_cast<float>(t);
  const float c = clay, s = silt;
  // Floors for the reciprocal and logarithmic terms only.
  const float cf = std::fmax(c, 1.0f);
  const float sf = std::fmax(s, 1.0f);
  const float omf = std::fmax(om, 0.1f);
  const float ln_sf = std::log(sf);
  const float ln_omf = std::log(omf);

  float thetas = 0.001691f * c;
  thetas = thetas + 0.7919f;
  thetas = thetas - 0.29619f * d;
  thetas = thetas - 0.000001491f * (s * s);
  thetas = thetas + 0.0000821f * (om * om);
  thetas = thetas + 0.02427f / cf;
  thetas = thetas + 0.01113f / sf;
  thetas = thetas + 0.01472f * ln_sf;
  thetas = thetas - 0.0000733f * om * c;
  thetas = thetas - 0.000619f * d * c;
  thetas = thetas - 0.001183f * d * om;
  thetas = thetas - 0.0001664f * tf * s;

  float a = 0.03135f * c;
  a = a - 14.96f;
  a = a + 0.0351f * s;
  a = a + 0.646f * om;
  a = a + 15.29f * d;
  a = a - 0.192f * tf;
  a = a - 4.671f * (d * d);
  a = a - 0.000781f * (c * c);
  a = a - 0.00687f * (om * om);
  a = a + 0.0449f / omf;
  a = a + 0.0663f * ln_sf;
  a = a + 0.1482f * ln_omf;
  a = a - 0.04546f * d * s;
  a = a - 0.4852f * d * om;
  a = a + 0.00673f * tf * c;
  const float alpha = std::exp(a);  // 1/cm

  float n = -25.23f - 0.02195f * c;
  n = n + 0.0074f * s;
  n = n - 0.194f * om;
  n = n + (45.5f - 7.24f * d) * d;
  n = n + 0.0003658f * (c * c);
  n = n + 0.002885f * (om * om);
  n = n - 12.81f / d;
  n = n - 0.1524f / sf;
  n = n - 0.01958f / omf;
  n = n - 0.2876f * ln_sf;
  n = n - 0.0709f * ln_omf;
  n = n - 44.6f * std::log(d);
  n = n - 0.02264f * d * c;
  n = n + 0.0896f * d * om;
  n = n + 0.00718f * tf * c;
  const float vg_n = std::exp(n) + 1.0f;
  const float vg_m = 1.0f - 1.0f / vg_n;

  const float inner = std::pow(alpha * std::fabs(h), vg_n);
  const float theta = (thetas - kResidualWater) / std::pow(1.0f + inner, vg_m) + kResidualWater;
  return {thetas, theta};
}

}  // namespace dravlin
