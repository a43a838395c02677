// The exported boundary against the C++ routines it wraps: every output of
// DRAVLIN and MAKDAILY, output by output and by name, with guard zones behind
// the caller's arrays; and the calendar the exported header offers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "GuardZone.h"
#include "calendar.h"
#include "dravlin.h"
#include "driver.h"
#include "todaily.h"

namespace {

// A caller's output array with a guard zone behind it: n values preset to
// `fill`, then guard values that no routine may touch.
constexpr float kGuard = -7777.25f;

// Each caller's buffer holds count values preset to fill and then guard values set to kGuard; the
// tests treat the default fill of -5.5 as the mark of a value no routine has written.
struct Guarded : guard_zone::Guarded<float> {
  explicit Guarded(std::size_t count, float fill = -5.5f) : guard_zone::Guarded<float>(count, fill, kGuard) {}
};

// The twenty outputs of DRAVLIN, each under its own name.
struct DriverOutputs {
  Guarded tempav, precav, petav, aetav, psav, qfav, thetav, rfmiav, rfniav, rfdeav, rfmirav;
  Guarded rfmirm;
  Guarded petd, aetd, psd, qickd, thetad, rfmid, rfnid, rfded;
  // The sizes follow the export's layout: one value per year, twelve per year for rfmirm, 365 per
  // year for the daily series; for ny = 2 that is 2, 24 and 730 values.
  explicit DriverOutputs(std::size_t ny)
      : tempav(ny), precav(ny), petav(ny), aetav(ny), psav(ny), qfav(ny), thetav(ny), rfmiav(ny),
        rfniav(ny), rfdeav(ny), rfmirav(ny), rfmirm(12 * ny), petd(365 * ny), aetd(365 * ny),
        psd(365 * ny), qickd(365 * ny), thetad(365 * ny), rfmid(365 * ny), rfnid(365 * ny),
        rfded(365 * ny) {}
};

// The pointer to member lets one loop reach the same output in two DriverOutputs objects through
// e.*o.out and label each failure with its name.
struct Named {
  const char* name;
  Guarded DriverOutputs::*out;
};
// Every output must appear here, in the order of DriverOutputs; one left out would go unchecked in
// both DRAVLIN tests.
const Named kDriverOutputs[] = {
    {"tempav", &DriverOutputs::tempav}, {"precav", &DriverOutputs::precav},
    {"petav", &DriverOutputs::petav},   {"aetav", &DriverOutputs::aetav},
    {"psav", &DriverOutputs::psav},     {"qfav", &DriverOutputs::qfav},
    {"thetav", &DriverOutputs::thetav}, {"rfmiav", &DriverOutputs::rfmiav},
    {"rfniav", &DriverOutputs::rfniav}, {"rfdeav", &DriverOutputs::rfdeav},
    {"rfmirav", &DriverOutputs::rfmirav}, {"rfmirm", &DriverOutputs::rfmirm},
    {"petd", &DriverOutputs::petd},     {"aetd", &DriverOutputs::aetd},
    {"psd", &DriverOutputs::psd},       {"qickd", &DriverOutputs::qickd},
    {"thetad", &DriverOutputs::thetad}, {"rfmid", &DriverOutputs::rfmid},
    {"rfnid", &DriverOutputs::rfnid},   {"rfded", &DriverOutputs::rfded},
};

// Two years of varied weather: a cold winter with snow, wet spells that fill
// the soil beyond field capacity, dry summers that draw it down.
struct Weather {
  std::vector<float> tempd, precd, psund;
  explicit Weather(int ny) : tempd(365 * ny), precd(365 * ny), psund(365 * ny) {
    for (int y = 0; y < ny; ++y)
      for (int d = 0; d < 365; ++d) {
        const std::size_t k = 365 * static_cast<std::size_t>(y) + static_cast<std::size_t>(d);
        // A cosine of amplitude 16 around 7 degrees gives -9 to 23; for year 0 the coldest day is
        // day 20 (7 - 16 = -9), and each later year moves it 9 days earlier.
        tempd[k] = 7.0f - 16.0f * std::cos(6.2831853f * static_cast<float>(d - 20 + 9 * y) / 365.0f);
        // Three of the seven residues count as wet, so about three days in seven get rain of 0 to
        // 22 mm; for day 1 of year 0, 37 % 7 = 2 gives 13 mm, while day 0 is "wet" with 0 mm.
        precd[k] = (d * 37 + y * 11) % 7 < 3 ? static_cast<float>((d * 13 + y) % 23) : 0.0f;
        // Relative sunshine runs from 0 to 94; day 1 of year 0 gets 29.
        psund[k] = static_cast<float>((d * 29 + y * 5) % 95);
      }
  }
};

}  // namespace

