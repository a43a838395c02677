// Single-layer soil-water bucket. Each year is balanced on its own as a year
// that repeats itself: the snow store is built up from the year's own autumn,
// and the bucket is run again from its end-of-year storage (at most three
// passes) until the storage at the end of the year is within 2 mm of the start.
#include "bucket.h"

#include <algorithm>
#include <cmath>

#include "evaporation.h"
#include "snow.h"

namespace dravlin {

namespace {

constexpr int kFirstAutumnDay = 244;     // 1 September: snow spin-up starts
constexpr float kStartFraction = 3.0f;   // the bucket starts at the year's precipitation / 3
constexpr float kSupplyFactor = 1.05f;   // supply rate per relative storage, mm/h
constexpr float kClosureTolerance = 2.0f;  // mm
constexpr int kMaxPasses = 3;

// Snow, water input and the potential evaporation with its daily cycle of
// every day; computed once, the bucket passes reuse them.
struct SurfaceYear {
  float watin[kDaysPerYear];  // rain plus melt reaching the soil, mm
  float snowv[kDaysPerYear];  // snow store at the end of the day, mm water
  float uv[kDaysPerYear];     // mean hourly potential evaporation, mm/h
  float vv[kDaysPerYear];     // its daily amplitude, mm/h
};

void surface_year(float latitude, const YearInput& in, float albedo, SurfaceYear& s, DayResult pet) {
  float snow = 0.0f;
  float unused = 0.0f;
  for (int d = kFirstAutumnDay; d <= kDaysPerYear; ++d) SNOWAM(in.prec[d - 1], in.temp[d - 1], snow, unused);
  for (int i = 0; i < kDaysPerYear; ++i) {
    SNOWAM(in.prec[i], in.temp[i], snow, s.watin[i]);
    s.snowv[i] = snow;
    const float a = FALBEDO(kSnowAlbedo, albedo, snow);
    const PotentialEvaporation e =
        PETUV(in.solconstv[i], in.declicosv[i], in.declisinv[i], latitude, in.temp[i], in.fsun[i], a);
    pet[i] = e.pet;
    s.uv[i] = e.uv;
    s.vv[i] = e.vv;
  }
}

// One pass of the bucket through the year from the storage w (mm); returns
// the storage at the end of the year.
float bucket_pass(float w, const SurfaceYear& s, float wilting_point, float field_capacity,
                  float saturation, const YearOutput& out) {
  for (int i = 0; i < kDaysPerYear; ++i) {
    // Evaporation demand capped at the supply the soil can deliver per hour.
    const float supply = kSupplyFactor * w / saturation;
    float aet = 0.0f;
    if (s.snowv[i] < kFullSnowCover) aet = out.pet[i] - COSLIN(s.uv[i] - supply, s.vv[i]);
    float perc = 0.0f, quick = 0.0f;
    float soilm = w + (s.watin[i] - aet);
    if (soilm > saturation) {
      quick = soilm - saturation;
      soilm = saturation;
    }
    if (soilm > field_capacity) {
      perc = soilm - field_capacity;
      soilm = soilm - perc;
    }
    if (soilm < wilting_point) {
      // The soil does not dry below the wilting point: evaporation stops.
      const float x = std::min(aet, wilting_point - soilm);
      aet = aet - x;
      soilm = soilm + x;
    }
    out.aet[i] = aet;
    out.perc[i] = perc;
    out.qickf[i] = quick;
    out.soilm[i] = soilm;
    w = soilm;
  }
  return w;
}

}  // namespace

BucketClosure PETAET(float latitude, const YearInput& in, float albedo, float wilting_point,
                     float field_capacity, float saturation, const YearOutput& out) {
  SurfaceYear s;
  surface_year(latitude, in, albedo, s, out.pet);

  float year_prec = 0.0f;
  for (const float p : in.prec) year_prec = year_prec + p;
  float w = std::min(year_prec / kStartFraction, field_capacity);

  BucketClosure closure{0.0f, 0};
  for (;;) {
    const float w0 = w;
    w = bucket_pass(w, s, wilting_point, field_capacity, saturation, out);
    closure.storage_change = w - w0;
    ++closure.passes;
    if (!(std::abs(closure.storage_change) > kClosureTolerance) || closure.passes >= kMaxPasses) break;
  }
  return closure;
}

}  // namespace dravlin
