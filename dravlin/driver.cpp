// Yearly hydrology driver. Every year is run through the snow and bucket
// balance on its own (nothing is carried over from the year before); the
// daily results give the reduction factors, and sums and means over the
// year and the months follow.
#include "driver.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "bucket.h"
#include "factors.h"

namespace dravlin {

namespace {

constexpr float kMmPerUnit = 1000.0f;       // mm of water per m3/m3 (1 m layer)
constexpr float kUnitPerMm = 0.001f;
constexpr float kPercentToFraction = 0.01f;
constexpr float kGrowingSeasonTemp = 5.0f;   // degC: a day above it belongs to the season

void require(std::size_t have, std::size_t need, const char* what) {
  if (have < need) throw std::length_error(what);
}

float sum(std::span<const float> v) {
  float s = 0.0f;
  for (const float x : v) s = s + x;
  return s;
}

// Day tables of the sun, the same for every year.
struct SunTables {
  float solconstv[kDaysPerYear];
  float declicosv[kDaysPerYear];
  float declisinv[kDaysPerYear];
};

void build_sun_tables(SunTables& t) {
  for (int d = 1; d <= kDaysPerYear; ++d) {
    t.solconstv[d - 1] = SOLCONST(d);
    const float delta = DECLINAT(d);
    t.declicosv[d - 1] = std::cos(delta);
    t.declisinv[d - 1] = std::sin(delta);
  }
}

}  // namespace

void DRAVLIN(int ny, std::span<const float> tempd, std::span<const float> precd,
             std::span<const float> psund, float latitude, float albedo, const SoilWater& soil,
             const DriverOutput& out) {
  SunTables sun;
  build_sun_tables(sun);
  if (ny <= 0) return;

  const std::size_t nyears = static_cast<std::size_t>(ny);
  const std::size_t ndays = nyears * kDaysPerYear;
  for (std::span<const float> in : {tempd, precd, psund}) require(in.size(), ndays, "DRAVLIN: weather series shorter than 365*ny");
  for (std::span<float> o : {out.tempav, out.precav, out.petav, out.aetav, out.psav, out.qfav, out.thetav,
                             out.rfmiav, out.rfniav, out.rfdeav, out.rfmirav})
    require(o.size(), nyears, "DRAVLIN: yearly result shorter than ny");
  require(out.rfmirm.size(), nyears * kMonthsPerYear, "DRAVLIN: monthly result shorter than 12*ny");
  for (std::span<float> o : {out.petd, out.aetd, out.psd, out.qickd, out.thetad, out.rfmid, out.rfnid, out.rfded})
    require(o.size(), ndays, "DRAVLIN: daily result shorter than 365*ny");

  // Bucket limits in mm of water.
  const float wilting_mm = kMmPerUnit * soil.wilting_point;
  const float capacity_mm = kMmPerUnit * soil.field_capacity;
  const float saturation_mm = kMmPerUnit * soil.saturation;

  float fsun[kDaysPerYear];
  float soilm[kDaysPerYear];

  for (std::size_t y = 0; y < nyears; ++y) {
    const std::size_t first = y * kDaysPerYear;
    auto year_in = [&](std::span<const float> s) { return s.subspan(first).first<kDaysPerYear>(); };
    auto year_out = [&](std::span<float> s) { return s.subspan(first).first<kDaysPerYear>(); };

    const DaySeries temp = year_in(tempd);
    const DaySeries prec = year_in(precd);
    const DaySeries psun = year_in(psund);
    for (int i = 0; i < kDaysPerYear; ++i) fsun[i] = kPercentToFraction * psun[i];

    const YearInput yin{sun.solconstv, sun.declicosv, sun.declisinv, temp, prec, fsun};
    const YearOutput yout{year_out(out.petd), year_out(out.aetd), soilm, year_out(out.psd), year_out(out.qickd)};
    PETAET(latitude, yin, albedo, wilting_mm, capacity_mm, saturation_mm, yout);

    // Daily water content and reduction factors.
    const DayResult thetad = year_out(out.thetad);
    const DayResult rfmid = year_out(out.rfmid);
    const DayResult rfnid = year_out(out.rfnid);
    const DayResult rfded = year_out(out.rfded);
    for (int i = 0; i < kDaysPerYear; ++i) {
      const float theta = kUnitPerMm * soilm[i];
      thetad[i] = theta;
      const float ft = F_MITEMP(temp[i]);
      const float fw = F_MIWET(soil.saturation, theta);
      const float fd = F_MIDR(soil.wilting_point, soil.field_capacity, theta);
      rfmid[i] = ft * fw * fd;
      rfnid[i] = ft * fw * fd;  // nitrification responds like mineralisation
      rfded[i] = ft * (1.0f - fw) * fd;
    }

    // Yearly sums and means.
    out.precav[y] = sum(prec);
    out.petav[y] = sum(yout.pet);
    out.aetav[y] = sum(yout.aet);
    out.psav[y] = sum(yout.perc);
    out.qfav[y] = sum(yout.qickf);
    out.tempav[y] = kPerDay * sum(temp);
    out.thetav[y] = kPerDay * sum(thetad);
    out.rfmiav[y] = kPerDay * sum(rfmid);
    out.rfniav[y] = kPerDay * sum(rfnid);
    out.rfdeav[y] = kPerDay * sum(rfded);

    // Monthly RothC factor from the month's mean temperature and water content.
    float months = 0.0f;
    for (int m = 1; m <= kMonthsPerYear; ++m) {
      const int n = kJcum[m] - kJcum[m - 1];
      const float f = 1.0f / static_cast<float>(n);
      const float t_mean = f * sum(temp.subspan(kJcum[m - 1], n));
      const float theta_mean = f * sum(thetad.subspan(kJcum[m - 1], n));
      const float r = F_MIROTH(soil.minus_1bar, soil.wilting_point, t_mean, theta_mean);
      out.rfmirm[y * kMonthsPerYear + m - 1] = r;
      months = months + r;
    }
    out.rfmirav[y] = months / 12.0f;
  }
}

void SEASON(int ny, std::span<const float> tempd, std::span<std::int32_t> lseasonv) {
  if (ny <= 0) return;
  const std::size_t nyears = static_cast<std::size_t>(ny);
  require(tempd.size(), nyears * kDaysPerYear, "SEASON: temperature series shorter than 365*ny");
  require(lseasonv.size(), nyears, "SEASON: result shorter than ny");
  for (std::size_t y = 0; y < nyears; ++y) {
    std::int32_t days = 0;
    for (const float t : tempd.subspan(y * kDaysPerYear, kDaysPerYear))
      if (t > kGrowingSeasonTemp) ++days;
    lseasonv[y] = days;
  }
}

}  // namespace dravlin
