/*
 * Searches, edits and converts vectors: fixed-length texts reached through CharVec and CharVecRef,
 * and spans of integers and floats. Each routine that takes a count first limits it to the storage
 * handed over, so a negative count means an empty vector and a count beyond the span is cut to its
 * size. Found positions are returned 1-based, with 0 for none. Removals run from the end, shift
 * later entries down, blank or zero the freed slot and then lower N by the number removed. With
 * FLIB_LATE set, IVECFIND takes a start position, and the routines for duplicates, index
 * conversion, list texts and nine-value arrays are built too.
 */
#include "flib/vectors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "flib/console.h"
#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/random.h"
#include "flib/sorting.h"

FLIB_NS_BEGIN

namespace {

// The count in use, limited to the storage the caller handed over.
std::size_t used(std::int32_t n, std::size_t extent) noexcept {
  // Example: N 7 with 5 elements gives 5; N -2 gives 0.
  if (n <= 0) return 0;
  return std::min(static_cast<std::size_t>(n), extent);
}

std::size_t used2(std::int32_t n, std::size_t e1, std::size_t e2) noexcept {
  return used(n, std::min(e1, e2));
}

// First NC characters of a field (the whole field when it is shorter).
std::string_view head(std::string_view s, std::int32_t nc) noexcept {
  // A negative NC gives an empty head, and an NC beyond the field is cut to the field's length by
  // substr.
  return s.substr(0, static_cast<std::size_t>(std::max(nc, 0)));
}

// Index (0-based) of the first of the first `n` entries equal to `s`.
std::size_t find_text(CharVec v, std::size_t n, std::string_view s) noexcept {
  for (std::size_t i = 0; i < n; ++i)
    if (same_text(v[i], s)) return i;
  // N itself, one past the searched range, signals a miss, so callers test the result against N.
  return n;
}

// Shifts fields k+1..count-1 down by one and blanks the last used one.
void remove_at(CharVecRef v, std::size_t k, std::size_t count) {
  for (std::size_t j = k + 1; j < count; ++j) v.move(j - 1, j);
  v.set(count - 1, {});
}

template <class T>
bool find_first(std::size_t n, std::span<const T> v, T x, std::size_t from, std::int32_t& idx) noexcept {
  // The search starts at the 0-based FROM. IDX is the 1-based position, or 0 on a miss.
  for (std::size_t i = from; i < n; ++i) {
    if (v[i] == x) {
      idx = static_cast<std::int32_t>(i + 1);
      return true;
    }
  }
  idx = 0;
  return false;
}

template <class T>
bool find_pair(std::size_t n, std::span<const T> v1, std::span<const T> v2, T x1, T x2,
               std::int32_t& idx) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    if (v1[i] == x1 && v2[i] == x2) {
      idx = static_cast<std::int32_t>(i + 1);
      return true;
    }
  }
  idx = 0;
  return false;
}

template <class T>
bool find_all(std::size_t n, std::span<const T> v, T x, std::int32_t& nfound,
              std::span<std::int32_t> indv) noexcept {
  nfound = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (v[i] == x) {
      // Matches beyond the room in INDV are neither stored nor counted. So NFOUND never exceeds
      // indv.size(), and an empty INDV makes the result false.
      if (static_cast<std::size_t>(nfound) == indv.size()) break;  // no more room
      indv[static_cast<std::size_t>(nfound++)] = static_cast<std::int32_t>(i + 1);
    }
  }
  return nfound > 0;
}

// For i = N..2 a partner j in 1..i from one draw r: j = int(r*i) + 1 with the
// product rounded to a 32-bit float, then swap positions i and j.
template <class T>
void shuffle(std::span<T> v, Random& g) noexcept {
  // The size_t counter stops at 2, so vectors of 0 or 1 elements are left alone and the counter
  // never wraps. Each position from N down to 2 costs exactly one draw. Example: r 0.5 at i 4
  // gives k 2, which swaps positions 4 and 3.
  for (std::size_t i = v.size(); i >= 2; --i) {
    const float r = g.draw();
    const float p = r * static_cast<float>(i);
    std::size_t k = static_cast<std::size_t>(p);
    if (k > i - 1) k = i - 1;  // a product rounded up to i must not pick i+1
    std::swap(v[i - 1], v[k]);
  }
}

}  // namespace

void CharVecRef::set(std::size_t i, std::string_view text) {
  // A CharVecRef holds either a block of fixed-length fields (fixed_ set, element i at offset
  // i*len_) or a vector of strings stored through padded with len_.
  if (fixed_) {
    put_field(std::span<char>(fixed_ + i * len_, len_), text);
  } else {
    strings_[i] = padded(text, len_);
  }
}

