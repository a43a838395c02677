// Gap filling and interpolation of vectors: VECINTP fills missing values of a
// series, TABINTP interpolates in a table with whole-number abscissae (years,
// days), LINRAMP is a clamped linear ramp and NEARIDX finds the element of an
// ascending vector nearest to a value. The later build (dravlin) adds
// forward and inverse linear interpolation in a table of real abscissae
// (INTPFX, INTPXF).
//
// Vectors with a caller-given first index: the span holds the elements
// VEC(N0), VEC(N0+1), ...; the routines take positions in that numbering
// (years, for instance) and never touch anything outside the span.
#pragma once

#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Status of VECINTP.
enum : std::int32_t {
  VECINTP_OK = 0,
  VECINTP_BEFORE_START = 1,  // NBEG < N0
  VECINTP_NO_VALID = 2,      // no valid element in NBEG..NEND (or NEND < NBEG)
  VECINTP_PAST_END = 3,      // NEND lies beyond the last element the span holds
};

// Fills every missing element of VEC(NBEG..NEND): an element is valid when it
// is greater than XMISS. A leading gap takes the first valid value, a trailing
// gap the last one, inner gaps are filled linearly between their two
// neighbours. Returns IERR (0 = done; on any other value VEC is untouched).
std::int32_t VECINTP(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, float xmiss,
                     std::span<float> vec) noexcept;

// Table value at IY: IYV(1..N) ascending abscissae, VEC(1..N) the values,
// N = the shorter of the two spans (at least 1). End values are held outside
// the table, linear in between. An empty table gives 0.
float TABINTP(std::span<const std::int32_t> iyv, std::span<const float> vec, std::int32_t iy) noexcept;

// Y1 for X <= X1, Y2 for X >= X2, linear in between (the lower clamp is
// tested first).
float LINRAMP(float x, float x1, float x2, float y1, float y2) noexcept;

// Index in I1..I2 of the element of the ascending VEC(I1..I2) nearest to XV
// (a tie goes to the later index). VEC holds VEC(N0), VEC(N0+1), ...; the
// scan is limited to positions the span holds.
std::int32_t NEARIDX(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> vec,
                     float xv) noexcept;

// Where the builds differ: INTPFX and INTPXF are in the later build (dravlin)
// only; the earlier build has no table interpolation over real abscissae.
#if FLIB_LATE
// Linear table interpolation over the ranks I1..I2 of XV(N0:) and FV(N0:):
// element N0 is xv[0]. I1 < N0, I2 < I1 or I2 beyond either table is misuse
// that ends the process.
// INTPFX: FV at X for XV rising: FV(I1) at or below XV(I1), FV(I2) at or
// beyond XV(I2), linear in between.
float INTPFX(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> xv,
             std::span<const float> fv, float x);
// INTPXF: the abscissa at which FV reaches F. FV falls when FV(I1) > FV(I2),
// else it rises. F at or before the start gives XV(I1); the first interval
// with FV(i-1) <= F < FV(i) (rising) or FV(i-1) >= F > FV(i) (falling) gives
// the linear abscissa in it; none gives XV(I2).
float INTPXF(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> xv,
             std::span<const float> fv, float f);
#endif

FLIB_NS_END
