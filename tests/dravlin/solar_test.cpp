// Solar geometry, radiation and PAR: the internal routines through
// dravlin_core, the exported ones through dravlin.h.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "dravlin.h"
#include "solar.h"

namespace {

using Days = std::array<float, 365>;

float sundown(float lat, int32_t d) {
  float h = -1.0f;
  ::SUNDOWN(&lat, &d, &h);
  return h;
}

Days topene(float lat) {
  Days e{};
  ::TOPENE(&lat, e.data());
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Irradiance outside the atmosphere and declination.

struct DayValue {
  int d;
  double expected;
  double tol;
  const char* source;
};

TEST(SolarConstant, ExampleValues) {
  const DayValue rows[] = {
      {1, 1413.26, 0.005, "engine example, day 1"},
      {172, 1320.95, 0.005, "engine example, day 172"},
      // Hand calculation: day angle 0 gives 1365.4*(0.034221+1.00011+0.000719).
      {1, 1365.4 * 1.03505, 0.001, "hand calculation, day 1"},
  };
  for (const auto& r : rows) {
    int32_t d = r.d;
    EXPECT_NEAR(::SOLCONST(&d), r.expected, r.tol) << r.source;
    EXPECT_NEAR(dravlin::SOLCONST(r.d), r.expected, r.tol) << r.source;
  }
}

TEST(SolarConstant, WithinEarthOrbitRange) {
  // Perihelion in early January, aphelion in early July: the inverse square
  // of the distance varies by (1 +- 0.0167)^2, about +-3.4 %, around 1365.4.
  for (int d = 1; d <= 365; ++d) {
    const float s = dravlin::SOLCONST(d);
    EXPECT_GT(s, 1365.4f * 0.965f) << d;
    EXPECT_LT(s, 1365.4f * 1.036f) << d;
  }
}

TEST(Declination, ExampleValues) {
  const DayValue rows[] = {
      {1, -0.40245, 0.000005, "engine example, day 1"},
      {172, 0.40932, 0.000005, "engine example, day 172"},
      // Hand calculation: day angle 0 gives 0.006918-0.399912-0.006758-0.002697.
      {1, -0.402449, 0.0000005, "hand calculation, day 1"},
  };
  for (const auto& r : rows) EXPECT_NEAR(dravlin::DECLINAT(r.d), r.expected, r.tol) << r.source;
}

TEST(Declination, CloseToAstronomicalValues) {
  // Astronomical almanac: the sun crosses the equator around 20 March (day 79)
  // and 22 September (day 265); the extremes are +-23.44 degrees.
  const double deg = 3.14159265358979 / 180.0;
  EXPECT_NEAR(dravlin::DECLINAT(80), 0.0, 0.5 * deg);
  EXPECT_NEAR(dravlin::DECLINAT(266), 0.0, 0.5 * deg);
  EXPECT_NEAR(dravlin::DECLINAT(172), 23.44 * deg, 0.1 * deg);
  EXPECT_NEAR(dravlin::DECLINAT(355), -23.44 * deg, 0.1 * deg);
}

// ---------------------------------------------------------------------------
// Day length.

struct SundownRow {
  float lat;
  int d;
  float expected;
  float tol;
  const char* source;
};

TEST(Sundown, ExampleValues) {
  const SundownRow rows[] = {
      {52.0f, 1, 3.7990f, 0.00005f, "engine example"},
      {52.0f, 172, 8.2486f, 0.00005f, "engine example"},
      {-52.0f, 1, 8.2010f, 0.00005f, "engine example"},
      {70.0f, 1, 0.0f, 0.0f, "engine example: polar night"},
      {70.0f, 355, 0.0f, 0.0f, "engine example: polar night"},
      {70.0f, 172, 12.0f, 0.0f, "engine example: midnight sun"},
      {-70.0f, 172, 0.0f, 0.0f, "hand calculation: southern winter"},
      {-70.0f, 1, 12.0f, 0.0f, "hand calculation: southern summer"},
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(sundown(r.lat, r.d), r.expected, r.tol) << r.source << " lat " << r.lat << " day " << r.d;
    EXPECT_NEAR(dravlin::SUNDOWN(r.lat, r.d), r.expected, r.tol) << r.source;
  }
}

TEST(Sundown, EquatorHasTwelveHourDays) {
  for (int d = 1; d <= 365; ++d) EXPECT_NEAR(sundown(0.0f, d), 6.0f, 1e-5f) << d;
}

TEST(Sundown, HemispheresAreComplementary) {
  // cos of the sunset angle changes sign with the latitude: H(-lat) = 12 - H(lat).
  for (int d = 1; d <= 365; d += 7)
    EXPECT_NEAR(sundown(-45.0f, d) + sundown(45.0f, d), 12.0f, 2e-5f) << d;
}

TEST(Sundown, PolesFollowTheDeclination) {
  // Ruling for latitude +-90: polar day while the declination has the
  // latitude's sign, polar night otherwise.
  for (int d = 1; d <= 365; ++d) {
    const bool north_summer = dravlin::DECLINAT(d) > 0.0f;
    EXPECT_EQ(sundown(90.0f, d), north_summer ? 12.0f : 0.0f) << d;
    EXPECT_EQ(sundown(-90.0f, d), north_summer ? 0.0f : 12.0f) << d;
  }
  EXPECT_EQ(sundown(90.0f, 172), 12.0f);
  EXPECT_EQ(sundown(90.0f, 1), 0.0f);
}

// Independent reference: FAO Irrigation and Drainage Paper 56 (Allen et al.
// 1998), Examples 9 and 10. FAO's declination 0.409 sin(2 pi J/365 - 1.39)
// differs from the engine's series by up to 0.017 rad in early September,
// which moves the day length by up to about 0.1 h at these latitudes.
TEST(Sundown, FaoWorkedExamples) {
  // Example 9: 20 deg S, 3 September (day 246): N = 11.7 h.
  EXPECT_NEAR(2.0f * sundown(-20.0f, 246), 11.7f, 0.1f);
  // Example 10: Rio de Janeiro, 22 deg 54' S, 15 May (day 135): N = 10.9 h.
  EXPECT_NEAR(2.0f * sundown(-22.9f, 135), 10.9f, 0.05f);
}

// ---------------------------------------------------------------------------
// Extraterrestrial radiation.

TEST(Topene, ExampleValues) {
  const Days e52 = topene(52.0f);
  EXPECT_NEAR(e52[0], 1814.0f, 0.5f);     // engine example, about 1814
  EXPECT_NEAR(e52[171], 11574.0f, 0.5f);  // engine example, about 11574
  const Days e70 = topene(70.0f);
  EXPECT_EQ(e70[0], 0.0f);
  EXPECT_EQ(e70[354], 0.0f);
  EXPECT_GT(e70[171], 0.0f);
}

TEST(Topene, MatchesCoreAndHandIntegral) {
  // Hand calculation at the equator on day 1: the sun is up 12 h and the
  // integral is S0 * 24/pi * cos(delta).
  Days core{};
  dravlin::TOPENE(0.0f, core);
  const Days e0 = topene(0.0f);
  EXPECT_EQ(core, e0);
  const double expected = 1413.25727 * 24.0 / 3.14159265 * std::cos(-0.402449);
  EXPECT_NEAR(e0[0], expected, expected * 2e-6);
}

TEST(Topene, PolarSummerIsTheFullCircle) {
  // Pole in summer: the sun is up 24 h at a height of delta: S0 * 24 * sin(delta).
  const Days e = topene(90.0f);
  const double expected = dravlin::SOLCONST(172) * 24.0 * std::sin(dravlin::DECLINAT(172));
  EXPECT_NEAR(e[171], expected, expected * 1e-5);
  EXPECT_EQ(e[0], 0.0f);
  const Days s = topene(-90.0f);
  EXPECT_EQ(s[171], 0.0f);
  EXPECT_GT(s[0], 0.0f);
}

// FAO-56 Examples 8 and 10: Ra in MJ/m2 per day (1 Wh = 0.0036 MJ). FAO's
// solar constant (1366.7 W/m2) and declination differ from the engine's; at
// 20 deg S in early September the declination difference alone (0.017 rad)
// moves Ra by about 1.6 %.
TEST(Topene, FaoWorkedExamples) {
  EXPECT_NEAR(topene(-20.0f)[245] * 0.0036f, 32.2f, 32.2f * 0.02f);   // Example 8
  EXPECT_NEAR(topene(-22.9f)[134] * 0.0036f, 25.1f, 25.1f * 0.006f);  // Example 10
}

// ---------------------------------------------------------------------------
// Global radiation and relative sunshine.

TEST(Grndene, ExampleValuesAndAngstromLimits) {
  const float lat = 52.0f;
  const int32_t ny = 2;
  std::vector<float> psun(730), ened(730, -1.0f);
  for (int k = 0; k < 730; ++k) psun[k] = k < 365 ? 50.0f : ((k - 365) % 2 ? 0.0f : 100.0f);
  ::GRNDENE(&lat, &ny, psun.data(), ened.data());
  EXPECT_NEAR(ened[171], 20834.0f, 1.0f);  // engine example, about 20834
  const Days e = topene(lat);
  for (int d = 0; d < 365; ++d) {
    const float frac = d % 2 ? 0.25f : 0.75f;  // psun 0 % or 100 % in year 2
    EXPECT_NEAR(ened[365 + d], frac * 3.6f * e[d], 1e-6f * 3.6f * e[d] + 1e-6f) << d;
  }
}

TEST(Grndene, FaoWorkedExample10) {
  // Rio de Janeiro, May: n = 7.1 h of N = 10.9 h; FAO gives Rs = 14.5 MJ/m2/d
  // with the same Angstrom coefficients 0.25 and 0.5.
  const float lat = -22.9f;
  const int32_t ny = 1;
  std::vector<float> psun(365, 100.0f * 7.1f / 10.9f), ened(365);
  ::GRNDENE(&lat, &ny, psun.data(), ened.data());
  EXPECT_NEAR(ened[134] / 1000.0f, 14.5f, 14.5f * 0.006f);
}

TEST(Grndsun, InvertsGrndene) {
  for (const float lat : {52.0f, -35.0f, 0.0f, 69.0f}) {
    const int32_t ny = 1;
    std::vector<float> psun(365), ened(365), back(365);
    for (int d = 0; d < 365; ++d) psun[d] = static_cast<float>(d % 101);
    ::GRNDENE(&lat, &ny, psun.data(), ened.data());
    ::GRNDSUN(&lat, &ny, ened.data(), back.data());
    const Days e = topene(lat);
    for (int d = 0; d < 365; ++d) {
      if (e[d] > 0.0f) {
        EXPECT_NEAR(back[d], psun[d], 2e-3f) << lat << " day " << d;
      }
    }
  }
}

TEST(Grndsun, ClampsAndDaysWithoutSunrise) {
  const float lat = 70.0f;
  const int32_t ny = 1;
  const Days e = topene(lat);
  ASSERT_EQ(e[0], 0.0f);
  std::vector<float> ened(365), psun(365, -7.0f);
  ened[171] = 0.1f * 3.6f * e[171];  // below 0.25 of Ra: 0 %
  ened[172] = 0.9f * 3.6f * e[172];  // above 0.75 of Ra: 100 %
  ened[0] = 0.0f;                    // no sunrise, zero radiation: 0/0 counts as 100 %
  ened[1] = 5.0f;                    // no sunrise, positive radiation: 100 %
  ened[2] = -5.0f;                   // no sunrise, negative radiation: 0 %
  ::GRNDSUN(&lat, &ny, ened.data(), psun.data());
  EXPECT_EQ(psun[171], 0.0f);
  EXPECT_EQ(psun[172], 100.0f);
  EXPECT_EQ(psun[0], 100.0f);
  EXPECT_EQ(psun[1], 100.0f);
  EXPECT_EQ(psun[2], 0.0f);
}

TEST(Grndene, DayWithoutSunriseGetsNothing) {
  const float lat = 70.0f;
  const int32_t ny = 1;
  std::vector<float> psun(365, 60.0f), ened(365, -1.0f);
  ::GRNDENE(&lat, &ny, psun.data(), ened.data());
  EXPECT_EQ(ened[0], 0.0f);
  EXPECT_EQ(ened[354], 0.0f);
}

TEST(Grndene, NoYearsWritesNothing) {
  const float lat = 52.0f;
  for (const int32_t ny : {0, -3}) {
    std::vector<float> a(365, 7.0f), b(365, 9.0f);
    ::GRNDENE(&lat, &ny, a.data(), b.data());
    ::GRNDSUN(&lat, &ny, a.data(), b.data());
    for (int k = 0; k < 365; ++k) {
      EXPECT_EQ(a[k], 7.0f);
      EXPECT_EQ(b[k], 9.0f);
    }
  }
}

// ---------------------------------------------------------------------------
// PAR.

TEST(Toppar, ExampleValues) {
  const float lat = 52.0f;
  const int32_t ny = 3;
  std::vector<float> ened(365 * 3, 10000.0f), pard(365 * 3), parav(3);
  Days sunup{};
  ::TOPPAR(&lat, &ny, ened.data(), parav.data(), pard.data(), sunup.data());
  EXPECT_NEAR(sunup[171], 16.497f, 0.0005f);  // engine example
  for (int y = 0; y < 3; ++y) {
    EXPECT_NEAR(pard[365 * y + 171], 333.4f, 0.05f) << y;  // engine example
    EXPECT_NEAR(parav[y], 455.5f, 0.05f) << y;             // engine example
  }
  // Hand calculation: PARD = 1.98 * (ENED/3.6) / day length.
  for (int d = 0; d < 365; ++d)
    EXPECT_NEAR(pard[d], 1.98f * 10000.0f / 3.6f / sunup[d], 1e-3f) << d;
}

TEST(Toppar, DarkDaysCountInTheYearOnly) {
  const float lat = 70.0f;
  const int32_t ny = 1;
  std::vector<float> ened(365, 0.0f), pard(365, -1.0f), parav(1);
  ened[0] = 3600.0f;  // 1000 Wh on a day without sunrise
  Days sunup{};
  ::TOPPAR(&lat, &ny, ened.data(), parav.data(), pard.data(), sunup.data());
  EXPECT_EQ(sunup[0], 0.0f);
  EXPECT_EQ(pard[0], 0.0f);
  double hours = 0.0;
  for (const float h : sunup) hours += h;
  EXPECT_NEAR(parav[0], 1.98 * 1000.0 / hours, 1e-5);
}

TEST(Toppar, NoYearsFillsOnlyDayLength) {
  const float lat = 52.0f;
  const int32_t ny = 0;
  std::vector<float> ened(365, 1.0f), pard(365, -2.0f), parav(1, -3.0f);
  Days sunup{};
  ::TOPPAR(&lat, &ny, ened.data(), parav.data(), pard.data(), sunup.data());
  EXPECT_NEAR(sunup[171], 16.497f, 0.0005f);
  EXPECT_EQ(parav[0], -3.0f);
  for (const float p : pard) EXPECT_EQ(p, -2.0f);
}

// ---------------------------------------------------------------------------
// Sunrise (internal, not called by the engine).

TEST(Solup, SunriseAndDayLength) {
  // Hand calculation: at the equator the day is 12 h; on a time-zone meridian
  // (longitude 15) the sun rises at 6 h; 5 degrees east of it 20 min earlier.
  dravlin::SunTimes t = dravlin::SOLUP(15.0f, 0.0f, 100);
  EXPECT_NEAR(t.daylength, 12.0f, 1e-4f);
  EXPECT_NEAR(t.sunrise, 6.0f, 1e-4f);
  t = dravlin::SOLUP(20.0f, 0.0f, 100);
  EXPECT_NEAR(t.sunrise, 6.0f - 1.0f / 3.0f, 1e-4f);
  // West of 7.5 W the offset stays within +-7.5 degrees: 10 W lies 5 degrees
  // east of the 15 W meridian, so the sun rises 20 min before 6 h.
  t = dravlin::SOLUP(-10.0f, 0.0f, 100);
  EXPECT_NEAR(t.sunrise, 6.0f - 1.0f / 3.0f, 1e-4f);
  // Day length equals twice SUNDOWN's half day.
  t = dravlin::SOLUP(0.0f, 52.0f, 172);
  EXPECT_NEAR(t.daylength, 2.0f * dravlin::SUNDOWN(52.0f, 172), 1e-4f);
  // Polar cases.
  EXPECT_EQ(dravlin::SOLUP(0.0f, 90.0f, 80).daylength, 24.0f);
  EXPECT_EQ(dravlin::SOLUP(0.0f, 90.0f, 265).daylength, 0.0f);
  EXPECT_EQ(dravlin::SOLUP(0.0f, 70.0f, 172).daylength, 24.0f);
  EXPECT_EQ(dravlin::SOLUP(0.0f, 70.0f, 1).daylength, 0.0f);
}
