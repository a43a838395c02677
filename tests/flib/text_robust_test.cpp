// Every text routine on many short texts built from the characters that steer
// them (white characters, both quotes, separators, digits, markers): no crash,
// no write out of bounds (run under the sanitizers), results of the stated
// lengths, positions inside the text.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "flib/filenames.h"
#include "flib/numread.h"
#include "flib/text.h"
#include "flib/textedit.h"

namespace {

// Builds the same 4000 texts on every run from a fixed seed, each 0 to 12 characters long; an
// embedded '\0' stays part of the string and counts toward its size.
std::vector<std::string> texts() {
  static const char alphabet[] = {' ', '\t', '\0', '\'', '"', ',', ';', '/', '\\', '.', 'a',
                                  'b',  '1', '0',  '-',  'i', 'm', '&', '$', '*', 'e', 'd', ':'};
  std::mt19937 gen(20261213);
  std::uniform_int_distribution<std::size_t> len(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  std::vector<std::string> out;
  for (int i = 0; i < 4000; ++i) {
    std::string s(len(gen), ' ');
    for (char& c : s) c = alphabet[pick(gen)];
    out.push_back(std::move(s));
  }
  return out;
}

// A position counts as inside the text when it is 0 or a 1-based index within the size: for "ab"
// 0, 1 and 2 pass and 3 fails; for an empty text only 0 passes.
bool in_text(int32_t p, const std::string& s) {
  return p == 0 || (p >= 1 && p <= static_cast<int32_t>(s.size()));
}

TEST(TextRobust, EveryRoutineStaysInsideItsText) {
  for (const std::string& s : texts()) {
    int32_t a = 0;
    int32_t b = 0;
    flib::STRLIMS(s, a, b);
    ASSERT_TRUE(in_text(a, s) && in_text(b, s) && a <= b);
    ASSERT_EQ(flib::TIDY(s).size(), s.size());
    // Each g from 0 to 3 overwrites a and b; only that they stay positions is checked, not their
    // order.
    for (int32_t g = 0; g <= 3; ++g) {
      flib::GAPPOS(g, s, a, b);
      ASSERT_TRUE(in_text(a, s) && in_text(b, s));
    }
    // Three fields of width 5: SPLITDLM must leave each exactly five characters, and SPLITWRD may
    // count at most three words, the size of f.
    std::vector<std::string> f(3);
    flib::SPLITDLM(s, ';', f, 5);
    for (const auto& x : f) ASSERT_EQ(x.size(), 5u);
    int32_t nw = 0;
    flib::SPLITWRD(s, f, 4, nw, '\'');
    ASSERT_TRUE(nw >= 0 && nw <= 3);
    flib::SPLITWRD(s, f, 4, nw, ' ', std::string_view(",;"));
    ASSERT_TRUE(nw >= 0 && nw <= 3);
    ASSERT_GE(flib::NITEMS(s), 0);
    ASSERT_GE(flib::WORDNUM(s, "a"), 0);
    ASSERT_GE(flib::WORDIDX(s, "ab", '"', std::string_view(" ,")), 0);
    ASSERT_LE(flib::ISCHAR(s, 'a'), 1);
    int32_t nsep = 0;
    ASSERT_EQ(flib::DELIMIT(',', s, &nsep).size(), s.size());
    ASSERT_EQ(flib::UNQUOTE(s).size(), s.size());
    std::vector<int32_t> pos;
    flib::POSCHARS(2, ',', s, a, pos);
    for (int32_t p : pos) ASSERT_TRUE(in_text(p, s));
    // POSCHARS's count in a must agree with NCHAROCC for the same character and text.
    ASSERT_EQ(a, flib::NCHAROCC(2, ',', s));
    ASSERT_TRUE(in_text(flib::POSNCHAR(2, 2, ',', s), s));

    // t is a copy, so the in-place edits keep s as the reference length; replacing "a" by the
    // longer "xyz" must not grow t.
    std::string t = s;
    flib::REPLSTR("a", "xyz", t);
    ASSERT_EQ(t.size(), s.size());
    std::vector<std::string> cvar(9, "longer text");
    flib::SUBSTVAR(cvar, t);
    ASSERT_EQ(t.size(), s.size());
    ASSERT_EQ(flib::UPP2LOW(s).size(), s.size());
    std::vector<int32_t> usit(5);
    int32_t nsel = 0;
    int32_t ierr = 0;
    flib::RANGESEL(s, usit, nsel, ierr);
    ASSERT_TRUE(ierr == 0 || ierr == 1);
    std::array<int32_t, 2> v{}, l1{}, l2{}, l3{};
    int32_t nval = 0;
    flib::STR2IVEC(s, v, l1, l2, l3, nval, ierr);
    ASSERT_TRUE(nval >= 0 && nval <= 2);

    // FULLPATH of s with itself doubles the length, DEFEXT adds the four characters of ".dat", and
    // EXTDIR adds one.
    ASSERT_EQ(flib::FULLPATH(s, s).size(), 2 * s.size());
    ASSERT_EQ(flib::DEFEXT(s, ".dat").size(), s.size() + 4);
    ASSERT_EQ(flib::NEWEXT(s, ".dat").size(), s.size());
    ASSERT_EQ(flib::EXTDIR(s).size(), s.size() + 1);

    std::array<float, 3> x{};
    // The count of numbers read never exceeds the three slots of the span.
    const auto r = flib::read_numbers(s, std::span<float>(x));
    ASSERT_LE(r.count, 3u);
    std::array<int32_t, 3> k{};
    ASSERT_LE(flib::read_numbers(s, std::span<int32_t>(k)).count, 3u);
  }
}

}  // namespace
