// Nine-ion vectors: deposition, weathering, uptake, retention and sea-salt
// amounts of the soil models as charge equivalents in the fixed order
// SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4, and the sea-salt part of a
// deposition derived from one reference ion.
//
// The element-wise routines read each element before they write it, so the
// result may be one of the inputs. None of them checks anything.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records.h"

namespace gorvunex {

inline constexpr std::size_t NION = BRISKO_NIONS;
using IonVec = std::span<float, NION>;
using IonIn = std::span<const float, NION>;

// Positions (0-based) of the ions in a vector.
enum Ion : std::size_t { SO4 = 0, NO3, NH4, CA, MG, K, NA, CL, PO4 };

// V = s everywhere.
void IONSET(IonVec v, float s) noexcept;
// V = |W|.
void IONABS(IonVec v, IonIn w) noexcept;
// V = W * s.
void IONSCALE(IonVec v, float s, IonIn w) noexcept;
// V = A + B, A - B, A * B, A / B (no guard against a zero divisor).
void IONADD(IonVec v, IonIn a, IonIn b) noexcept;
void IONSUB(IonVec v, IonIn a, IonIn b) noexcept;
void IONMUL(IonVec v, IonIn a, IonIn b) noexcept;
void IONDIV(IonVec v, IonIn a, IonIn b) noexcept;
// A copy of the nine values.
std::array<float, NION> IONARRAY(IonIn w) noexcept;
// Charge balance (((((Ca + Mg + K + Na) - Cl) - SO4) - NO3) + NH4) - PO4,
// summed in that order.
float IONCHARGE(IonIn w) noexcept;

// SEASALTS: the sea-salt part SS of the deposition DEP from the reference
// ion IREF (1 Cl, 2 Na, 3 Mg, 4 Ca, 5 K) and the composition of sea water;
// SO4 from the charge balance, NO3, NH4 and PO4 zero. IREF outside 1..5
// gives all zeros. SS may be DEP itself: the reference amount is read
// before SS is cleared.
void SEASALTS(int32_t iref, IonIn dep, IonVec ss) noexcept;

}  // namespace gorvunex
