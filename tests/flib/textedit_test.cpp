// Text editing, case, selection texts, marked number lists and the byte-string
// hand-off. Cases come from the documented examples and edge cases and from
// hand-worked scans.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "flib/fixtext.h"
#include "flib/textedit.h"

namespace {

using std::string_view_literals::operator""sv;

// STR2BYTE copies at most nmax-1 characters and then writes a NUL, writing nothing after it. The
// buffer is refilled with '#' before each case so every written byte shows.
TEST(Str2byte, CopiesAsItStandsThenNul) {
  // 128-character blank message, NMAX 128: 127 blanks and a NUL.
  std::array<char, 128> buf{};
  buf.fill('#');
  flib::STR2BYTE(std::string(128, ' '), 128, buf.data());
  EXPECT_EQ(std::string(buf.data(), 127), std::string(127, ' '));
  EXPECT_EQ(buf[127], '\0');

  // 10 characters into 128: NUL in byte 11, bytes 12..128 untouched.
  buf.fill('#');
  flib::STR2BYTE("abcdefghij", 128, buf.data());
  EXPECT_EQ(std::string(buf.data(), 10), "abcdefghij");
  EXPECT_EQ(buf[10], '\0');
  EXPECT_EQ(buf[11], '#');
  EXPECT_EQ(buf[127], '#');

  // NMAX 1: the NUL alone.
  buf.fill('#');
  flib::STR2BYTE("abc", 1, buf.data());
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '#');

  // NMAX 0 or below writes nothing.
  buf.fill('#');
  flib::STR2BYTE("abc", 0, buf.data());
  flib::STR2BYTE("abc", -5, buf.data());
  EXPECT_EQ(buf[0], '#');

  // Span form: the trailing blanks of the field are kept.
  std::array<char, 6> small{};
  // The array form takes nmax from the array size, 6. It keeps the field's trailing blanks: "ab",
  // three blanks, then the NUL.
  flib::STR2BYTE("ab      ", small);
  EXPECT_EQ(std::memcmp(small.data(), "ab   \0", 6), 0);
}

// BYTE2STR takes the bytes before the first NUL and blank-fills to the buffer length. "abc\0" in
// 128 bytes gives "abc" plus 125 blanks. The array overload takes its length from the array.
TEST(Byte2str, BytesBeforeFirstNulBlankFilled) {
  std::array<char, 128> buf{};
  buf.fill('z');
  std::memcpy(buf.data(), "abc\0", 4);
  EXPECT_EQ(flib::BYTE2STR(buf.data(), buf.size()), "abc" + std::string(125, ' '));
  buf[0] = '\0';
  EXPECT_EQ(flib::BYTE2STR(buf), std::string(128, ' '));
  buf.fill('q');
  EXPECT_EQ(flib::BYTE2STR(buf), std::string(128, 'q')) << "no NUL: all bytes";
}

// Replacement happens in place, left to right and without overlap, and the field length stays the
// same. Deleting "b" from "abcb  " gives "ac" padded back to six. Inserted text is not searched
// again, so "a"→"aa" turns "aba   " into "aabaa ".
TEST(Replstr, ReplacementsInTheField) {
  struct Row {
    std::string_view cold, cnew, in, out;
    const char* source;
  } rows[] = {
      {"/h", " ", "met.dat/h;3  ", "met.dat ;3   ", "documented: sunshine flag"},
      {"b", "", "abcb  ", "ac    ", "documented: empty CNEW"},
      {"zz", "y", "abc ", "abc ", "documented: COLD absent"},
      {"a", "b", "    ", "    ", "documented: blank text"},
      {"aa", "x", "aaaa", "xx  ", "documented: left to right, no overlap"},
      {"a", "aa", "aba   ", "aabaa ", "inserted text is not searched again"},
      {"", "x", "abc", "abc", "empty COLD does nothing"},
      {"c", "X", "ab  c", "ab  X", "occurrence at the last non-white position"},
  };
  for (const auto& r : rows) {
    std::string s(r.in);
    EXPECT_TRUE(flib::REPLSTR(r.cold, r.cnew, s)) << r.source;
    EXPECT_EQ(s, r.out) << r.source;
  }
}