void CharVecRef::move(std::size_t to, std::size_t from) {
  if (to == from) return;
  // Distinct fixed fields never overlap, since their starts are a whole len_ apart.
  if (fixed_) {
    std::copy_n(fixed_ + from * len_, len_, fixed_ + to * len_);
  } else {
    strings_[to] = strings_[from];
  }
}

bool CVECFIND(std::int32_t n, CharVec cvec, std::string_view string, std::int32_t& idx) noexcept {
  const std::size_t m = used(n, cvec.size());
  const std::size_t i = find_text(cvec, m, string);
  idx = i < m ? static_cast<std::int32_t>(i + 1) : 0;
  return idx > 0;
}

bool CVECADD(std::int32_t& n, CharVecRef cvec, std::int32_t nadd, CharVec caddv) {
  // A negative N is taken as an empty vector. Each candidate is looked up among the entries as
  // they stand, so an element repeated in CADDV is added only once.
  if (n < 0) n = 0;
  const std::size_t m = used(nadd, caddv.size());
  for (std::size_t i = 0; i < m; ++i) {
    std::int32_t idx = 0;
    if (CVECFIND(n, cvec, caddv[i], idx)) continue;
    // A full vector returns false at once: entries already added stay, and later candidates are
    // not looked at.
    if (static_cast<std::size_t>(n) >= cvec.size()) return false;
    cvec.set(static_cast<std::size_t>(n), caddv[i]);
    ++n;
  }
  return true;
}

void CVECSUB(std::int32_t nc, std::int32_t& n, CharVecRef cvec, std::int32_t nsub, CharVec csubv) {
  std::size_t count = used(n, cvec.size());
  const std::size_t start = count;
  const std::size_t m = used(nsub, csubv.size());
  for (std::size_t i = 0; i < m; ++i) {
    // Only the first NC characters take part on both sides, so one key removes every entry whose
    // head matches it.
    const std::string_view key = head(csubv[i], nc);
    // Walking down from the top, a removal shifts only entries already visited, so none is
    // skipped.
    for (std::size_t j = count; j >= 1; --j) {
      if (same_text(head(cvec[j - 1], nc), key)) {
        remove_at(cvec, j - 1, count);
        --count;
      }
    }
  }
  // N drops by the number removed. With N above the storage size, only the clamped part was
  // searched.
  n -= static_cast<std::int32_t>(start - count);
}

void CVECUNIQ(std::int32_t& n, CharVecRef cvec) {
  std::size_t count = used(n, cvec.size());
  const std::size_t start = count;
  for (std::size_t k = count; k >= 1; --k) {
    // Entry K is removed when an equal entry stands before it, so the first of each group stays.
    // Example {a, b, a, a}: positions 4 and 3 are removed, leaving {a, b} and N 2.
    if (find_text(cvec, k - 1, cvec[k - 1]) < k - 1) {
      remove_at(cvec, k - 1, count);
      --count;
    }
  }
  n -= static_cast<std::int32_t>(start - count);
}

// Returns the position of the last entry that repeats an earlier one, e.g. 3 for {a, b, a}, and 0
// when all entries differ.
std::int32_t CVECDUP(std::int32_t n, CharVec cvec) noexcept {
  for (std::size_t k = used(n, cvec.size()); k >= 2; --k)
    if (find_text(cvec, k - 1, cvec[k - 1]) < k - 1) return static_cast<std::int32_t>(k);
  return 0;
}

bool CVECDISJ(std::int32_t n1, CharVec cv1, std::int32_t n2, CharVec cv2) noexcept {
  // An empty vector on either side counts as disjoint from anything.
  const std::size_t m1 = used(n1, cv1.size()), m2 = used(n2, cv2.size());
  for (std::size_t i = 0; i < m1; ++i)
    for (std::size_t j = 0; j < m2; ++j)
      if (same_text(cv1[i], cv2[j])) return false;
  return true;
}

std::int32_t CVECLEN(CharVec cvec) noexcept {
  // The count ignores N: it stops at the first entry that is_blank reports, and entries after it
  // are not looked at.
  std::size_t k = 0;
  while (k < cvec.size() && !is_blank(cvec[k])) ++k;
  return static_cast<std::int32_t>(k);
}

#if FLIB_LATE
bool IVECFIND(std::int32_t n0, std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival,
              std::int32_t& idx) noexcept {
  // N0 is the 1-based start. A value of 1 or less searches from the first element, and a start
  // past N finds nothing.
  const std::size_t from = n0 > 1 ? static_cast<std::size_t>(n0) - 1 : 0;
  return find_first(used(n, ivec.size()), ivec, ival, from, idx);
}

