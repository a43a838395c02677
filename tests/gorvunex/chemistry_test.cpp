// Chemistry constants, organic-acid charge and sea salts through the C
// boundary of libgorvunex.so (guard zones behind every output array).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "GuardZone.h"
#include "gorvunex.h"

namespace {

constexpr float kGuard = -4242.0f;

float lg(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

TEST(Chemistry, ConstantsAgainstPublishedTemperatureFunctions) {
  // Harned & Davis (1943) log KH = 2385.73/T - 14.0184 + 0.0152642 T and
  // log K1 = -3404.71/T + 14.8435 - 0.032786 T; Harned & Scholes (1941)
  // log K2 = -2902.39/T + 6.4980 - 0.02379 T; Harned & Owen (1958)
  // log Kw = -4470.99/T + 6.0875 - 0.01706 T; T = t + 273.15 (python).
  // The routines work in mmol/l: 10^6, 10^3 and 10^3 on top, and FKCO3
  // returns twice its constant.
  struct Case {
    float t;
    double khk1, k2, kw;
  };
  const Case cases[] = {{0.0f, -7.691457, -10.625865, -14.940698},
                        {25.0f, -7.816700, -10.329652, -13.994713}};
  for (const auto& c : cases) {
    EXPECT_NEAR(lg(FKHCO3(&c.t)) - 6.0, c.khk1, 0.03) << c.t;
    EXPECT_NEAR(lg(FKCO3(&c.t) / 2.0f) - 3.0, c.k2, 0.03) << c.t;
    EXPECT_NEAR(lg(FKOH(&c.t)) - 3.0, c.kw, 0.03) << c.t;
  }
}

TEST(Chemistry, WorkedValues) {
  // Exact at the reference temperatures: 1/T equals the stored constant.
  const float t25 = 25.0f, t10 = 10.0f, lgk = 8.11f;
  EXPECT_EQ(FKCACO3(&t25), 141263.5f);
  EXPECT_EQ(FLGKALOX(&lgk, &t10), lgk);
  // FKCO3 is twice the power of ten: 2 * 10^(6.53 - 2906/283 - 0.0238*283 + 3).
  const double e = static_cast<double>(6.53f) - 2906.0 / 283.0 - static_cast<double>(0.0238f) * 283.0 + 3.0;
  EXPECT_FLOAT_EQ(FKCO3(&t10), static_cast<float>(2.0 * std::pow(10.0, e)));
  // 141263.5 exp(2718.3064 (1/298 - 1/288)) = 102914.30 (python), and
  // lgk - 4988.0654 (1/283 - 1/298) = 8.11 - 0.8872 (python).
  const float t15 = 15.0f;
  EXPECT_NEAR(FKCACO3(&t15), 102914.30f, 0.1f);
  EXPECT_NEAR(FLGKALOX(&lgk, &t25), 8.11f - 0.88719f, 1e-4f);
}

TEST(Chemistry, MinusTwoSeventyThreeDividesByZero) {
  const float t = -273.0f;
  EXPECT_TRUE(std::isinf(FKCACO3(&t)) || FKCACO3(&t) == 0.0f);
  const float lgk = 1.0f;
  EXPECT_TRUE(std::isinf(FLGKALOX(&lgk, &t)));
}

struct Orgall {
  std::array<float, 32> p{};
  std::array<float, 11 + 8> out;
  std::array<float, 3 + 4> al;
  float z = 77.0f;
  Orgall() {
    out.fill(9.0f);
    al.fill(kGuard);
  }
  void call(float h, float x, std::size_t room) {
    for (std::size_t i = room; i < out.size(); ++i) out[i] = kGuard;
    ORGALL(&h, &x, p.data(), out.data(), al.data(), &z);
    for (std::size_t i = room; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << i;
    for (std::size_t i = 3; i < al.size(); ++i) ASSERT_EQ(al[i], kGuard) << i;
  }
};

TEST(Orgall, TriproticChargeClosedForm) {
  // T (a1 + 2 a2 + 3 a3) with the dissociation fractions ai of a triprotic
  // acid, T = 0.1, H = 10^-1.5 (pH 4.5), K = 10^-1, 10^-2.5, 10^-4 (python,
  // double): 0.08478018957; species a1 T = 0.0705943482, a2 T = 0.00705943482,
  // a3 T = 2.23238930e-05.
  Orgall o;
  o.p[18] = 0.1f;
  o.p[19] = 3.0f;
  o.p[20] = 0.1f;
  o.p[21] = std::pow(10.0f, -2.5f);
  o.p[22] = 1e-4f;
  o.p[30] = 5.0f;  // complexation constants, unused without aluminium
  o.p[31] = 5.0f;
  o.call(std::pow(10.0f, -1.5f), 0.0f, 4);
  EXPECT_NEAR(o.out[0], 0.08478019f, 1e-6f);
  EXPECT_NEAR(o.out[1], 0.07059435f, 1e-6f);
  EXPECT_NEAR(o.out[2], 2.0f * 0.007059435f, 1e-7f);
  EXPECT_NEAR(o.out[3], 3.0f * 2.2323893e-05f, 1e-9f);
  EXPECT_EQ(o.al[0], 0.0f);
  EXPECT_EQ(o.al[1], 0.0f);
  EXPECT_EQ(o.al[2], 0.0f);
  EXPECT_EQ(o.z, 0.0f);
}

TEST(Orgall, SingleSiteModel) {
  // n = 0: pK = 3 + 0.5 pH - 0.05 pH^2 at pH 5, T = 0.2:
  // T K / (H + K) = 0.169804088 (python); X and P(31), P(32) not looked at.
  Orgall o;
  o.p[18] = 0.2f;
  o.p[19] = 0.4f;  // rounds to 0
  o.p[20] = 3.0f;
  o.p[21] = 0.5f;
  o.p[22] = 0.05f;
  o.p[30] = 1e6f;
  o.call(0.01f, 50.0f, 2);
  EXPECT_NEAR(o.out[0], 0.16980409f, 2e-6f);
  EXPECT_EQ(o.out[1], o.out[0]);
  EXPECT_EQ(o.z, 0.0f);
  EXPECT_EQ(o.al[0], 0.0f);
}

TEST(Orgall, DiproticWithAluminium) {
  // n = 2, X = 0.3 (x = 0.1), A1 = 2, A2 = 3, H = 0.1, K1 = 0.05, K2 = 0.01,
  // T = 1: a = 2*0.1/0.001 = 200, b = 0.1*3/0.1 = 3, c = 203*0.05/0.1 = 101.5,
  // D = 1 + 101.5 + 0.5 + 0.05 = 103.05, OUT(1) = 0.5/103.05,
  // OUT(2) = 0.05/103.05; AL(1) = 200 OUT(1), AL(3) = 3 OUT(1), Z = AL3 - AL1.
  Orgall o;
  o.p[18] = 1.0f;
  o.p[19] = 2.0f;
  o.p[20] = 0.05f;
  o.p[21] = 0.01f;
  o.p[30] = 2.0f;
  o.p[31] = 3.0f;
  o.call(0.1f, 0.3f, 3);
  const double out1 = 0.5 / 103.05, out2 = 0.05 / 103.05;
  EXPECT_NEAR(o.out[1], out1, 1e-7);
  EXPECT_NEAR(o.out[2], 2 * out2, 1e-7);
  EXPECT_NEAR(o.out[0], out1 + 2 * out2, 1e-7);
  EXPECT_NEAR(o.al[0], 200 * out1, 1e-5);
  EXPECT_EQ(o.al[1], 0.0f);
  EXPECT_NEAR(o.al[2], 3 * out1, 1e-6);
  EXPECT_NEAR(o.z, 3 * out1 - 200 * out1, 1e-5);
}

TEST(Orgall, NoAluminiumTermsForOneOrFourSteps) {
  for (float model : {1.0f, 4.0f}) {
    Orgall o;
    o.p[18] = 1.0f;
    o.p[19] = model;
    for (int i = 20; i < 24; ++i) o.p[static_cast<std::size_t>(i)] = 0.01f;
    o.p[30] = 2.0f;
    o.p[31] = 3.0f;
    o.call(0.1f, 0.3f, static_cast<std::size_t>(model) + 1);
    EXPECT_EQ(o.z, 0.0f) << model;
    EXPECT_EQ(o.al[0], 0.0f) << model;
    EXPECT_EQ(o.al[2], 0.0f) << model;
    // D has no aluminium term: OUT(1) = T (K/H) / (1 + K/H + ...).
    EXPECT_GT(o.out[1], 0.08f) << model;
  }
}

TEST(Orgall, ModelOutsideZeroToTenOrNaN) {
  // n < 0 (P(20) = -0.5 rounds to -1), above 10, or NaN: AL and Z zero,
  // OUT untouched.
  for (float model : {-0.5f, 10.5f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    Orgall o;
    o.p[18] = 1.0f;
    o.p[19] = model;
    o.call(0.1f, 0.3f, 0);
    EXPECT_EQ(o.out[0], kGuard) << model;
    EXPECT_EQ(o.z, 0.0f) << model;
    EXPECT_EQ(o.al[0], 0.0f) << model;
  }
  // P(20) = 2.5 rounds to 3 (halves away from zero): OUT(0..3) are written.
  Orgall o;
  o.p[18] = 1.0f;
  o.p[19] = 2.5f;
  o.p[20] = o.p[21] = o.p[22] = 0.01f;
  o.call(0.1f, 0.0f, 4);
  EXPECT_NE(o.out[3], 9.0f);
}

TEST(Orgall, GuardsOfTotalAndHydrogen) {
  // T <= 0 or H <= 0: OUT(0..n) zero, AL and Z zero.
  for (const auto& [total, h] : {std::pair{0.0f, 0.1f}, std::pair{1.0f, 0.0f}}) {
    Orgall o;
    o.p[18] = total;
    o.p[19] = 2.0f;
    o.call(h, 1.0f, 3);
    EXPECT_EQ(o.out[0], 0.0f);
    EXPECT_EQ(o.out[2], 0.0f);
    EXPECT_EQ(o.z, 0.0f);
  }
}

TEST(SeasaltsExport, CAbiAndSameArray) {
  guard_zone::Guarded<float> ss(BRISKO_NIONS, kGuard, kGuard, 4);
  std::array<float, BRISKO_NIONS> dep{0, 0, 0, 0, 0, 0, 0.45916f, 0, 0};
  const int32_t iref = 2;
  SEASALTS(&iref, dep.data(), ss.data());
  EXPECT_NEAR(ss[0], 0.05807f, 2e-7f);
  EXPECT_NEAR(ss[7], 0.53545f, 2e-7f);
  EXPECT_TRUE(ss.guard_intact());
  SEASALTS(&iref, dep.data(), dep.data());
  EXPECT_NEAR(dep[7], 0.53545f, 2e-7f);
}

}  // namespace
