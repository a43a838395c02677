#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "flib/fixtext.h"

namespace {

TEST(FixText, TrimTreatsTabAndNulAsWhite) {
  EXPECT_EQ(flib::trim(std::string_view(" \tab c\0 ", 7)), "ab c");
  EXPECT_EQ(flib::trim_blanks(std::string_view("ab\t  ")), "ab\t");
  EXPECT_TRUE(flib::is_blank(std::string_view(" \t\0", 3)));
  EXPECT_FALSE(flib::is_blank("  x"));
}

TEST(FixText, SameTextIgnoresTrailingBlanksOnly) {
  EXPECT_TRUE(flib::same_text("abc", "abc   "));
  EXPECT_FALSE(flib::same_text(" abc", "abc"));
  EXPECT_FALSE(flib::same_text("Abc", "abc"));
}

TEST(FixText, Byte2StrTakesBytesBeforeNulAndPads) {
  const char buf[8] = {'a', 'b', '\0', 'z', 'z', 'z', 'z', 'z'};
  EXPECT_EQ(flib::byte2str(buf, 8, 5), "ab   ");
  const char full[4] = {'w', 'x', 'y', 'z'};  // no NUL: taken whole
  EXPECT_EQ(flib::byte2str(full, 4, 6), "wxyz  ");
  EXPECT_EQ(flib::byte2str(full, 4, 2), "wx");
}

TEST(FixText, Str2ByteKeepsTrailingBlanksAndEndsWithNul) {
  std::array<char, 6> out{};
  out.fill('#');
  flib::str2byte("ab   xyz", out.data(), out.size());
  EXPECT_EQ(std::memcmp(out.data(), "ab   \0", 6), 0);
}

TEST(FixText, BlankMessageIsBlanksAndNul) {
  std::array<char, 128> msg{};
  msg.fill('#');
  flib::clear_message(msg.data(), msg.size());
  EXPECT_EQ(msg[0], ' ');
  EXPECT_EQ(std::string(msg.data(), 127), std::string(127, ' '));
  EXPECT_EQ(msg[127], '\0');
  flib::set_message(msg.data(), msg.size(), std::string(300, 'x'));
  EXPECT_EQ(msg[126], 'x');
  EXPECT_EQ(msg[127], '\0');
}

// A text cut for a buffer never ends inside a UTF-8 character: the cut
// moves back to the start of a character of 2, 3 or 4 bytes that goes on
// beyond it; bytes that are no such character are cut where asked.
// A text cut to n bytes (its first or its last), and what is left.
struct CutCase {
  std::string text;
  std::size_t n;
  std::string want;
};
const std::string e = "\xC3\xA9";        // é, 2 bytes
const std::string euro = "\xE2\x82\xAC";  // €, 3 bytes

TEST(FixText, Utf8PrefixCutsAtACharactersStart) {
  const std::string g = "\xF0\x9D\x84\x9E";  // G clef, 4 bytes
  const CutCase cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"a" + e + "b", 2, "a"},          // inside é
      {"a" + e + "b", 3, "a" + e},      // after é
      {"a" + euro, 2, "a"},             // after the lead byte of €
      {"a" + euro, 3, "a"},             // inside €
      {"a" + euro, 4, "a" + euro},
      {"a" + g, 2, "a"}, {"a" + g, 3, "a"}, {"a" + g, 4, "a"}, {"a" + g, 5, "a" + g},
      {"a\xE9" "b", 2, "a\xE9"},         // Latin-1 é: one byte, one character
      {"a\xE9\xE9", 2, "a\xE9"},
      {"a\xC3" "b", 2, "a\xC3"},         // a lead byte followed by no continuation
      {"a\xA9\xA9", 2, "a\xA9"},        // continuation bytes without a lead
      {"a\xC3\xA9\xA9", 3, "a\xC3\xA9"},  // é, then a stray continuation byte
      {"\xC3\xA9", 1, ""},
      // Valid characters at the edges of RFC 3629's ranges move the cut...
      {"a\xE0\xA0\x80", 2, "a"},          // U+0800, the first of 3 bytes
      {"a\xED\x9F\xBF", 3, "a"},          // U+D7FF, before the surrogates
      {"a\xEE\x80\x80", 2, "a"},          // U+E000, after them
      {"a\xF0\x90\x80\x80", 4, "a"},      // U+10000, the first of 4 bytes
      {"a\xF4\x8F\xBF\xBF", 2, "a"},      // U+10FFFF, the last
      {"a\xC2\x80", 2, "a"},              // U+0080, the first of 2 bytes
      // ...bytes that only look like a character do not: each is one.
      {"a\xE0\x80\x99", 2, "a\xE0"},      // overlong (CP1252: a grave, euro, trade mark)
      {"a\xE0\x9F\xBF", 3, "a\xE0\x9F"},  // overlong
      {"a\xF0\x80\x80\x80", 3, "a\xF0\x80"},  // overlong
      {"a\xF0\x8F\xBF\xBF", 2, "a\xF0"},  // overlong
      {"a\xED\xA0\x80", 2, "a\xED"},      // a surrogate, U+D800
      {"a\xED\xBF\xBF", 3, "a\xED\xBF"},  // a surrogate, U+DFFF
      {"a\xF4\x90\x80\x80", 2, "a\xF4"},  // beyond U+10FFFF
      {"a\xF4\x90\x80\x80", 4, "a\xF4\x90\x80"},
      {"a\xF5\x80\x80\x80", 2, "a\xF5"},  // no lead byte at all
      {"a\xC0\x80", 2, "a\xC0"},          // overlong 2-byte forms
      {"a\xC1\xBF", 2, "a\xC1"},
  };
  for (const CutCase& c : cases) EXPECT_EQ(flib::utf8_prefix(c.text, c.n), c.want) << c.text << " " << c.n;

  // A message cut for its buffer, blank-padded after the character.
  std::array<char, 5> msg{};
  flib::set_message(msg.data(), msg.size(), "ab" + euro);
  EXPECT_EQ(std::string(msg.data(), 5), std::string("ab  \0", 5));
}

