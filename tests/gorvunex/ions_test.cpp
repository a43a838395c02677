// Nine-ion vectors (SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4) and the sea-salt
// part of a deposition.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gorvunex/ions.h"

namespace {

using gorvunex::NION;
using V9 = std::array<float, NION>;

TEST(IonVectors, ElementWise) {
  const V9 a{1, -2, 3, -4, 5, -6, 7, -8, 9};
  const V9 b{2, 2, 2, 2, 4, 4, 4, 4, 8};
  V9 v{};
  gorvunex::IONSET(v, 2.5f);
  for (float x : v) EXPECT_EQ(x, 2.5f);
  gorvunex::IONABS(v, a);
  EXPECT_EQ(v, (V9{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  gorvunex::IONSCALE(v, 0.5f, a);
  EXPECT_EQ(v, (V9{0.5f, -1, 1.5f, -2, 2.5f, -3, 3.5f, -4, 4.5f}));
  gorvunex::IONADD(v, a, b);
  EXPECT_EQ(v, (V9{3, 0, 5, -2, 9, -2, 11, -4, 17}));
  gorvunex::IONSUB(v, a, b);
  EXPECT_EQ(v, (V9{-1, -4, 1, -6, 1, -10, 3, -12, 1}));
  gorvunex::IONMUL(v, a, b);
  EXPECT_EQ(v, (V9{2, -4, 6, -8, 20, -24, 28, -32, 72}));
  gorvunex::IONDIV(v, a, b);
  EXPECT_EQ(v, (V9{0.5f, -1, 1.5f, -2, 1.25f, -1.5f, 1.75f, -2, 1.125f}));
  EXPECT_EQ(gorvunex::IONARRAY(a), a);
}

TEST(IonVectors, ResultMayBeAnInput) {
  V9 a{1, 2, 3, 4, 5, 6, 7, 8, 9};
  gorvunex::IONADD(a, a, a);
  EXPECT_EQ(a, (V9{2, 4, 6, 8, 10, 12, 14, 16, 18}));
  gorvunex::IONSCALE(a, 0.5f, a);
  EXPECT_EQ(a, (V9{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(IonVectors, ArrayIntoAColumnOfATable) {
  // IONARRAY's copy written into one column of a 9 x 3 table (stride 3).
  std::array<float, 27> table{};
  const V9 w{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const V9 c = gorvunex::IONARRAY(w);
  for (std::size_t i = 0; i < NION; ++i) table[i * 3 + 1] = c[i];
  for (std::size_t i = 0; i < NION; ++i) {
    EXPECT_EQ(table[i * 3 + 1], w[i]);
    EXPECT_EQ(table[i * 3], 0.0f);
  }
}

TEST(IonVectors, Charge) {
  // Five cations minus four anions.
  EXPECT_EQ(gorvunex::IONCHARGE(V9{1, 1, 1, 1, 1, 1, 1, 1, 1}), 1.0f);
  // Ca+Mg+K+Na = 10+20+3+40 = 73; -Cl 50, -SO4 15, -NO3 5, +NH4 2, -PO4 1 = 4.
  EXPECT_EQ(gorvunex::IONCHARGE(V9{15, 5, 2, 10, 20, 3, 40, 50, 1}), 4.0f);
}

TEST(SeaSalts, ReferenceOutsideOneToFiveGivesZeros) {
  const V9 dep{1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int iref : {0, 6, -1}) {
    V9 ss;
    ss.fill(7.0f);
    gorvunex::SEASALTS(iref, dep, ss);
    for (float x : ss) EXPECT_EQ(x, 0.0f) << iref;
  }
}

TEST(SeaSalts, SodiumReferenceOfOneUnit) {
  // Worked example: a sodium deposition of 0.45916 gives f = 1.
  V9 dep{};
  dep[gorvunex::NA] = 0.45916f;
  V9 ss;
  gorvunex::SEASALTS(2, dep, ss);
  const V9 want{0.05807f, 0, 0, 0.01997f, 0.10467f, 0.00972f, 0.45916f, 0.53545f, 0};
  for (std::size_t i = 0; i < NION; ++i) EXPECT_NEAR(ss[i], want[i], 2e-7f) << i;
}

TEST(SeaSalts, RatiosOfSeawater) {
  // Equivalent ratios to chloride of the reference composition of seawater
  // (Millero et al. 2008, g/kg: Na 10.78145, Mg 1.28372, Ca 0.41208,
  // K 0.39910, Cl 19.35271, SO4 2.71235; divided by molar mass, times
  // charge): Na 0.8591, Mg 0.1935, Ca 0.03767, K 0.01870, SO4 0.1035.
  const V9 dep{0, 0, 0, 0, 0, 0, 0, 100.0f, 0};
  V9 ss;
  gorvunex::SEASALTS(1, dep, ss);
  EXPECT_NEAR(ss[gorvunex::CL], 100.0f, 1e-4f);  // the reference ion's own amount
  const struct { std::size_t ion; double ratio; } ref[] = {
      {gorvunex::NA, 0.8591}, {gorvunex::MG, 0.1935}, {gorvunex::CA, 0.03767},
      {gorvunex::K, 0.01870}, {gorvunex::SO4, 0.1035}};
  for (const auto& r : ref) {
    EXPECT_NEAR(ss[r.ion] / 100.0, r.ratio, 0.06 * r.ratio) << r.ion;
  }
  EXPECT_EQ(ss[gorvunex::NO3], 0.0f);
  EXPECT_EQ(ss[gorvunex::NH4], 0.0f);
  EXPECT_EQ(ss[gorvunex::PO4], 0.0f);
}

TEST(SeaSalts, EachReferenceKeepsItsOwnAmount) {
  const std::size_t ion[] = {gorvunex::CL, gorvunex::NA, gorvunex::MG, gorvunex::CA, gorvunex::K};
  for (int iref = 1; iref <= 5; ++iref) {
    V9 dep{};
    dep[ion[iref - 1]] = 3.0f;
    V9 ss;
    gorvunex::SEASALTS(iref, dep, ss);
    EXPECT_NEAR(ss[ion[iref - 1]], 3.0f, 1e-6f) << iref;
  }
  // Zero and negative references: zeros and negative amounts.
  V9 dep{};
  V9 ss;
  gorvunex::SEASALTS(1, dep, ss);
  for (float x : ss) EXPECT_EQ(x, 0.0f);
  dep[gorvunex::CL] = -0.53545f;
  gorvunex::SEASALTS(1, dep, ss);
  EXPECT_NEAR(ss[gorvunex::NA], -0.45916f, 1e-6f);
}

TEST(SeaSalts, SameVectorForDepositionAndResult) {
  // Mended: the reference amount is read before the result is cleared, so
  // passing one vector gives the same result as two distinct ones.
  V9 dep{0, 0, 0, 0, 0, 0, 0.45916f, 9, 0};
  V9 apart;
  gorvunex::SEASALTS(2, dep, apart);
  gorvunex::SEASALTS(2, dep, dep);
  EXPECT_EQ(dep, apart);
  EXPECT_NEAR(dep[gorvunex::CL], 0.53545f, 1e-6f);
}

}  // namespace
