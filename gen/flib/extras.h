// Small routines of dravlin's build: the distribution of the number of
// successes among independent events, a stepping root finder, the smallest
// repeated value of an integer vector, forward and inverse linear table
// interpolation, linear index <-> index vector of several dimensions (first
// dimension fastest), a run-length text form of an integer vector, and two
// views of the nine-ion vector (SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4).
#pragma once

#include "flib/ns.h"

#if FLIB_LATE

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

FLIB_NS_BEGIN

// SUCCDIST: probv(k), k = 0..NP, the probability of exactly k successes among
// NP independent events of probabilities pv(1..NP) (each event folded into
// the distribution in turn). NP < 0 writes nothing; pv shorter than NP or
// probv shorter than NP + 1 is misuse that ends the process.
void SUCCDIST(int32_t np, std::span<const double> pv, std::span<double> probv);

// ROOTSTEP: a root of f to the right of x0. Steps x0 + dx, x0 + 2 dx, ...
// until f changes sign against f(x0) (or reaches 0), then halves the bracket
// until it is narrower than tol (at most 100 halvings). Quiet NaN when no
// bracket is found: a step that no longer moves x, a non-finite x or f, or
// 10^6 steps without a change of sign.
double ROOTSTEP(double x0, double dx, double tol, const std::function<double(double)>& f);

// IVECDUP: the smallest value that occurs more than once among ivec(1..N);
// idef when none does (also for N <= 1). N is cut to ivec's size.
int32_t IVECDUP(int32_t n, std::span<const int32_t> ivec, int32_t idef);

// Linear table interpolation over the ranks I1..I2 of XV(N0:) and FV(N0:):
// element N0 is xv[0]. I1 < N0, I2 < I1 or I2 beyond either table is misuse
// that ends the process.
// INTPFX: FV at X for XV rising: FV(I1) at or below XV(I1), FV(I2) at or
// beyond XV(I2), linear in between.
float INTPFX(int32_t n0, int32_t i1, int32_t i2, std::span<const float> xv, std::span<const float> fv, float x);
// INTPXF: the abscissa at which FV reaches F. FV falls when FV(I1) > FV(I2),
// else it rises. F at or before the start gives XV(I1); the first interval
// with FV(i-1) <= F < FV(i) (rising) or FV(i-1) >= F > FV(i) (falling) gives
// the linear abscissa in it; none gives XV(I2).
float INTPXF(int32_t n0, int32_t i1, int32_t i2, std::span<const float> xv, std::span<const float> fv, float f);

// LIN2IND: the linear index ILIN (1-based, first dimension fastest) as one
// 1-based index per dimension of the extents numv(1..N). N = 1 gives ILIN
// itself; N <= 0 writes nothing; an extent <= 0 among numv(1..N-1) gives all
// zeros. numv or indv shorter than N is misuse that ends the process.
void LIN2IND(int32_t ilin, int32_t n, std::span<const int32_t> numv, std::span<int32_t> indv);
// IND2LIN: the inverse; computed in 64 bits, 0 when the result lies outside
// the 32-bit range. N = 1 gives indv(1), N <= 0 gives 0.
int32_t IND2LIN(int32_t n, std::span<const int32_t> indv, std::span<const int32_t> numv);

// IVEC2TXT: ivec(1..N) as one line of `len` characters: runs of equal
// neighbours as "c*v" (count as I5, value as I7, blanks removed), single
// values as I7 without blanks, items joined by "," and the line cut to len
// and blank-padded. N <= 0 gives a blank line.
std::string IVEC2TXT(int32_t n, std::span<const int32_t> ivec, std::size_t len);

// IONTO6: SO4, NO3, NH4, Ca + Mg + K, Na, Cl (PO4 dropped).
std::array<float, 6> IONTO6(std::span<const float, 9> v) noexcept;
// IONCOPY: the nine values in order.
std::array<float, 9> IONCOPY(std::span<const float, 9> v) noexcept;

FLIB_NS_END

#endif
