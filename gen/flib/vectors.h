// Character, integer and real vectors: searching, set-like editing of
// character vectors, dropping large integers, random permutation in place, a
// guarded division and an integer-to-logical conversion; in the later build
// also the smallest repeated value, linear index <-> index vector, a
// run-length text form and the views of the nine-ion vector.
//
// Positions are 1-based (0 = none). A count N says how many leading elements
// are in use; a count of 0 or less is an empty vector. The spans carry the
// real extent of the caller's storage: no routine reads or writes past it,
// whatever the count says.
//
// Character vectors are fixed-length, blank-padded text fields. Two texts are
// equal when they are equal after the shorter one is blank-padded to the
// length of the longer one (trailing blanks do not count; leading blanks and
// case do). Real equality is exact: a NaN equals nothing, 0 equals -0.
#pragma once

#include <array>
#include <cstddef>
#include <concepts>
#include <cstdint>
#include <ranges>
#include <span>
#include <string>
#include <string_view>

#include "flib/ns.h"
#include "flib/random.h"

FLIB_NS_BEGIN

// Read-only view of a character vector: fixed-length fields stored one after
// the other (a record's char KEY[256][16]), or a list of strings.
class CharVec {
 public:
  constexpr CharVec() noexcept = default;
  // `count` fields of `len` characters starting at `data`.
  constexpr CharVec(const char* data, std::size_t count, std::size_t len) noexcept
      : fixed_(data), n_(count), len_(len) {}
  template <std::size_t N, std::size_t L>
  constexpr CharVec(const char (&fields)[N][L]) noexcept : fixed_(&fields[0][0]), n_(N), len_(L) {}
  // Any contiguous list of strings or string views (std::vector, std::array, std::span).
  template <class R>
    requires std::ranges::contiguous_range<const R&> &&
             std::same_as<std::ranges::range_value_t<R>, std::string>
  constexpr CharVec(const R& v) noexcept : strings_(std::ranges::data(v)), n_(std::ranges::size(v)) {}
  template <class R>
    requires std::ranges::contiguous_range<const R&> &&
             std::same_as<std::ranges::range_value_t<R>, std::string_view>
  constexpr CharVec(const R& v) noexcept : views_(std::ranges::data(v)), n_(std::ranges::size(v)) {}

  // Number of fields the storage holds (the extent, not the count in use).
  constexpr std::size_t size() const noexcept { return n_; }
  // Field i, 0-based.
  constexpr std::string_view operator[](std::size_t i) const noexcept {
    if (fixed_) return {fixed_ + i * len_, len_};
    if (strings_) return strings_[i];
    return views_[i];
  }

 private:
  const char* fixed_ = nullptr;
  const std::string* strings_ = nullptr;
  const std::string_view* views_ = nullptr;
  std::size_t n_ = 0, len_ = 0;
};

// Writable view of a character vector of fixed-length fields: contiguous
// fields, or strings that each hold one field of `len` characters.
class CharVecRef {
 public:
  CharVecRef(char* data, std::size_t count, std::size_t len) noexcept
      : fixed_(data), n_(count), len_(len) {}
  template <std::size_t N, std::size_t L>
  CharVecRef(char (&fields)[N][L]) noexcept : fixed_(&fields[0][0]), n_(N), len_(L) {}
  CharVecRef(std::span<std::string> v, std::size_t len) noexcept
      : strings_(v.data()), n_(v.size()), len_(len) {}

  std::size_t size() const noexcept { return n_; }
  std::size_t field_length() const noexcept { return len_; }
  std::string_view operator[](std::size_t i) const noexcept {
    if (fixed_) return {fixed_ + i * len_, len_};
    return strings_[i];
  }
  // Stores text in field i (0-based), blank-padded or cut to the field length.
  void set(std::size_t i, std::string_view text);
  // Moves field `from` into field `to` unchanged.
  void move(std::size_t to, std::size_t from);
  operator CharVec() const noexcept {
    if (fixed_) return CharVec(fixed_, n_, len_);
    return CharVec(std::span<const std::string>(strings_, n_));  // list of string fields
  }

 private:
  char* fixed_ = nullptr;
  std::string* strings_ = nullptr;
  std::size_t n_ = 0, len_ = 0;
};

// True and IDX = first position in 1..N whose entry equals STRING; false and
// IDX = 0 when there is none.
bool CVECFIND(std::int32_t n, CharVec cvec, std::string_view string, std::int32_t& idx) noexcept;

// Appends each of CADDV(1..NADD) that CVEC(1..N) does not hold yet (entries
// added earlier in the same call count); N grows accordingly. Stops when the
// storage of CVEC is full and then returns false.
bool CVECADD(std::int32_t& n, CharVecRef cvec, std::int32_t nadd, CharVec caddv);

// Removes every entry whose first NC characters equal the first NC characters
// of one of CSUBV(1..NSUB); freed places at the end become blank.
void CVECSUB(std::int32_t nc, std::int32_t& n, CharVecRef cvec, std::int32_t nsub, CharVec csubv);

// Removes every entry that equals an earlier one (first occurrences stay).
void CVECUNIQ(std::int32_t& n, CharVecRef cvec);

