// Ordering and locating: index sorts that leave the data in place and return
// the order as 1-based positions, the inversion of such an order into ranks,
// heapsorts in place that carry up to two companion vectors along, and the
// position of a value in a monotonic table.
//
// A count N says how many leading elements take part; N of 0 or less is an
// empty vector. The spans are the real extent of the caller's storage: a
// count above a span's size is cut to it, nothing is read or written past it.
//
// Order of the index sorts and heapsorts: ascending, with every NaN after
// every number (NaNs equal among themselves), so that a NaN key can neither
// disturb the order of the numbers nor drive a scan past the ends. Equal keys
// end up in the order the quicksort (or heap) steps produce: neither sort is
// stable, and the order of ties is part of the result.
#pragma once

#include <cstdint>
#include <span>

#include "flib/ns.h"
#include "flib/vectors.h"

FLIB_NS_BEGIN

// INDX(1..N) = the positions of ARR(1..N) in ascending order of their values
// (median-of-three quicksort over the index, insertion below eight elements).
// INDX is untouched when N <= 0.
void INDEXD(std::int32_t n, std::span<const double> arr, std::span<std::int32_t> indx);
void INDEXR(std::int32_t n, std::span<const float> arr, std::span<std::int32_t> indx);
void INDEXI(std::int32_t n, std::span<const std::int32_t> iar, std::span<std::int32_t> indx);

// Index sort of N text fields by integer keys built from their first
// min(NC, field length) characters: byte codes shifted in by 8 bits each,
// wrapping in 32 bits, so the last four of those characters decide (the first
// character always counts). The fields of a list of strings are blank-padded
// to the longest of the N entries.
void INDEXC(std::int32_t nc, std::int32_t n, CharVec cvec, std::span<std::int32_t> indx);

// IRANK(INDX(i)) = i for i = 1..N. Entries of INDX outside 1..N (or beyond
// IRANK's storage) are skipped.
void INVPERM(std::int32_t n, std::span<const std::int32_t> indx, std::span<std::int32_t> irank) noexcept;

// Heapsort of RA(1..N) into ascending order; RB and RC, when not empty, take
// every move of RA so that rows stay together. N < 2 changes nothing. N is cut
// to the shortest of RA and the companions present.
void HPSORTD(std::int32_t n, std::span<double> ra, std::span<double> rb = {},
             std::span<double> rc = {}) noexcept;
void HPSORTR(std::int32_t n, std::span<float> ra, std::span<float> rb = {},
             std::span<float> rc = {}) noexcept;
void HPSORTI(std::int32_t n, std::span<std::int32_t> ia, std::span<std::int32_t> ib = {},
             std::span<std::int32_t> ic = {}) noexcept;

// Position of X in the monotonic table VLIM(1..N). Ascending table
// (VLIM(1) < VLIM(N)): the j with VLIM(j) <= X < VLIM(j+1), 0 below the
// table, N at or above its last value. Otherwise (descending, or first and
// last equal): the j with VLIM(j) > X >= VLIM(j+1), 0 at or above VLIM(1), N
// below VLIM(N). 0 for N <= 0. A NaN X gives 0 in an ascending and N in a
// descending table.
std::int32_t BINPOS(float x, std::int32_t n, std::span<const float> vlim) noexcept;

FLIB_NS_END
