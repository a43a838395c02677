// Text fields, words and items. Cases come from the documented examples and
// edge cases of these routines, and from hand-worked scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/fixtext.h"
#include "flib/text.h"

namespace {

using std::string_view_literals::operator""sv;

// STRLIMS reports through two out-parameters. Seeding both with -1 means a call that leaves either
// one unwritten fails the comparison, because every expected value is 0 or above.
std::pair<int32_t, int32_t> limits(std::string_view s) {
  int32_t f = -1;
  int32_t l = -1;
  flib::STRLIMS(s, f, l);
  return {f, l};
}

// Positions are 1-based. In "\t ab \0" the TAB and the blank take positions 1 and 2, so the span
// a..b runs from 3 to 4. A text with no non-white character, the empty one included, gives 0 and
// 0.
TEST(Strlims, SpanBetweenFirstAndLastNonWhite) {
  struct Row {
    std::string_view text;
    int32_t first, last;
    const char* source;
  } rows[] = {
      {"\t ab \0"sv, 3, 4, "documented edge case: TAB, blank, a, b, blank, NUL"},
      {" \t\0 \t"sv, 0, 0, "only white characters"},
      {""sv, 0, 0, "length 0"},
      {"x"sv, 1, 1, "one character"},
      {"  a b  "sv, 3, 5, "inner blank belongs to the span"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(limits(r.text), std::make_pair(r.first, r.last)) << r.source;
  }
}

// TIDY keeps the length and every position. In "a\tb\0c " the TAB at 2 and the NUL at 4 become
// blanks, and the result still has six characters.
TEST(Tidy, TabAndNulBecomeBlanksNothingMoves) {
  EXPECT_EQ(flib::TIDY("a\tb\0c "sv), "a b c ");
  EXPECT_EQ(flib::TIDY(""), "");
}

// A gap is a run of white characters inside the non-white span, and ibeg and iend are its
// positions in the whole field. In "  key\t value  " the span starts at 3, so the TAB-blank gap
// lands at 6..7. Any row without the asked-for gap gives 0 and 0.
TEST(Gappos, GapPositions) {
  struct Row {
    int32_t igap;
    std::string_view text;
    int32_t ibeg, iend;
    const char* source;
  } rows[] = {
      {1, "key   value", 4, 6, "documented: key and value"},
      {1, "key", 0, 0, "documented: no gap"},
      {2, "a b", 0, 0, "documented: too short for two gaps"},
      {2, "a b c", 4, 4, "second gap"},
      {1, "  key\t value  ", 6, 7, "TAB counts as white, positions in the field"},
      {0, "a b", 0, 0, "IGAP below 1"},
      {3, "a b c", 0, 0, "fewer gaps than asked (span too short)"},
      {2, "ab  c", 0, 0, "only one gap"},
  };
  for (const auto& r : rows) {
    // The -1 seeds make the 0,0 rows prove that GAPPOS writes its zeros rather than leaving the
    // outputs alone.
    int32_t b = -1;
    int32_t e = -1;
    flib::GAPPOS(r.igap, r.text, b, e);
    EXPECT_EQ(std::make_pair(b, e), std::make_pair(r.ibeg, r.iend)) << r.source;
  }
}

// Every field is first set to "garbage!", so a field SPLITDLM does not write fails the comparison.
// trim_blanks then removes only the trailing padding, which is why "  x" keeps its leading blanks.
std::vector<std::string> splitdlm(std::string_view line, char sep, std::size_t nmax,
                                  std::size_t flen = 8) {
  std::vector<std::string> f(nmax, "garbage!");
  flib::SPLITDLM(line, sep, f, flen);
  for (auto& s : f) s = std::string(flib::trim_blanks(s));
  return f;
}

// The last field takes the rest of the line, delimiters and all, so "a;b;c" split into two gives
// "b;c". A delimiter inside quotes does not split. In the last row the double quote opens, the
// single quote closes and the second double quote reopens, so neither ';' is outside quotes and
// the whole line lands in field one.
TEST(Splitdlm, FieldsAtDelimiterOutsideQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitdlm("data.txt;3", ';', 2, 20), (V{"data.txt", "3"}));
  EXPECT_EQ(splitdlm("a;b;c", ';', 2), (V{"a", "b;c"}));
  EXPECT_EQ(splitdlm("'x;y';2", ';', 2), (V{"'x;y'", "2"}));
  EXPECT_EQ(splitdlm("   ", ';', 2), (V{"", ""}));
  EXPECT_EQ(splitdlm("a;;b", ';', 3), (V{"a", "", "b"}));
  EXPECT_EQ(splitdlm("  x;y", ';', 2), (V{"  x", "y"}));
  EXPECT_EQ(splitdlm("a;b", ';', 1), (V{"a;b"}));
  EXPECT_EQ(splitdlm("a;", ';', 3), (V{"a", "", ""})) << "delimiter at ILAST";
  EXPECT_EQ(splitdlm("\"a;'b\";c", ';', 2, 10), (V{"\"a;'b\";c", ""}))
      << "either quote switches the one shared state";
}

// Each field is cut to flen and blank-padded to it. With flen 4, "abcdefgh" becomes "abcd" and "x"
// becomes "x" plus three blanks.
TEST(Splitdlm, FieldsAreCutAndPaddedToTheirLength) {
  std::vector<std::string> f(2);
  flib::SPLITDLM("abcdefgh;x", ';', f, 4);
  EXPECT_EQ(f[0], "abcd");
  EXPECT_EQ(f[1], "x   ");
}

struct Words {
  int32_t nw;
  std::vector<std::string> w;
};

// nw is seeded with -1 and every word with "untouched", and only the first nw words are trimmed.
// This lets the tests check that words past the count are left exactly as they were.
Words splitwrd(std::string_view s, std::size_t nmax, char dlim,
               std::optional<std::string_view> seps = std::nullopt, std::size_t wlen = 8) {
  Words r{-1, std::vector<std::string>(nmax, "untouched")};
  flib::SPLITWRD(s, r.w, wlen, r.nw, dlim, seps);
  for (std::size_t i = 0; i < r.w.size(); ++i)
    if (static_cast<int32_t>(i) < r.nw) r.w[i] = std::string(flib::trim_blanks(r.w[i]));
  return r;
}

// Passing a blank as dlim leaves quotes as ordinary characters, so "'b" and "c'" come out as two
// words. With nmax 2, "a b c" stops after two words. With "," as the separator, a leading comma
// and the doubled one yield no word, but the trailing one adds a blank third word.
TEST(Splitwrd, WordsWithAndWithoutQuoting) {
  using V = std::vector<std::string>;
  auto r = splitwrd("a 'b c' d", 5, '\'');
  EXPECT_EQ(r.nw, 3);
  EXPECT_EQ(V(r.w.begin(), r.w.begin() + 3), (V{"a", "b c", "d"}));
  EXPECT_EQ(r.w[3], "untouched") << "elements after NW are not touched";

  r = splitwrd("a 'b c' d", 5, ' ');
  EXPECT_EQ(r.nw, 4);
  EXPECT_EQ(V(r.w.begin(), r.w.begin() + 4), (V{"a", "'b", "c'", "d"}));

  r = splitwrd("a b c", 2, ' ');
  EXPECT_EQ(r.nw, 2);
  EXPECT_EQ(r.w, (V{"a", "b"}));

  r = splitwrd(",a,,b,", 5, ' ', ","sv);
  EXPECT_EQ(r.nw, 3) << "a span ending in a separator counts one blank word";
  EXPECT_EQ(V(r.w.begin(), r.w.begin() + 3), (V{"a", "b", ""}));

  r = splitwrd("'a b", 5, '\'');
  EXPECT_EQ(r.nw, 1) << "a quote that never closes: the rest is one word";
  EXPECT_EQ(r.w[0], "a b");
}

TEST(Splitwrd, NothingForBlankTextOrNoRoom) {
  auto r = splitwrd("   ", 3, ' ');
  EXPECT_EQ(r.nw, 0);
  EXPECT_EQ(r.w[0], "untouched");
  r = splitwrd("a b", 0, ' ');
  EXPECT_EQ(r.nw, 0);
}

// With ";" as the only separator the blank no longer splits, so "a b" stays one word.
TEST(Splitwrd, ExplicitSeparatorsReplaceTheDefault) {
  auto r = splitwrd("a b;c", 5, ' ', ";"sv);
  EXPECT_EQ(r.nw, 2);
  EXPECT_EQ(r.w[0], "a b");
  EXPECT_EQ(r.w[1], "c");
  r = splitwrd(";;;", 5, ' ', ";"sv);
  EXPECT_EQ(r.nw, 1) << "a span of separators only";
  EXPECT_EQ(r.w[0], "");
}

// The last word runs from its start to the end of the field, not of the span. So "cd" keeps the
// TAB and blank after it and is padded to six.
TEST(Splitwrd, LastWordRunsToTheEndOfTheField) {
  std::vector<std::string> w(3);
  int32_t nw = 0;
  flib::SPLITWRD("ab cd\t "sv, w, 6, nw, ' ');
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(w[1], "cd\t   ") << "TAB after the span ends up inside the word";
}

// The word "'abcdef'" is first cut to wlen 4 as "'abc". Its opening quote is then blanked to "
// abc" and the result left-adjusted, so the closing quote never reaches the word.
TEST(Splitwrd, WordIsCutBeforeQuotesAreBlankedThenLeftAdjusted) {
  std::vector<std::string> w(2);
  int32_t nw = 0;
  flib::SPLITWRD("'abcdef' x", w, 4, nw, '\'');
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(w[0], "abc ") << "'abc cut to 4, quote blanked, left-adjusted";
}

// The trailing comma falls inside the unclosed quote. It therefore stays in the word "b," and,
// unlike the trailing comma in ",a,,b,", adds no blank word.
TEST(Splitwrd, OpenQuoteWithSeparatorAtTheEndKeepsTheWord) {
  auto r = splitwrd("a,'b,", 5, '\'', ","sv);
  EXPECT_EQ(r.nw, 2);
  EXPECT_EQ(r.w[1], "b,");
}

// WORDNUM returns the 1-based number of the word equal to the span of word, or 0 if none matches.
// Case and quotes take part in the comparison. The separators " \0\t," add the comma to the white
// characters, so "!Year" and "Temp" split.
TEST(Wordnum, NumberOfEqualWord) {
  struct Row {
    std::string_view text, word;
    std::optional<std::string_view> seps;
    int32_t num;
    const char* source;
  } rows[] = {
      {"Year Temp Prec", "Temp", std::nullopt, 2, "documented"},
      {"Year Temp Prec", "temp", std::nullopt, 0, "documented: case counts"},
      {"Year Temp Prec", "   ", std::nullopt, 0, "documented: blank SUBSTR"},
      {"Year Temp Prec", "Prec", std::nullopt, 3, "last word"},
      {"Year Temp Prec", "  Prec  ", std::nullopt, 3, "the span of SUBSTR is sought"},
      {"!Year,Temp Prec", "Prec", " \0\t,"sv, 3, "documented header with comma"},
      {"!Year,Temp Prec", "!Year", " \0\t,"sv, 1, "first header word"},
      {"x 'Air temp' y", "'Air temp'", std::nullopt, 2, "documented: quotes take part"},
      {"x 'Air temp' y", "Air temp", std::nullopt, 0, "documented: unquoted does not match"},
      {"Year  Temp", "Te", std::nullopt, 0, "a prefix is no match"},
      {"", "a", std::nullopt, 0, "blank text"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(flib::WORDNUM(r.text, r.word, r.seps), r.num) << r.source;
  }
}

// Each word of the text is cut to the full length of WORD, trailing blanks included, before
// comparing. "abcdef" cut to 3 matches "abc", but cut to 6 it is not "abc   ". Against "b c  " the
// quoted word is cut to five, "'b c'", which unquotes to "b c" plus blanks.
TEST(Wordidx, WordCutToTheLengthOfWord) {
  EXPECT_EQ(flib::WORDIDX("xyz abcdef", "abc", ' '), 2) << "documented: longer word matches";
  EXPECT_EQ(flib::WORDIDX("xyz abcdef", "abc   ", ' '), 0) << "WORD with trailing blanks";
  EXPECT_EQ(flib::WORDIDX("a 'b c' d", "b c  ", '\''), 2);
  EXPECT_EQ(flib::WORDIDX("a 'b c' d", "b c", '\''), 0)
      << "documented: the quoted word is cut to 3 (\"'b \") before its quotes go";
  EXPECT_EQ(flib::WORDIDX("a 'b c' d", "d", '\''), 3);
  EXPECT_EQ(flib::WORDIDX("a b", "q", ' '), 0);
  EXPECT_EQ(flib::WORDIDX("   ", "q", ' '), 0);
  EXPECT_EQ(flib::WORDIDX("x,y;z", "z", ' ', ",;"sv), 3);
}

// The rows show that once a comma appears outside quotes, blanks no longer split: "1 2,3" counts 2
// while "1 2 3" counts 3. Quotes hide a blank or a comma, and a TAB splits like a blank.
TEST(Nitems, ItemsByBlanksOrCommas) {
  struct Row {
    std::string_view text;
    int32_t n;
  } rows[] = {
      {"1,2,3", 3}, {"1 2 3", 3}, {"1, 2, 3", 3}, {"1 2,3", 2}, {"'a b' c", 2},
      {"x", 1},     {"   ", 0},   {"a  ,b", 2},   {"'a,b',c", 2}, {"a\tb", 2},
  };
  for (const auto& r : rows) EXPECT_EQ(flib::NITEMS(r.text), r.n) << r.text;
}

// ISCHAR returns 1 only when the non-white span is exactly that one character, with TAB and NUL
// counting as white. A blank-only text has no span, so even ' ' gives 0.
TEST(Ischar, SpanIsTheOneCharacter) {
  EXPECT_EQ(flib::ISCHAR("  x  ", 'x'), 1);
  EXPECT_EQ(flib::ISCHAR("xx", 'x'), 0);
  EXPECT_EQ(flib::ISCHAR("   ", ' '), 0);
  EXPECT_EQ(flib::ISCHAR("\tn\0"sv, 'n'), 1);
  EXPECT_EQ(flib::ISCHAR("y", 'n'), 0);
}

// Leading blanks are dropped, each inner run of blanks becomes one separator, and blanks inside
// quotes stay. The result is blank-padded back to the input's 15 characters, and nsep counts the
// three separators written.
TEST(Delimit, RunsOfBlanksBecomeOneSeparator) {
  int32_t nsep = -1;
  const std::string line = "  a  b 'c d'  e";
  const std::string out = flib::DELIMIT(',', line, &nsep);
  EXPECT_EQ(out.size(), line.size());
  EXPECT_EQ(flib::trim_blanks(out), "a,b,'c d',e");
  EXPECT_EQ(nsep, 3);
  EXPECT_EQ(flib::DELIMIT(',', "    ", &nsep), "    ");
  EXPECT_EQ(nsep, 0);
  EXPECT_EQ(flib::trim_blanks(flib::DELIMIT(';', "a\tb c")), "a\tb;c") << "TAB is copied";
}

// When the span's first and last characters are the same quote, both are removed. The text between
// shifts left by one and blanks pad the end. A lone "'" is both ends of its span, so it becomes
// one blank.
TEST(Unquote, EnclosingQuotesOfTheSpanTakenOut) {
  EXPECT_EQ(flib::UNQUOTE("  'a b'  "), "  a b    ");
  EXPECT_EQ(flib::UNQUOTE("'"), " ");
  EXPECT_EQ(flib::UNQUOTE("   "), "   ");
  EXPECT_EQ(flib::UNQUOTE("\"x\""), "x  ");
  EXPECT_EQ(flib::UNQUOTE("'x\""), "'x\"") << "different kinds stay";
  EXPECT_EQ(flib::UNQUOTE("'a'b'"), "a'b  ") << "inner quotes untouched";
}

// In "'a,b',c", mode 2 counts only the comma outside quotes, giving 1, while mode 1 counts both,
// giving 2. Mode 3 finds none in "a,b".
TEST(Ncharocc, ModesAndQuoteState) {
  EXPECT_EQ(flib::NCHAROCC(2, ',', "'a,b',c"), 1);
  EXPECT_EQ(flib::NCHAROCC(1, ',', "'a,b',c"), 2);
  EXPECT_EQ(flib::NCHAROCC(3, ',', "a,b"), 0);
  EXPECT_EQ(flib::NCHAROCC(1, ',', "  "), 0);
  EXPECT_EQ(flib::NCHAROCC(1, 'a', " a ba "), 2);
}

// pos is resized to the count found. The one-element {99} becomes {6}, then {3, 6}, and is empty
// when nothing is found. Positions are 1-based, with the commas of "'a,b',c" at 3 and 6.
TEST(Poschars, PositionsOfCountedOccurrences) {
  int32_t n = -1;
  std::vector<int32_t> pos{99};
  flib::POSCHARS(2, ',', "'a,b',c", n, pos);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(pos, std::vector<int32_t>{6});
  flib::POSCHARS(1, ',', "'a,b',c", n, pos);
  EXPECT_EQ(pos, (std::vector<int32_t>{3, 6}));
  flib::POSCHARS(7, ',', "a,b", n, pos);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(pos.empty());
}

TEST(Posnchar, NthOccurrence) {
  // POSNCHAR returns the 1-based position of the nth occurrence, so the second comma of "a,b,c" is
  // at 4.
  EXPECT_EQ(flib::POSNCHAR(1, 2, ',', "a,b,c"), 4);
  EXPECT_EQ(flib::POSNCHAR(1, 3, ',', "a,b,c"), 0) << "fewer occurrences";
  EXPECT_EQ(flib::POSNCHAR(1, 0, ',', "a,b,c"), 0) << "NTH below 1";
  EXPECT_EQ(flib::POSNCHAR(2, 1, ',', "'a,b',c"), 6);
  EXPECT_EQ(flib::POSNCHAR(1, 1, ',', "   "), 0);
  // The opening quote of the span is never an occurrence for POSNCHAR, while
  // NCHAROCC in mode 1 counts it.
  EXPECT_EQ(flib::POSNCHAR(1, 1, '\'', "'ab'"), 4);
  EXPECT_EQ(flib::NCHAROCC(1, '\'', "'ab'"), 2);
}

}  // namespace