// The largest k in 1..N whose entry equals one of CVEC(1..k-1); 0 when none.
std::int32_t CVECDUP(std::int32_t n, CharVec cvec) noexcept;

// True when no entry of CV1(1..N1) equals an entry of CV2(1..N2).
bool CVECDISJ(std::int32_t n1, CharVec cv1, std::int32_t n2, CharVec cv2) noexcept;

// Number of entries before the first blank one (TAB and NUL count as blank);
// all of them when the vector holds no blank entry.
std::int32_t CVECLEN(CharVec cvec) noexcept;

// Where the builds differ: IVECFIND of the later build (dravlin) takes a
// first position N0 in front of N and searches N0..N; the earlier build's
// always starts at 1. The later build also holds IVECDUP, LIN2IND, IND2LIN,
// IVEC2TXT, IONTO6 and IONCOPY, which the earlier build lacks.
#if FLIB_LATE
// First position in N0..N holding IVAL (N0 >= 1); 0 and false when none.
bool IVECFIND(std::int32_t n0, std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival,
              std::int32_t& idx) noexcept;

// IVECDUP: the smallest value that occurs more than once among ivec(1..N);
// idef when none does (also for N <= 1). N is cut to ivec's size.
std::int32_t IVECDUP(std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t idef);

// LIN2IND: the linear index ILIN (1-based, first dimension fastest) as one
// 1-based index per dimension of the extents numv(1..N). N = 1 gives ILIN
// itself; N <= 0 writes nothing; an extent <= 0 among numv(1..N-1) gives all
// zeros. numv or indv shorter than N is misuse that ends the process.
void LIN2IND(std::int32_t ilin, std::int32_t n, std::span<const std::int32_t> numv, std::span<std::int32_t> indv);
// IND2LIN: the inverse; computed in 64 bits, 0 when the result lies outside
// the 32-bit range. N = 1 gives indv(1), N <= 0 gives 0.
std::int32_t IND2LIN(std::int32_t n, std::span<const std::int32_t> indv, std::span<const std::int32_t> numv);

// IVEC2TXT: ivec(1..N) as one line of `len` characters: runs of equal
// neighbours as "c*v" (count as I5, value as I7, blanks removed), single
// values as I7 without blanks, items joined by "," and the line cut to len
// and blank-padded. N <= 0 gives a blank line.
std::string IVEC2TXT(std::int32_t n, std::span<const std::int32_t> ivec, std::size_t len);

// Views of the nine-ion vector (SO4, NO3, NH4, Ca, Mg, K, Na, Cl, PO4).
// IONTO6: SO4, NO3, NH4, Ca + Mg + K, Na, Cl (PO4 dropped).
std::array<float, 6> IONTO6(std::span<const float, 9> v) noexcept;
// IONCOPY: the nine values in order.
std::array<float, 9> IONCOPY(std::span<const float, 9> v) noexcept;
#else
// First position in 1..N holding IVAL; 0 and false when none.
bool IVECFIND(std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival,
              std::int32_t& idx) noexcept;
#endif

// First i with IVEC1(i) = IVAL1 and IVEC2(i) = IVAL2; 0 and false when none.
bool IVECFND2(std::int32_t n, std::span<const std::int32_t> ivec1, std::span<const std::int32_t> ivec2,
              std::int32_t ival1, std::int32_t ival2, std::int32_t& idx) noexcept;

// INDV(1..NFOUND) = every position holding IVAL, ascending; true when
// NFOUND > 0. INDV is untouched where nothing matches.
bool IVECALL(std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival, std::int32_t& nfound,
             std::span<std::int32_t> indv) noexcept;

// As IVECFIND, IVECFND2 and IVECALL for real vectors (exact equality).
bool RVECFIND(std::int32_t n, std::span<const float> vec, float x, std::int32_t& idx) noexcept;
bool RVECFND2(std::int32_t n, std::span<const float> vec1, std::span<const float> vec2, float x1, float x2,
              std::int32_t& idx) noexcept;
bool RVECALL(std::int32_t n, std::span<const float> vec, float x, std::int32_t& nfound,
             std::span<std::int32_t> indv) noexcept;

// Removes every element of IVEC(1..N) greater than IMAX (the order of the
// others stays, freed places become 0); returns the number removed.
std::int32_t IVECDROP(std::int32_t imax, std::int32_t& n, std::span<std::int32_t> ivec) noexcept;

// Random permutation in place of all elements of the span, drawing
// size() - 1 numbers from the process-wide generator (flib/random.h), as one
// piece of its stream; or from the caller's generator g.
void SHUFFLEI(std::span<std::int32_t> ivec) noexcept;
void SHUFFLER(std::span<float> vec) noexcept;
void SHUFFLEI(std::span<std::int32_t> ivec, Random& g) noexcept;

// A/B; when B is 0: +-SMALL when |A| < SMALL, else +-1/SMALL (minus when A < 0).
float SAFEDIV(float a, float b, float small) noexcept;

// True when IVAL is not 0.
bool INT2LOG(std::int32_t ival) noexcept;

// Does nothing.
void EMPTYSUB() noexcept;

FLIB_NS_END