// Replacing both dots in the six-character "a.b.c " would need seven characters, "a--b--c". The c
// is lost, the length stays 6, and REPLSTR returns false.
TEST(Replstr, GrowthBeyondTheFieldLosesTheEndAndSaysSo) {
  std::string s = "a.b.c ";
  EXPECT_FALSE(flib::REPLSTR(".", "--", s));
  EXPECT_EQ(s, "a--b--");
  EXPECT_EQ(s.size(), 6u);
}

// "$n" is replaced by cvar[n-1] without its trailing blanks, so "a.eps   " inserts as "a.eps". A
// blank entry removes its placeholder and the rest shifts left: "x$2y" becomes "xy".
TEST(Substvar, NumberedPlaceholders) {
  std::vector<std::string> cvar(9, std::string(8, ' '));
  cvar[0] = "a.eps   ";
  std::string s = "show $1 now" + std::string(10, ' ');
  EXPECT_TRUE(flib::SUBSTVAR(cvar, s));
  EXPECT_EQ(flib::trim_blanks(s), "show a.eps now");

  s = "x$2y    ";
  flib::SUBSTVAR(cvar, s);
  EXPECT_EQ(s, "xy      ") << "a blank CVAR removes its placeholder";

  // A substituted text holding a later placeholder is substituted again; a
  // placeholder followed by a digit is still a placeholder.
  cvar[0] = "<$2>";
  cvar[1] = "B";
  s = "$1 $10" + std::string(10, ' ');
  flib::SUBSTVAR(cvar, s);
  EXPECT_EQ(flib::trim_blanks(s), "<B> <B>0");
}

TEST(Substvar, FewerThanNineTextsLeaveTheRestAlone) {
  // With only one text, "$2" has no entry and stays as written.
  std::vector<std::string> cvar{"x"};
  std::string s = "$1$2    ";
  flib::SUBSTVAR(cvar, s);
  EXPECT_EQ(s, "x$2     ");
}

// Only ASCII letters change case. Digits, signs and the byte 0xC4 are left as they are.
TEST(Case, LettersOfTheSpanOnly) {
  EXPECT_EQ(flib::UPP2LOW("ABC-xyz 1"), "abc-xyz 1");
  EXPECT_EQ(flib::LOW2UPP("ABC-xyz 1"), "ABC-XYZ 1");
  EXPECT_EQ(flib::UPP2LOW("\xC4Z"), "\xC4z") << "accented letters unchanged";
  EXPECT_EQ(flib::LOW2UPP("   "), "   ");
}

struct Sel {
  std::vector<int32_t> flags;
  int32_t nsel, ierr;
};

// Flags are seeded with 7 and both counts with -1. The rows show RANGESEL clears every flag before
// reading: "-3" selects nothing. A flag set before an error is kept, as 5 is in "5-3", while nsel
// is 0.
Sel rangesel(std::string_view s, std::size_t ntot = 10) {
  Sel r{std::vector<int32_t>(ntot, 7), -1, -1};
  flib::RANGESEL(s, r.flags, r.nsel, r.ierr);
  return r;
}

// Turns each nonzero flag into its 1-based number.
std::vector<int32_t> selected(const Sel& s) {
  std::vector<int32_t> out;
  for (std::size_t i = 0; i < s.flags.size(); ++i)
    if (s.flags[i]) out.push_back(static_cast<int32_t>(i + 1));
  return out;
}

