/*
 * Element-wise arithmetic on fixed nine-element float spans indexed by the Ion positions, a signed
 * charge-balance sum, and the sea-salt split of a deposition, which scales a fixed sea-water
 * composition to one reference ion. SEASALTS uses IONSET to clear its output before filling it.
 */
#include "ions.h"

#include <cmath>

namespace gorvunex {

void IONSET(IonVec v, float s) noexcept {
  for (float& x : v) x = s;
}

void IONABS(IonVec v, IonIn w) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = std::fabs(w[i]);
}

void IONSCALE(IonVec v, float s, IonIn w) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = w[i] * s;
}

void IONADD(IonVec v, IonIn a, IonIn b) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = a[i] + b[i];
}

void IONSUB(IonVec v, IonIn a, IonIn b) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = a[i] - b[i];
}

void IONMUL(IonVec v, IonIn a, IonIn b) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = a[i] * b[i];
}

void IONDIV(IonVec v, IonIn a, IonIn b) noexcept {
  for (std::size_t i = 0; i < NION; ++i) v[i] = a[i] / b[i];
}

std::array<float, NION> IONARRAY(IonIn w) noexcept {
  std::array<float, NION> out;
  for (std::size_t i = 0; i < NION; ++i) out[i] = w[i];
  return out;
}

float IONCHARGE(IonIn w) noexcept {
  float z = w[CA] + w[MG] + w[K] + w[NA];
  z = z - w[CL];
  z = z - w[SO4];
  z = z - w[NO3];
  z = z + w[NH4];
  z = z - w[PO4];
  return z;
}

void SEASALTS(int32_t iref, IonIn dep, IonVec ss) noexcept {
  // Sea-water composition as fractions of the reference amount, by
  // reference code 1..5.
  constexpr float kCl = 0.53545f, kNa = 0.45916f, kMg = 0.10467f, kCa = 0.01997f, kK = 0.00972f;
  constexpr std::array<float, 5> kFrac{kCl, kNa, kMg, kCa, kK};
  constexpr std::array<Ion, 5> kIon{CL, NA, MG, CA, K};

  // The reference amount is taken before SS is cleared: SS may be DEP.
  const bool valid = iref >= 1 && iref <= 5;
  // The value is read before the output is cleared, which keeps it when ss and dep are the same
  // span; an invalid code never indexes kIon.
  const float r = valid ? dep[kIon[static_cast<std::size_t>(iref - 1)]] : 0.0f;
  IONSET(ss, 0.0f);
  if (!valid) return;
  // f scales the whole composition so that the reference ion keeps its own amount: iref 2 with
  // dep[NA] = 0.91832 gives f = 2 and ss[CL] = 1.0709.
  const float f = r / kFrac[static_cast<std::size_t>(iref - 1)];
  ss[CL] = kCl * f;
  ss[NA] = kNa * f;
  ss[MG] = kMg * f;
  ss[CA] = kCa * f;
  ss[K] = kK * f;
  // This reads the values stored just above, so it must come after them; with f = 2 it is 2
  // (0.45916 - 0.53545 + 0.10467 + 0.01997 + 0.00972) = 0.11614.
  ss[SO4] = ss[NA] - ss[CL] + ss[MG] + ss[CA] + ss[K];
}

}  // namespace gorvunex