namespace {

std::size_t usize(int64_t v) { return static_cast<std::size_t>(v); }

// The item of IVEC2TXT for a run of `count` values v, appended without blanks.
void append_item(std::string& out, int32_t count, int32_t v) {
  char f[7];
  auto put = [&](int w) {
    for (int k = 0; k < w; ++k)
      if (f[k] != ' ') out += f[k];
  };
  // A run of one gives only the value. Longer runs are written as count, '*', value, with the
  // blanks of each edited field dropped.
  if (count > 1) {
    edit_i(f, 5, 1, count);
    put(5);
    out += '*';
  }
  edit_i(f, 7, 1, v);
  put(7);
}

}  // namespace

int32_t IVECDUP(int32_t n, std::span<const int32_t> ivec, int32_t idef) {
  const std::size_t m = std::min(usize(std::max(n, 0)), ivec.size());
  if (m <= 1) return idef;
  // A sorted copy puts equal values next to each other, so one pass over neighbours finds a
  // repeated value. IVEC itself is not changed, and fewer than two values return IDEF.
  std::vector<int32_t> s(ivec.begin(), ivec.begin() + static_cast<std::ptrdiff_t>(m));
  HPSORTI(static_cast<int32_t>(m), s);
  for (std::size_t i = 0; i + 1 < m; ++i)
    if (s[i] == s[i + 1]) return s[i];
  return idef;
}

void LIN2IND(int32_t ilin, int32_t n, std::span<const int32_t> numv, std::span<int32_t> indv) {
  if (n <= 0) return;
  if (numv.size() < usize(n) || indv.size() < usize(n)) fatal_stop("LIN2IND: numv or indv shorter than n!");
  // With one dimension the linear index is the index itself, and NUMV is not read.
  if (n == 1) {
    indv[0] = ilin;
    return;
  }
  const auto un = usize(n);
  // Only the first N-1 extents are used. A zero or negative one among them gives all-zero indices.
  if (std::any_of(numv.begin(), numv.begin() + static_cast<std::ptrdiff_t>(un - 1), [](int32_t e) { return e <= 0; })) {
    std::fill(indv.begin(), indv.begin() + static_cast<std::ptrdiff_t>(un), 0);
    return;
  }
  // In 64 bits: with ILIN near the ends of the 32-bit range the steps below
  // reach one beyond it; an index that does not fit is given as 0.
  auto fit = [](int64_t v) {
    return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()
               ? 0
               : static_cast<int32_t>(v);
  };
  // Indices are column-major and 1-based, so a remainder of 0 means the last row of the previous
  // column. Example NUMV {3, 4, 5}, ILIN 9: R 0 becomes 3 and C becomes 2; then index 2 is 2 - 0*4
  // + 1 = 3 and index 3 is 0 + 1 = 1, giving (3, 3, 1).
  int64_t r = ilin % numv[0];
  int64_t c = ilin / numv[0];
  if (r == 0) {
    r = numv[0];
    c = c - 1;
  }
  indv[0] = fit(r);
  for (std::size_t i = 1; i + 1 < un; ++i) {
    const int64_t d = c / numv[i];
    indv[i] = fit(c - d * numv[i] + 1);
    c = d;
  }
  indv[un - 1] = fit(c + 1);
}

int32_t IND2LIN(int32_t n, std::span<const int32_t> indv, std::span<const int32_t> numv) {
  if (n <= 0) return 0;
  if (numv.size() < usize(n) || indv.size() < usize(n)) fatal_stop("IND2LIN: numv or indv shorter than n!");
  // With one dimension the index is returned as it stands.
  if (n == 1) return indv[0];
  const auto un = usize(n);
  // Every product and sum is checked: beyond 64 bits the result is beyond
  // 32 bits as well.
  int64_t b = int64_t{indv[un - 1]} - 1;
  // For N = 2 the loop starts at 0 and does not run; otherwise it ends after index 1, so the
  // size_t counter never wraps below 0.
  for (std::size_t i = un - 2; i >= 1; --i) {
    if (__builtin_mul_overflow(b, int64_t{numv[i]}, &b)) return 0;
    if (__builtin_add_overflow(b, int64_t{indv[i]} - 1, &b)) return 0;
  }
  if (__builtin_mul_overflow(b, int64_t{numv[0]}, &b)) return 0;
  if (__builtin_add_overflow(b, int64_t{indv[0]}, &b)) return 0;
  if (b < std::numeric_limits<int32_t>::min() || b > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(b);
}

std::string IVEC2TXT(int32_t n, std::span<const int32_t> ivec, std::size_t len) {
  std::string out;
  const std::size_t m = std::min(usize(std::max(n, 0)), ivec.size());
  std::size_t i = 0;
  // Items are written until the line is full: the rest would be cut off.
  while (i < m && out.size() < len) {
    std::size_t e = i + 1;
    while (e < m && ivec[e] == ivec[i]) ++e;
    // A run of equal neighbours makes one item, and items are separated by commas.
    if (i > 0) out += ',';
    const std::size_t run = e - i;
    // A run longer than the int32_t range is written with the largest int32_t count.
    append_item(out, run > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())
                         ? std::numeric_limits<int32_t>::max()
                         : static_cast<int32_t>(run),
                ivec[i]);
    i = e;
  }
  // The result is exactly LEN characters long: a text that ran past LEN is cut, and a shorter one
  // is padded with blanks.
  out.resize(len, ' ');
  return out;
}