// The end of a text cut for a buffer never starts inside a UTF-8
// character: a valid character that the cut falls into is left out whole;
// bytes that are no such character are kept where asked.
TEST(FixText, Utf8SuffixStartsAtACharactersStart) {
  const CutCase cases[] = {
      {"abc", 2, "bc"},
      {"abc", 5, "abc"},
      {"a" + e, 1, ""},                  // inside é
      {"a" + e, 2, e},
      {"x" + euro, 2, ""},               // inside €
      {"x" + euro, 3, euro},
      {"a\xE0\x80\x99", 1, "\x99"},     // no character (overlong): bytes each
      {"a\xED\xA0\x80", 2, "\xA0\x80"},  // a surrogate
      {"a\xE9" "b", 2, "\xE9" "b"},      // Latin-1 é
  };
  for (const CutCase& c : cases) EXPECT_EQ(flib::utf8_suffix(c.text, c.n), c.want) << c.text << " " << c.n;
}

// A message that names a file, fitted to its buffer (here 40 characters
// and 20, to keep the texts short; the readers' buffers hold 127 and 63):
// whole where it fits; otherwise the path gives way from its start ("..."
// and its end), down to the file's own name, then the words after the name
// from their end, then those before it down to half the buffer; an own name
// longer than that keeps its end. The expected texts are counted by hand.
TEST(FixText, FileMessageKeepsTheFilesOwnName) {
  struct Case {
    const char* what;
    std::string before, name, after;
    std::size_t room;
    std::string want;
  };
  std::string e20;
  for (int k = 0; k < 20; ++k) e20 += e;
  const Case cases[] = {
      {"fits", "xFile  ", "/a/b.dat", "  not found", 40, "xFile  /a/b.dat  not found"},
      {"fits exactly", "xF ", std::string(37, 'n'), "", 40, "xF " + std::string(37, 'n')},
      // 22 characters left: "..." and the path's last 19.
      {"the path's end", "xFile  ", "/data/site/twelve/observations/obs.dat", "  not found", 40,
       "xFile  ...bservations/obs.dat  not found"},
      // The own name and "..." take 24: the words after it keep 9.
      {"the words after the name give way", "xFile  ", "/data/d/measurements_2001.dat", "  holds no data!", 40,
       "xFile  ...measurements_2001.dat  holds n"},
      // Half the buffer stays with the words before the name (16 < 20):
      // the name keeps 24, "..." and its last 21.
      {"an own name longer than the buffer", "xVARIN02: File  ", "/d/" + std::string(50, 'n') + ".dat",
       "  does not exist!", 40, "xVARIN02: File  ..." + std::string(17, 'n') + ".dat"},
      // The words before the name keep the 32 that the whole name leaves.
      {"long words before the name", "xVARIN00: Column with name  " + std::string(40, 'c') + "  not found in  ",
       "/d/y.dat", "", 40, "xVARIN00: Column with name  cccc/d/y.dat"},
      // 18 for the name: "..." and 15 bytes, of which the first would
      // start inside an é: 14.
      {"no UTF-8 character cut", "x ", "/d/" + e20 + ".dat", "", 20, "x ..." + e + e + e + e + e + ".dat"},
      {"\\ separates folders too", "xFile  ", "C:\\data\\site\\obs.dat", "", 20, "xFile  ...te\\obs.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(flib::file_message(c.before, c.name, c.after, c.room), c.want) << c.what;

  // Two wordings: the full one where it holds the whole name, else the brief
  // one, fitted alike.
  const flib::FileWords full{"xR: File  ", "  cannot be opened: not readable!"};
  const flib::FileWords brief{"xR: File not opened (not readable):  ", ""};
  EXPECT_EQ(flib::file_message_or_brief(full, brief, "/d/y.dat", 60), "xR: File  /d/y.dat  cannot be opened: not readable!");
  EXPECT_EQ(flib::file_message_or_brief(full, brief, "/d/y.dat", 48), "xR: File not opened (not readable):  /d/y.dat");
  EXPECT_EQ(flib::file_message_or_brief(full, brief, "/dd/y.dat", 45), "xR: File not opened (not readable):  ...y.dat");
}

TEST(FixText, PutFieldCutsAndPads) {
  std::array<char, 4> f{};
  flib::put_field(f, "ab");
  EXPECT_EQ(std::string(f.data(), 4), "ab  ");
  flib::put_field(f, "abcdef");
  EXPECT_EQ(std::string(f.data(), 4), "abcd");
}

// A NUL inside a text read from a file must not reach a caller as a NUL:
// each hand-off writes it as a blank, and the buffer's own NUL stays its
// last byte (a record field has none).
TEST(FixText, HandOffTurnsANulOfTheTextIntoABlank) {
  const std::string_view text("ab\0c\0", 5);
  std::array<char, 8> buf{};
  buf.fill('#');
  flib::set_message(buf.data(), buf.size(), text);
  EXPECT_EQ(std::string(buf.data(), 8), std::string("ab c   \0", 8));
  buf.fill('#');
  flib::str2byte(text, buf.data(), buf.size());
  EXPECT_EQ(std::string(buf.data(), 8), std::string("ab c \0##", 8));
  buf.fill('#');
  flib::str2byte(text, buf.data(), 4);  // cut: 3 characters and the NUL
  EXPECT_EQ(std::string(buf.data(), 8), std::string("ab \0####", 8));
  flib::put_field(buf, text);
  EXPECT_EQ(std::string(buf.data(), 8), "ab c    ");
  // A text that is a part of the field itself (a value moved to the front).
  std::memcpy(buf.data(), "  x\0y   ", 8);
  flib::put_field(buf, std::string_view(buf.data() + 2, 3));
  EXPECT_EQ(std::string(buf.data(), 8), "x y     ");
}

}  // namespace
