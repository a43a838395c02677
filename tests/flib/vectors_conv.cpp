/*
 * Exercises the flib vector helpers: searching, appending, removing, deduplicating and measuring
 * blank-padded character vectors, searching and pruning integer and real arrays, shuffling under a
 * fixed random seed, guarded division and integer-to-logical conversion. Character entries are
 * fixed-width fields compared with trailing blanks ignored, and every position the helpers report
 * is 1-based, with 0 meaning not found. The Fields helper builds the blank-padded storage the
 * character routines read and write in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flib/random.h"
#include "flib/vectors.h"

namespace {

using Strings = std::vector<std::string>;

// A character vector of n fields of L characters, as records hold them.
template <std::size_t N, std::size_t L>
struct Fields {
  // Each row holds exactly L characters with no terminator, so routines see the whole field,
  // padding included.
  char f[N][L];
  explicit Fields(std::initializer_list<const char*> init) {
    // Blank-filling first makes rows that get no initializer read as blank entries.
    std::memset(f, ' ', sizeof f);
    std::size_t i = 0;
    // Text longer than L is cut to L characters, and the copy is never followed by a terminator.
    for (const char* s : init) std::memcpy(f[i++], s, std::min(std::strlen(s), L));
  }
  // Returns the whole field with its trailing blanks, so tests can check padding as well as text.
  std::string at(std::size_t i) const { return std::string(f[i], L); }
};

TEST(Cvecfind, FirstEqualEntry) {
  Fields<4, 16> keys({"ABC", " ABC", "abc", "ABC"});
  int32_t idx = -1;
  // Found at position 1, not 0: results are 1-based.
  EXPECT_TRUE(flib::CVECFIND(4, keys.f, "ABC", idx));  // 'ABC' in a 16-character field
  EXPECT_EQ(idx, 1);
  EXPECT_TRUE(flib::CVECFIND(4, keys.f, " ABC  ", idx));  // leading blanks count, trailing do not
  EXPECT_EQ(idx, 2);
  // Case matters: "abc" skips the "ABC" entries and matches only position 3.
  EXPECT_TRUE(flib::CVECFIND(4, keys.f, "abc", idx));
  EXPECT_EQ(idx, 3);
  EXPECT_FALSE(flib::CVECFIND(4, keys.f, "AB", idx));
  // A failed search still writes 0 into idx.
  EXPECT_EQ(idx, 0);
  EXPECT_FALSE(flib::CVECFIND(0, keys.f, "ABC", idx));  // N = 0
  EXPECT_EQ(idx, 0);
  EXPECT_FALSE(flib::CVECFIND(-3, keys.f, "ABC", idx));
  // A count beyond the storage stops at its end.
  EXPECT_FALSE(flib::CVECFIND(1000, keys.f, "XYZ", idx));
  // Lists of strings work the same way.
  const Strings list = {"Latitude", "Longitude"};
  // With a string list the result is still 1-based, so "Longitude" is position 2.
  EXPECT_TRUE(flib::CVECFIND(2, list, "Longitude", idx));
  EXPECT_EQ(idx, 2);
  const std::array<std::string_view, 2> views = {"a", "b  "};
  EXPECT_TRUE(flib::CVECFIND(2, views, "b", idx));
  EXPECT_EQ(idx, 2);
}

TEST(Cvecadd, AppendsWhatIsMissing) {
  Fields<5, 4> v({"A", "B"});
  int32_t n = 2;
  const Strings add = {"B", "B", "C"};
  // "B" is already stored and the second "B" is skipped as well, so only "C" is appended and n
  // goes from 2 to 3.
  EXPECT_TRUE(flib::CVECADD(n, v.f, 3, add));  // edge case
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v.at(2), "C   ");
  // Entries past the new count stay blank.
  EXPECT_EQ(v.at(3), "    ");
}

TEST(Cvecadd, LongTextIsCutAndAddedAgain) {
  Fields<5, 4> v({});
  int32_t n = 0;
  const Strings add = {"ABCDEF", "ABCDEF"};
  EXPECT_TRUE(flib::CVECADD(n, v.f, 2, add));  // Edge case: the cut copy never equals the text
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v.at(0), "ABCD");
  EXPECT_EQ(v.at(1), "ABCD");
}

TEST(Cvecadd, StopsAtTheStorage) {
  Fields<2, 4> v({"A"});
  int32_t n = 1;
  const Strings add = {"B", "C", "D"};
  // Two rows of storage: "B" fills the second, "C" finds no room, so false is returned with n left
  // at 2.
  EXPECT_FALSE(flib::CVECADD(n, v.f, 3, add));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v.at(1), "B   ");
  // A count of -1 is an empty vector.
  Fields<2, 4> w({"X", "Y"});
  n = -1;
  // The old "X" and "Y" rows are overwritten from position 1.
  EXPECT_TRUE(flib::CVECADD(n, w.f, 1, Strings{"Q"}));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(w.at(0), "Q   ");
}

TEST(Cvecadd, ListOfStringFields) {
  Strings v = {"A   ", "    ", "    "};
  int32_t n = 1;
  // CharVecRef lets a string list act as 4-character fields, so "LONGER" is cut to "LONG".
  EXPECT_TRUE(flib::CVECADD(n, flib::CharVecRef(v, 4), 1, Strings{"LONGER"}));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v[1], "LONG");
}

TEST(Cvecsub, RemovesByLeadingCharacters) {
  Fields<4, 8> v({"ABC", "A", "AB", "XY"});
  int32_t n = 4;
  // Only the first NC = 2 characters are compared: "ABC" and "AB" start with "AB" and go, while
  // "A" does not. The survivors close up and the freed rows are blanked.
  flib::CVECSUB(2, n, v.f, 1, Strings{"AB"});  // edge case
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v.at(0), "A       ");
  EXPECT_EQ(v.at(1), "XY      ");
  EXPECT_EQ(v.at(2), "        ");
  EXPECT_EQ(v.at(3), "        ");
  Fields<3, 8> w({"P", "Q", "R"});
  n = 3;
  flib::CVECSUB(0, n, w.f, 1, Strings{"Z"});  // NC = 0 empties the vector
  EXPECT_EQ(n, 0);
  EXPECT_EQ(w.at(0), "        ");
}

TEST(Cvecuniq, KeepsFirstOccurrences) {
  Fields<5, 4> v({"A", "B", "A", "C", "B"});
  int32_t n = 5;
  // The second "A" and second "B" go, the rest close up in order, and the last two rows are
  // blanked.
  flib::CVECUNIQ(n, v.f);  // edge case
  EXPECT_EQ(n, 3);
  const std::array<std::string, 5> expected = {"A   ", "B   ", "C   ", "    ", "    "};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(v.at(i), expected[i]);
}

TEST(Cvecdup, LastRepeat) {
  // Entries 3 and 4 both repeat earlier ones; the result is 4, so the last repeat counts.
  EXPECT_EQ(flib::CVECDUP(4, Strings{"A", "B", "A", "B"}), 4);  // edge case
  EXPECT_EQ(flib::CVECDUP(2, Strings{"A", "B"}), 0);            // edge case
  // "A  " equals "A" once trailing blanks are ignored, giving 2.
  EXPECT_EQ(flib::CVECDUP(3, Strings{"A", "A  ", "C"}), 2);
  EXPECT_EQ(flib::CVECDUP(0, Strings{"A", "A"}), 0);
}

TEST(Cvecdisj, CommonEntries) {
  // An empty side shares nothing, so the result is true whatever the other side holds.
  EXPECT_TRUE(flib::CVECDISJ(0, Strings{"A"}, 1, Strings{"A"}));  // N1 = 0
  EXPECT_TRUE(flib::CVECDISJ(1, Strings{"A"}, 0, Strings{"A"}));  // N2 = 0
  // "B " matches "B" (trailing blank), so the vectors are not disjoint; " B" in the next case does
  // not match.
  EXPECT_FALSE(flib::CVECDISJ(2, Strings{"A", "B"}, 2, Strings{"C", "B "}));
  EXPECT_TRUE(flib::CVECDISJ(2, Strings{"A", "B"}, 2, Strings{"C", " B"}));
}

TEST(Cveclen, CountsUpToTheFirstBlankEntry) {
  const Strings v = {"A", "B", "\t\t", "C"};
  EXPECT_EQ(flib::CVECLEN(v), 2);  // Edge case: a field of only TABs ends the count
  const Strings nul = {"A", std::string("\0 \0", 3), "C"};
  // A field of NUL and blank characters also counts as blank, so only "A" is counted.
  EXPECT_EQ(flib::CVECLEN(nul), 1);
  // Mended: a vector without any blank entry stops at its extent.
  Fields<3, 4> full({"A", "B", "C"});
  EXPECT_EQ(flib::CVECLEN(full.f), 3);
}

TEST(Ivecfind, FirstPositionInBothConventions) {
  const std::array<int32_t, 5> v = {4, 7, 4, 9, 7};
  int32_t idx = -1;
#if FLIB_LATE
  // Later convention: the search starts at position N0.
  EXPECT_TRUE(flib::IVECFIND(1, 5, v, 7, idx));
  EXPECT_EQ(idx, 2);
  // Position 2 also holds 7 but lies before N0 = 3, so the match is at 5; positions stay absolute,
  // not relative to N0.
  EXPECT_TRUE(flib::IVECFIND(3, 5, v, 7, idx));
  EXPECT_EQ(idx, 5);
  EXPECT_TRUE(flib::IVECFIND(3, 5, v, 4, idx));
  EXPECT_EQ(idx, 3);
  // From position 4 only 9 and 7 remain, so 4 is not found.
  EXPECT_FALSE(flib::IVECFIND(4, 5, v, 4, idx));
  EXPECT_EQ(idx, 0);
  EXPECT_FALSE(flib::IVECFIND(5, 4, v, 7, idx));  // N < N0
  EXPECT_EQ(idx, 0);
#else
  EXPECT_TRUE(flib::IVECFIND(5, v, 7, idx));
  EXPECT_EQ(idx, 2);
  EXPECT_TRUE(flib::IVECFIND(5, v, 4, idx));
  EXPECT_EQ(idx, 1);
  // 9 sits at position 4, outside the first N = 3 entries.
  EXPECT_FALSE(flib::IVECFIND(3, v, 9, idx));  // beyond the count
  EXPECT_EQ(idx, 0);
  EXPECT_FALSE(flib::IVECFIND(0, v, 4, idx));
  EXPECT_EQ(idx, 0);
#endif
}

TEST(Vecfind, PairsAndAllMatches) {
  const std::array<int32_t, 5> a = {1, 2, 1, 2, 1};
  const std::array<int32_t, 5> b = {5, 5, 6, 6, 6};
  int32_t idx = -1;
  // The pair (2, 6) must match at one position: position 2 has 2 but b is 5 there, so the first
  // match is 4.
  EXPECT_TRUE(flib::IVECFND2(5, a, b, 2, 6, idx));
  EXPECT_EQ(idx, 4);
  EXPECT_FALSE(flib::IVECFND2(5, a, b, 3, 6, idx));
  EXPECT_EQ(idx, 0);

  std::array<int32_t, 5> indv = {-1, -1, -1, -1, -1};
  int32_t nfound = 99;
  const std::array<int32_t, 6> c = {0, 8, 0, 0, 8, 0};
  EXPECT_TRUE(flib::IVECALL(6, c, 8, nfound, indv));  // matches at 2 and 5
  EXPECT_EQ(nfound, 2);
  EXPECT_EQ(indv[0], 2);
  EXPECT_EQ(indv[1], 5);
  // Slots past the matches are left as they were.
  EXPECT_EQ(indv[2], -1);
  std::array<int32_t, 5> untouched = {-1, -1, -1, -1, -1};
  EXPECT_FALSE(flib::IVECALL(6, c, 3, nfound, untouched));  // no match
  EXPECT_EQ(nfound, 0);
  // With no match, nfound is 0 and indv is not written.
  EXPECT_EQ(untouched, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
  // Room for fewer positions than matches: stops at the room.
  std::array<int32_t, 1> small = {0};
  // 0 occurs at positions 1, 3, 4 and 6, but the one-slot array takes only position 1 and nfound
  // stops at 1.
  EXPECT_TRUE(flib::IVECALL(6, c, 0, nfound, small));
  EXPECT_EQ(nfound, 1);
  EXPECT_EQ(small[0], 1);
}

TEST(Rvecfind, ExactEquality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::array<float, 4> v = {nan, -0.0f, 1.5f, 1.5f};
  int32_t idx = -1;
  EXPECT_FALSE(flib::RVECFIND(4, v, nan, idx));  // never finds a NaN
  EXPECT_EQ(idx, 0);
  EXPECT_TRUE(flib::RVECFIND(4, v, 0.0f, idx));  // 0 finds a stored -0
  // Under IEEE comparison 0 equals -0, so position 2 matches.
  EXPECT_EQ(idx, 2);
  const std::array<float, 4> w = {2, 2, 3, 3};
  // v gives 1.5 at 3 and 4, w gives 3 at 3 and 4, so the first pair is at 3.
  EXPECT_TRUE(flib::RVECFND2(4, v, w, 1.5f, 3.0f, idx));
  EXPECT_EQ(idx, 3);
  std::array<int32_t, 4> indv{};
  int32_t nfound = 0;
  EXPECT_TRUE(flib::RVECALL(4, v, 1.5f, nfound, indv));
  EXPECT_EQ(nfound, 2);
  EXPECT_EQ(indv[0], 3);
  EXPECT_EQ(indv[1], 4);
}

TEST(Ivecdrop, RemovesLargeValues) {
  std::array<int32_t, 5> v = {1, 7, 3, 9, 5};
  int32_t n = 5;
  // 7 and 9 exceed 5 and are dropped; 5 itself stays. The count of dropped values, 2, is returned
  // and the freed tail is zeroed.
  EXPECT_EQ(flib::IVECDROP(5, n, v), 2);  // edge case
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v, (std::array<int32_t, 5>{1, 3, 5, 0, 0}));
  n = 0;
  EXPECT_EQ(flib::IVECDROP(5, n, v), 0);  // N = 0
  EXPECT_EQ(n, 0);
}

TEST(Shuffle, SmallVectors) {
  // The global seed is saved here and restored at the end so other tests keep their own random
  // sequences.
  const auto saved = flib::random_seed();
  // N = 1: no draw, nothing changes.
  flib::random_seed(std::array<int32_t, 2>{13, 13});
  std::array<int32_t, 1> one = {42};
  flib::SHUFFLEI(one);
  EXPECT_EQ(one[0], 42);
  // A single entry needs no draw, so the seed is unchanged.
  EXPECT_EQ(flib::random_seed(), (std::array<int32_t, 2>{13, 13}));
  // N = 2: one draw; from 13,13 it is 0.99999583 (>= 0.5): no swap.
  std::array<int32_t, 2> two = {1, 2};
  flib::SHUFFLEI(two);
  EXPECT_EQ(two, (std::array<int32_t, 2>{1, 2}));
  // The one draw for two entries advances the seed to this pair.
  EXPECT_EQ(flib::random_seed(), (std::array<int32_t, 2>{520182, 528996}));
  // From 1,30000 the draw is (40014 - 1220760000 + 2147483562) / 2^31 = 0.4316 (< 0.5): swap.
  flib::random_seed(std::array<int32_t, 2>{1, 30000});
  flib::SHUFFLEI(two);
  EXPECT_EQ(two, (std::array<int32_t, 2>{2, 1}));
  flib::random_seed(saved);
}

TEST(Safediv, GuardedDivision) {
  // edge cases with SMALL = 0.001.
  EXPECT_FLOAT_EQ(flib::SAFEDIV(1, 0, 0.001f), 1000.0f);
  EXPECT_FLOAT_EQ(flib::SAFEDIV(-1, 0, 0.001f), -1000.0f);
  // With a zero divisor, the results checked here are 1000 for 1, -1000 for -1, 0.001 for 0 and
  // -0.001 for -0.0005.
  EXPECT_EQ(flib::SAFEDIV(0, 0, 0.001f), 0.001f);
  EXPECT_EQ(flib::SAFEDIV(-0.0005f, 0, 0.001f), -0.001f);
  EXPECT_EQ(flib::SAFEDIV(3, 2, 0.001f), 1.5f);
  EXPECT_EQ(flib::SAFEDIV(1, -0.0f, 0.001f), 1.0f / 0.001f);  // -0 is 0
  // A NaN divisor gives NaN, but a NaN numerator over zero gives the same 1000 as a numerator of
  // 1.
  EXPECT_TRUE(std::isnan(flib::SAFEDIV(1, std::numeric_limits<float>::quiet_NaN(), 0.001f)));
  EXPECT_EQ(flib::SAFEDIV(std::numeric_limits<float>::quiet_NaN(), 0, 0.001f), 1.0f / 0.001f);
}

TEST(Int2log, NonZeroIsTrue) {
  // Any nonzero value, negative included, is true.
  EXPECT_TRUE(flib::INT2LOG(-3));  // edge case
  EXPECT_FALSE(flib::INT2LOG(0));
  // EMPTYSUB is only called; the test passes if the call returns.
  flib::EMPTYSUB();
}

}  // namespace