// Numbers and dash ranges are separated by blanks, and ranges chain, so "3-5-7" selects 3 to 7.
// Any rejected text gives ierr 1 and nsel 0.
TEST(Rangesel, SelectionTexts) {
  using V = std::vector<int32_t>;
  struct Row {
    std::string_view text;
    int32_t ierr, nsel;
    V sel;
    const char* source;
  } rows[] = {
      {"1 3-5 8", 0, 5, {1, 3, 4, 5, 8}, "documented"},
      {"3 - 5-7", 0, 5, {3, 4, 5, 6, 7}, "documented: chained range with blanks"},
      {"3-5-7", 0, 5, {3, 4, 5, 6, 7}, "documented: ranges chain"},
      {"3-", 0, 1, {3}, "documented: trailing dash"},
      {"2--4", 0, 3, {2, 3, 4}, "several dashes act as one"},
      {"   ", 0, 0, {}, "documented: blank"},
      {"010", 0, 1, {10}, "leading zero"},
      {"-3", 1, 0, {}, "documented: must start with a digit"},
      {"5-3", 1, 0, {5}, "documented: descending range (5 already set)"},
      {"11", 1, 0, {}, "documented: above NTOT"},
      {"0", 1, 0, {}, "documented: zero"},
      {"2,3", 1, 0, {}, "documented: comma"},
      {"2\t3", 1, 0, {}, "TAB inside the span rejects before 2 is read"},
      {"99999999999", 1, 0, {}, "too long for a 32-bit integer"},
  };
  for (const auto& r : rows) {
    const Sel s = rangesel(r.text);
    EXPECT_EQ(s.ierr, r.ierr) << r.source;
    EXPECT_EQ(s.nsel, r.nsel) << r.source;
    EXPECT_EQ(selected(s), r.sel) << r.source;
  }
}

struct Ivec {
  std::vector<int32_t> v, lint, link, many;
  int32_t nval = -1, ierr = -1;
};

// All four arrays are seeded with -7 and both counts with -1, so any entry STR2IVEC leaves
// unwritten shows in the comparisons.
Ivec str2ivec(std::string_view s, std::size_t nmax) {
  Ivec r;
  r.v.assign(nmax, -7);
  r.lint.assign(nmax, -7);
  r.link.assign(nmax, -7);
  r.many.assign(nmax, -7);
  flib::STR2IVEC(s, r.v, r.lint, r.link, r.many, r.nval, r.ierr);
  return r;
}

// The markers i, & and m set the lint, link or many flag of the number they mark. Those three flag
// arrays are zeroed over their whole length, not just the first nval entries. When three numbers
// fill only two slots, the first two are read without error.
TEST(Str2ivec, MarkedNumbers) {
  using V = std::vector<int32_t>;
  auto r = str2ivec("i12 &5 m7 8", 10);
  EXPECT_EQ(r.ierr, 0);
  ASSERT_EQ(r.nval, 4);
  EXPECT_EQ(V(r.v.begin(), r.v.begin() + 4), (V{12, 5, 7, 8}));
  EXPECT_EQ(r.v[4], -7) << "after NVAL untouched";
  EXPECT_EQ(r.lint, (V{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.link, (V{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.many, (V{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

  r = str2ivec("12i 13", 4);
  EXPECT_EQ(r.nval, 2);
  EXPECT_EQ(r.lint[1], 1) << "marker after a number marks the next one";

  r = str2ivec("1 2 3", 2);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.nval, 2);
  EXPECT_EQ(r.v, (V{1, 2}));

  r = str2ivec("1\t2", 3);
  EXPECT_EQ(r.nval, 2);
  EXPECT_EQ(V(r.v.begin(), r.v.begin() + 2), (V{1, 2}));

  r = str2ivec("   ", 3);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.nval, 0);
}

TEST(Str2ivec, RejectedTextsWriteNothing) {
  // For each of these texts ierr is 1 and nval is 0, and v and lint keep their -7 seeds. So
  // nothing is written before the whole text is accepted.
  for (std::string_view s : {"&1"sv, "1 2i"sv, "1 x"sv, "1 &"sv, "5m"sv, "99999999999 1"sv}) {
    auto r = str2ivec(s, 3);
    EXPECT_EQ(r.ierr, 1) << s;
    EXPECT_EQ(r.nval, 0) << s;
    EXPECT_EQ(r.v, (std::vector<int32_t>{-7, -7, -7})) << s;
    EXPECT_EQ(r.lint, (std::vector<int32_t>{-7, -7, -7})) << s;
  }
}

TEST(Str2ivec, NoRoomReadsNothing) {
  // With no room, even a valid marked text reads nothing and reports no error.
  auto r = str2ivec("i1 2", 0);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.nval, 0);
}

}  // namespace