std::array<float, 6> IONTO6(std::span<const float, 9> v) noexcept {
  // The three values at positions 4 to 6 are summed into one, and the ninth value does not enter
  // the result.
  return {v[0], v[1], v[2], v[3] + v[4] + v[5], v[6], v[7]};
}

std::array<float, 9> IONCOPY(std::span<const float, 9> v) noexcept {
  std::array<float, 9> out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}
#else
bool IVECFIND(std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival,
              std::int32_t& idx) noexcept {
  return find_first(used(n, ivec.size()), ivec, ival, 0, idx);
}
#endif

bool IVECFND2(std::int32_t n, std::span<const std::int32_t> ivec1, std::span<const std::int32_t> ivec2,
              std::int32_t ival1, std::int32_t ival2, std::int32_t& idx) noexcept {
  // The search covers only the shorter of the two vectors. IDX is the first position where both
  // values match.
  return find_pair(used2(n, ivec1.size(), ivec2.size()), ivec1, ivec2, ival1, ival2, idx);
}

bool IVECALL(std::int32_t n, std::span<const std::int32_t> ivec, std::int32_t ival, std::int32_t& nfound,
             std::span<std::int32_t> indv) noexcept {
  return find_all(used(n, ivec.size()), ivec, ival, nfound, indv);
}

bool RVECFIND(std::int32_t n, std::span<const float> vec, float x, std::int32_t& idx) noexcept {
  // Floats are compared exactly, so a NaN X never matches.
  return find_first(used(n, vec.size()), vec, x, 0, idx);
}

bool RVECFND2(std::int32_t n, std::span<const float> vec1, std::span<const float> vec2, float x1, float x2,
              std::int32_t& idx) noexcept {
  return find_pair(used2(n, vec1.size(), vec2.size()), vec1, vec2, x1, x2, idx);
}

bool RVECALL(std::int32_t n, std::span<const float> vec, float x, std::int32_t& nfound,
             std::span<std::int32_t> indv) noexcept {
  return find_all(used(n, vec.size()), vec, x, nfound, indv);
}

std::int32_t IVECDROP(std::int32_t imax, std::int32_t& n, std::span<std::int32_t> ivec) noexcept {
  const std::size_t start = used(n, ivec.size());
  std::size_t c = start;
  // Working from the end, each value above IMAX is removed by shifting the entries behind it down
  // and zeroing the freed last slot. Example {3, 9, 4, 12} with IMAX 5: 12 goes, then 9, leaving
  // {3, 4, 0, 0}, N 2 and a result of 2.
  for (std::size_t i = start; i >= 1; --i) {
    if (ivec[i - 1] > imax) {
      std::copy(ivec.begin() + static_cast<std::ptrdiff_t>(i), ivec.begin() + static_cast<std::ptrdiff_t>(c),
                ivec.begin() + static_cast<std::ptrdiff_t>(i - 1));
      ivec[c - 1] = 0;
      --c;
    }
  }
  const auto removed = static_cast<std::int32_t>(start - c);
  n -= removed;
  return removed;
}

// These two overloads draw from the shared ProcessRandom generator. The third uses the caller's G
// and advances it by N-1 draws per call.
void SHUFFLEI(std::span<std::int32_t> ivec) noexcept { shuffle(ivec, *ProcessRandom()); }
void SHUFFLER(std::span<float> vec) noexcept { shuffle(vec, *ProcessRandom()); }
void SHUFFLEI(std::span<std::int32_t> ivec, Random& g) noexcept { shuffle(ivec, g); }

float SAFEDIV(float a, float b, float small) noexcept {
  if (b != 0.0f) return a / b;  // a NaN divisor is not 0
  // For a zero divisor the result keeps the sign of A: SMALL when |A| is below SMALL, else
  // 1/SMALL. Example with SMALL 0.001: A 3 gives 1000, A -0.0005 gives -0.001, and A 0 gives
  // +SMALL.
  const float m = std::fabs(a) < small ? small : 1.0f / small;
  return a < 0.0f ? -m : m;
}

// Any nonzero value, negative included, is true.
bool INT2LOG(std::int32_t ival) noexcept { return ival != 0; }

void EMPTYSUB() noexcept {}

FLIB_NS_END