TEST(ExportBoundary, DravlinBindsEveryOutputByName) {
  const int32_t ny = 2;
  const Weather w(ny);
  const float lat = 51.5f, albedo = 0.23f, wp = 0.11f, fc = 0.29f, sat = 0.43f, bar1 = 0.24f;

  // The export writes into e and the core routine into c, so both start from identical presets and
  // can be compared value by value.
  DriverOutputs e(ny);
  ::DRAVLIN(&ny, w.tempd.data(), w.precd.data(), w.psund.data(), &lat, &albedo, &wp, &fc, &sat, &bar1,
            e.tempav.data(), e.precav.data(), e.petav.data(), e.aetav.data(), e.psav.data(),
            e.qfav.data(), e.thetav.data(), e.rfmiav.data(), e.rfniav.data(), e.rfdeav.data(),
            e.rfmirav.data(), e.rfmirm.data(), e.petd.data(), e.aetd.data(), e.psd.data(),
            e.qickd.data(), e.thetad.data(), e.rfmid.data(), e.rfnid.data(), e.rfded.data());

  DriverOutputs c(ny);
  // Binding each body by designated name means a swapped argument in the export's positional list
  // shows up as a mismatch for that output.
  const dravlin::DriverOutput out{.tempav = c.tempav.body(),   .precav = c.precav.body(),
                                  .petav = c.petav.body(),     .aetav = c.aetav.body(),
                                  .psav = c.psav.body(),       .qfav = c.qfav.body(),
                                  .thetav = c.thetav.body(),   .rfmiav = c.rfmiav.body(),
                                  .rfniav = c.rfniav.body(),   .rfdeav = c.rfdeav.body(),
                                  .rfmirav = c.rfmirav.body(), .rfmirm = c.rfmirm.body(),
                                  .petd = c.petd.body(),       .aetd = c.aetd.body(),
                                  .psd = c.psd.body(),         .qickd = c.qickd.body(),
                                  .thetad = c.thetad.body(),   .rfmid = c.rfmid.body(),
                                  .rfnid = c.rfnid.body(),     .rfded = c.rfded.body()};
  // The core takes the soil constants as a named struct, while the export takes them positionally
  // as wilting point, field capacity, saturation and the -1 bar value.
  dravlin::DRAVLIN(ny, w.tempd, w.precd, w.psund, lat, albedo,
                   {.wilting_point = wp, .field_capacity = fc, .saturation = sat, .minus_1bar = bar1},
                   out);

  for (const Named& o : kDriverOutputs) {
    const Guarded& ge = e.*o.out;
    const Guarded& gc = c.*o.out;
    // Only the export's buffers are checked for guard damage, since the core receives bodies, not
    // raw pointers.
    EXPECT_TRUE(ge.guard_intact()) << o.name;
    EXPECT_EQ(ge.values(), gc.values()) << o.name;
    // Every value was written (none kept the preset).
    for (const float x : ge.values()) ASSERT_NE(x, -5.5f) << o.name;
  }
}

TEST(ExportBoundary, DravlinWithoutYearsTouchesNothing) {
  // Zero and negative year counts must both leave every output alone; Weather(1) still supplies
  // valid input arrays so only ny decides.
  for (const int32_t ny : {0, -3}) {
    const Weather w(1);
    const float lat = 10.0f, albedo = 0.2f, wp = 0.1f, fc = 0.3f, sat = 0.4f, bar1 = 0.2f;
    DriverOutputs e(1);
    ::DRAVLIN(&ny, w.tempd.data(), w.precd.data(), w.psund.data(), &lat, &albedo, &wp, &fc, &sat,
              &bar1, e.tempav.data(), e.precav.data(), e.petav.data(), e.aetav.data(), e.psav.data(),
              e.qfav.data(), e.thetav.data(), e.rfmiav.data(), e.rfniav.data(), e.rfdeav.data(),
              e.rfmirav.data(), e.rfmirm.data(), e.petd.data(), e.aetd.data(), e.psd.data(),
              e.qickd.data(), e.thetad.data(), e.rfmid.data(), e.rfnid.data(), e.rfded.data());
    for (const Named& o : kDriverOutputs) {
      const Guarded& g = e.*o.out;
      EXPECT_TRUE(g.guard_intact()) << o.name;
      // Every value must still hold the -5.5 preset, not just the guard zone.
      for (const float x : g.values()) ASSERT_EQ(x, -5.5f) << o.name << " ny " << ny;
    }
  }
}

// MAKDAILY, monthly temperature and precipitation, daily sunshine copied
// through: the export's three series equal the C++ routine's, nothing is
// written behind them.
TEST(ExportBoundary, MakdailyMatchesTheCoreRoutine) {
  const int32_t ny = 2;
  const std::array<int32_t, 3> jres = {1, 1, 2};
  // Temperature, precipitation and wet days are monthly (24 = 12 × 2), while sunshine is daily
  // (730 = 365 × 2).
  std::vector<float> tempv(24), precv(24), wetdv(24), psunv(730);
  for (std::size_t m = 0; m < 24; ++m) {
    // Temperature climbs from -4 to 12.5 in steps of 1.5 within each year; precipitation is 20
    // plus 7 times (5m mod 12), so month 1 gets 55 mm.
    tempv[m] = -4.0f + 1.5f * static_cast<float>(m % 12);
    precv[m] = 20.0f + 7.0f * static_cast<float>((m * 5) % 12);
    // Wet days run from 4 to 12 with a period of nine months, so the two years get different
    // patterns.
    wetdv[m] = 4.0f + static_cast<float>(m % 9);
  }
  // Daily sunshine spans 0 to 99; day 1 gets 17.
  for (std::size_t d = 0; d < psunv.size(); ++d) psunv[d] = static_cast<float>((d * 17) % 100);

  Guarded te(730), pe(730), se(730);
  ::MAKDAILY(&ny, jres.data(), tempv.data(), precv.data(), wetdv.data(), psunv.data(), te.data(),
             pe.data(), se.data());
  Guarded tc(730), pc(730), sc(730);
  dravlin::MAKDAILY(ny, jres, tempv, precv, wetdv, psunv, tc.body(), pc.body(), sc.body());

  const struct {
    const char* name;
    const Guarded& e;
    const Guarded& c;
  } rows[] = {{"tempd", te, tc}, {"precd", pe, pc}, {"psund", se, sc}};
  for (const auto& r : rows) {
    EXPECT_TRUE(r.e.guard_intact()) << r.name;
    EXPECT_EQ(r.e.values(), r.c.values()) << r.name;
  }
  EXPECT_EQ(se.values(), psunv);  // daily sunshine comes through unchanged
}

TEST(ExportBoundary, MakdailyWithoutYearsTouchesNothing) {
  const std::array<int32_t, 3> jres = {1, 1, 1};
  // One twelve-value array serves all four inputs, since nothing should be read or written when
  // there are no years.
  std::vector<float> in(12, 3.0f);
  for (const int32_t ny : {0, -1}) {
    Guarded t(365), p(365), s(365);
    ::MAKDAILY(&ny, jres.data(), in.data(), in.data(), in.data(), in.data(), t.data(), p.data(),
               s.data());
    for (const Guarded* g : {&t, &p, &s}) {
      EXPECT_TRUE(g->guard_intact());
      // All 365 values must keep the -5.5 preset.
      EXPECT_EQ(g->values(), std::vector<float>(365, -5.5f));
    }
  }
}

// The common (non-leap) year: January 31 days, February 28, ... December 31.
TEST(ExportBoundary, CalendarOfTheExportedHeader) {
  EXPECT_EQ(DRAVLIN_DAYS_PER_YEAR, 365);
  EXPECT_EQ(DRAVLIN_MONTHS_PER_YEAR, 12);
  const int common_year[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int before = 0;
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(dravlin::MONLEN[m], common_year[m]) << m;
    // JCUM[m] is the number of days before month m: 0 for January, 31 for February, 59 for March.
    EXPECT_EQ(dravlin::JCUM[m], before) << m;
    before += common_year[m];
  }
  // JCUM has a thirteenth entry equal to the year length, so a month's days run from JCUM[m] up to
  // JCUM[m + 1].
  EXPECT_EQ(dravlin::JCUM[12], DRAVLIN_DAYS_PER_YEAR);
}
