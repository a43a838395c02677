// File units: unit numbers, line reading (carriage returns, long lines, no
// final line end), stepping back, existence checks, closing on every path,
// list-directed reads over lines, SKIPCOM and SKIPLINE. Fixture files are
// written into a fresh temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "LongLines.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"

namespace {

namespace fs = std::filesystem;

class Units : public ::testing::Test {
 protected:
  void SetUp() override { flib::reset_units(); }
  void TearDown() override { flib::reset_units(); }
  std::string write(const std::string& name, const std::string& content) { return folder_.write(name, content); }
  std::vector<std::string> all_lines(int32_t unit) {
    std::vector<std::string> out;
    std::string_view line;
    while (flib::read_line(unit, line)) out.emplace_back(line);
    return out;
  }
  TempFolder folder_{"flib_units", TempFolder::kEnter};  // names relative to it
};

using V = std::vector<std::string>;

TEST_F(Units, GetunitHandsOutTheLowestFreeNumber) {
  EXPECT_EQ(flib::GETUNIT(), 101);
  const std::string f = write("a.txt", "x\n");
  ASSERT_TRUE(flib::open_read(101, f));
  EXPECT_EQ(flib::GETUNIT(), 102);
  ASSERT_TRUE(flib::open_read(103, f));
  EXPECT_EQ(flib::GETUNIT(), 102);
  flib::close_unit(101);
  EXPECT_EQ(flib::GETUNIT(), 101);
}

// GETUNIT hands out 101..999 only; a file opened on the lowest free unit
// when all of those are in use gets a number above 999 and reads, however
// many are open: a reader never fails for want of a unit.
TEST_F(Units, GetunitReportsExhaustionAndHandlesGoOnAbove999) {
  const std::string f = write("a.txt", "x\n");
  for (int32_t u = 101; u <= 999; ++u) ASSERT_TRUE(flib::open_read(u, f)) << u;
  EXPECT_EQ(flib::GETUNIT(), -1);
  std::vector<flib::Unit> more;
  for (int k = 0; k < 2500; ++k) {
    flib::OpenError why = flib::OpenError::missing;
    more.push_back(flib::Unit::open_read(f, &why));
    ASSERT_TRUE(more.back()) << "file " << k << " beyond 999 units";
    ASSERT_EQ(more.back().number(), 1000 + k);
  }
  std::string_view line;
  ASSERT_TRUE(more.back().read_line(line));
  EXPECT_EQ(line, "x");
  EXPECT_FALSE(flib::open_read(1000, f)) << "numbers above 999 are not for open_read by number";
  more[7].close();
  EXPECT_EQ(flib::Unit::open_read(f).number(), 1007) << "the lowest free number above 999";
  EXPECT_EQ(flib::GETUNIT(), -1);
  more.clear();
  flib::reset_units();
  EXPECT_EQ(flib::GETUNIT(), 101);
  EXPECT_EQ(flib::Unit::open_read(f).number(), 101);
}

// Why a file could not be opened: every open knows it from the system's
// answer, for reading, writing and replacing, on a free unit and on a unit
// of its own; a file that is there is never called missing. Each row also
// gives the message a reader builds from it.
struct OpenCase {
  const char* what;
  std::string name;
  enum { read, write, replace } how;
  flib::OpenError why;
  std::string message;  // open_failure("x: ", "File", name, why, writing)
};

void expect_open_fails(const OpenCase& c) {
  SCOPED_TRACE(c.what);
  flib::OpenError why = flib::OpenError::utf16;
  flib::Unit u = c.how == OpenCase::read    ? flib::Unit::open_read(c.name, &why)
                 : c.how == OpenCase::write ? flib::Unit::open_write(c.name, &why)
                                            : flib::Unit::open_replace(c.name, &why);
  EXPECT_FALSE(u);
  EXPECT_EQ(why, c.why);
  // The same on a unit of its own.
  why = flib::OpenError::utf16;
  const bool numbered = c.how == OpenCase::read    ? flib::open_read(7, c.name, &why)
                        : c.how == OpenCase::write ? flib::open_write(7, c.name, &why)
                                                   : flib::open_replace(7, c.name, &why);
  EXPECT_FALSE(numbered);
  EXPECT_EQ(why, c.why);
  EXPECT_FALSE(flib::unit_connected(7));
  EXPECT_EQ(flib::open_failure("x: ", "File", c.name, c.why, c.how != OpenCase::read), c.message);
}

TEST_F(Units, OpenSaysWhyAFileCannotBeOpened) {
  const std::string none = folder_.path("none.txt");
  const std::string fifo = folder_.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string utf16 = write("u16.txt", std::string("\xFF\xFE" "a\0\n\0", 6));
  const std::string lost = folder_.path("no/such/folder/out.txt");
  const std::vector<OpenCase> cases{
      {"missing file", none, OpenCase::read, flib::OpenError::missing, "x: File  " + none + "  does not exist!"},
      {"a folder", ".", OpenCase::read, flib::OpenError::not_a_file, "x: File  .  cannot be opened: not a file!"},
      {"a FIFO", fifo, OpenCase::read, flib::OpenError::not_a_file, "x: File  " + fifo + "  cannot be opened: not a file!"},
      {"a device", "/dev/null", OpenCase::read, flib::OpenError::not_a_file,
       "x: File  /dev/null  cannot be opened: not a file!"},
      {"UTF-16", utf16, OpenCase::read, flib::OpenError::utf16, "x: File in UTF-16 (save it as UTF-8):  " + utf16},
      {"a path through a file", write("plain.txt", "x\n") + "/inner.txt", OpenCase::read, flib::OpenError::missing,
       "x: File  " + folder_.path("plain.txt") + "/inner.txt  does not exist!"},
      {"writing into no folder", lost, OpenCase::write, flib::OpenError::missing,
       "x: File  " + lost + "  cannot be created: its folder does not exist!"},
      {"replacing into no folder", lost, OpenCase::replace, flib::OpenError::missing,
       "x: File  " + lost + "  cannot be created: its folder does not exist!"},
      {"writing a folder", ".", OpenCase::write, flib::OpenError::not_a_file,
       "x: File  .  cannot be created: not a file!"},
      {"replacing a folder", ".", OpenCase::replace, flib::OpenError::not_a_file,
       "x: File  .  cannot be created: not a file!"},
  };
  for (const OpenCase& c : cases) expect_open_fails(c);
}

// A failure of reading `in`, and of writing and of replacing `out`, for one
// reason, with the words of its messages.
std::vector<OpenCase> every_way(const std::string& in, const std::string& out, flib::OpenError why,
                                const std::string& reading, const std::string& writing) {
  return {{"reading", in, OpenCase::read, why, "x: File  " + in + "  cannot be opened: " + reading + "!"},
          {"writing", out, OpenCase::write, why, "x: File  " + out + "  cannot be created: " + writing + "!"},
          {"replacing", out, OpenCase::replace, why, "x: File  " + out + "  cannot be created: " + writing + "!"}};
}

// A file without read permission, and a folder without write permission,
// as a user other than root sees them (the test drops to "nobody" in a
// child process when it runs as root, who may read and write anything).
void opens_without_permission(const std::string& dir) {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
  for (const OpenCase& c :
       every_way(dir + "/secret.txt", dir + "/shut/out.txt", flib::OpenError::no_access, "not readable", "not writable"))
    expect_open_fails(c);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST_F(Units, OpenSaysWhyWithoutPermission) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string secret = write("secret.txt", "a\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  fs::create_directories(folder_.path("shut"));
  ASSERT_EQ(::chmod(folder_.path("shut").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.dir().c_str(), 0755), 0);
  EXPECT_EXIT(opens_without_permission("."), testing::ExitedWithCode(0), "");
  ::chmod(folder_.path("shut").c_str(), 0755);
}

// With no file descriptor left, an open waits its 2 s for one and then says
// so: a file that is there is never called missing.
void opens_without_descriptors(const std::string& file, const std::string& out) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = 0;
  if (setrlimit(RLIMIT_NOFILE, &lim) != 0) std::_Exit(2);
  for (const OpenCase& c : every_way(file, out, flib::OpenError::no_unit, "no unit was free", "no unit was free"))
    expect_open_fails(c);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST_F(Units, OpenSaysWhenNoDescriptorIsLeft) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs file descriptors of its own";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(opens_without_descriptors(write("there.txt", "a\n"), folder_.path("out.txt")),
              testing::ExitedWithCode(0), "");
}

// A UTF-8 byte-order mark at the start of a file is no part of its first
// line: read, rewound, stepped back over, from a file read whole and from
// one read in windows, with each kind of line end.
//
// Marked files joined into one start with several marks: each is passed
// over like one (100 marks run past the first piece of the start that a
// file read in windows looks at).
TEST_F(Units, ByteOrderMarkIsPassedOver) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::size_t marks : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{100}}) {
    std::string start;
    for (std::size_t k = 0; k < marks; ++k) start += bom;
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
      for (const std::size_t filler : {std::size_t{0}, std::size_t{300000}}) {
        const std::string second = filler == 0 ? "second" : std::string(filler, 's');
        const std::string f = write("bom.txt", start + "!first" + eol + second + eol + "third");
        flib::Unit u = flib::Unit::open_read(f);
        ASSERT_TRUE(u);
        std::string_view line;
        ASSERT_TRUE(u.read_line(line));
        EXPECT_EQ(line, "!first") << marks << " marks, " << filler;
        ASSERT_TRUE(u.read_line(line));
        EXPECT_EQ(line.size(), second.size());
        EXPECT_EQ(u.backspace(5), 2) << "back to the first line, and no further";
        ASSERT_TRUE(u.read_line(line));
        EXPECT_EQ(line, "!first") << "after stepping back";
        u.rewind();
        EXPECT_EQ(flib::SKIPCOM(u.number(), "!"), 1) << "the first line is a comment line";
        u.backspace();
        ASSERT_TRUE(u.read_line(line));
        EXPECT_EQ(line, "!first") << "stepped back to the header comment";
        u.rewind();
        ASSERT_TRUE(u.read_line(line));
        EXPECT_EQ(line, "!first") << "after rewinding";
      }
    }
  }
  // A file of the mark alone has no line.
  flib::Unit e = flib::Unit::open_read(write("only.txt", bom));
  std::string_view line;
  EXPECT_FALSE(e.read_line(line));
}

// Marked files joined into one ("cat a.inp b.inp"): the marks that start a
// later line are no part of it either, whatever the line ends, in a file
// read whole or in windows, read again after stepping back; marks inside a
// line, and a lone part of a mark, stay its bytes.
TEST_F(Units, ByteOrderMarksAtTheStartOfAnyLineArePassedOver) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string eol : {"\n", "\r\n", "\r"}) {
    for (const std::size_t filler : {std::size_t{0}, std::size_t{300000}}) {
      const std::string big(filler, 's');
      const std::string f = write("joined.txt", "a" + eol + bom + "thick 1" + eol + bom + bom + big + eol + bom + eol +
                                                    "x " + bom + "y" + eol + "\xEF\xBB" + eol + "\xBB\xBF" + eol);
      flib::Unit u = flib::Unit::open_read(f);
      ASSERT_TRUE(u);
      std::vector<std::string> got;
      for (std::string_view line; u.read_line(line);) got.emplace_back(line);
      EXPECT_EQ(got, (V{"a", "thick 1", big, "", "x " + bom + "y", "\xEF\xBB", "\xBB\xBF"})) << filler;
      EXPECT_EQ(u.backspace(6), 6);
      std::string_view line;
      ASSERT_TRUE(u.read_line(line));
      EXPECT_EQ(line, "thick 1") << "after stepping back, " << filler;
    }
  }
}

// The encoding of a text told from its start: UTF-16 and UTF-32 by their
// byte-order marks, also behind UTF-8 marks, and without a mark by the NUL
// pattern of the first line (ASCII saved in two or four bytes a character,
// either byte order; Latin-1 letters too, whose high bytes are NUL; empty
// lines before it). Texts of one-byte characters stay bytes, NUL padding and
// all: NULs after a word or between words, a line of NULs, a first line that
// holds a NUL or two among its characters.
TEST(TextEncoding, TellsUtf16AndUtf32WithAndWithoutAMark) {
  using flib::TextEncoding;
  using namespace std::string_literals;
  const auto wide = [](const std::string& ascii, std::size_t unit, bool le, bool mark) {
    std::string s;
    auto put = [&](unsigned code) {
      for (std::size_t b = 0; b < unit; ++b) s += static_cast<char>((code >> (8 * (le ? b : unit - 1 - b))) & 0xFFu);
    };
    if (mark) put(0xFEFFu);
    for (const char c : ascii) put(static_cast<unsigned char>(c));
    return s;
  };
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string what;
    std::string text;
    TextEncoding want;
  };
  std::vector<Case> cases;
  for (const bool le : {true, false}) {
    const std::string order = le ? " LE" : " BE";
    for (const auto& [unit, enc, name] : {std::tuple{std::size_t{2}, TextEncoding::utf16, "UTF-16"},
                                          std::tuple{std::size_t{4}, TextEncoding::utf32, "UTF-32"}}) {
      const std::string n = name + order;
      cases.push_back({n + " with its mark", wide("1990 0.1\r\n1991 0.2\r\n", unit, le, true), enc});
      cases.push_back({n + " behind a UTF-8 mark", bom + wide("1990 0.1\r\n", unit, le, true), enc});
      cases.push_back({n + " behind two UTF-8 marks", bom + bom + wide("1990 0.1\r\n", unit, le, true), enc});
      cases.push_back({n + " without a mark", wide("1990 0.1\r\n1991 0.2\r\n", unit, le, false), enc});
      cases.push_back({n + " without a mark, no line end", wide("1990 0.1", unit, le, false), enc});
      cases.push_back({n + " without a mark, one character", wide("7\n", unit, le, false), enc});
      cases.push_back({n + " without a mark, empty lines first", wide("\r\n\r\n!Year Theta\r\n", unit, le, false), enc});
      cases.push_back({n + " without a mark, Latin-1 letters", wide("! Temp\xE9" "rature \xB0" "C\r\n", unit, le, false), enc});
      cases.push_back({n + " without a mark, behind a UTF-8 mark", bom + wide("thick 0.4\n", unit, le, false), enc});
      cases.push_back({n + " without a mark, a long first line",
                       wide(std::string(2000, 'a') + "\n", unit, le, false), enc});
    }
  }
  cases.push_back({"UTF-16 LE, one letter in four beyond Latin-1",
                   "1\0" "9\0" "9\0" "\x13\x20" "0\0" " \0" "1\0" "\n\0"s, TextEncoding::utf16});
  cases.push_back({"ASCII", "1990 0.1\n1991 0.2\n", TextEncoding::bytes});
  cases.push_back({"UTF-8", bom + "Temp\xC3\xA9rature 5\n", TextEncoding::bytes});
  cases.push_back({"empty", "", TextEncoding::bytes});
  cases.push_back({"marks only", bom + bom, TextEncoding::bytes});
  cases.push_back({"NUL padding after words", "1990\0\0\0\0 10.5\0\0\0\n"s, TextEncoding::bytes});
  cases.push_back({"NULs between words", "1990\0\0\0\0\0\0\0\0010\n1991 11\n"s, TextEncoding::bytes});
  cases.push_back({"a line of NULs", std::string(40, '\0') + "\n1990 1\n", TextEncoding::bytes});
  cases.push_back({"a NUL inside a number", "Latitude 5\0" "0\nLongitude 7\n"s, TextEncoding::bytes});
  cases.push_back({"one letter and a NUL", "a\0"s, TextEncoding::utf16});
  cases.push_back({"NULs only", std::string(8, '\0'), TextEncoding::bytes});
  cases.push_back({"a NUL after every other pair", "ab\0cd\0ef\0\n"s, TextEncoding::bytes});
  cases.push_back({"UTF-16 mark bytes later in the text", "a\n\xFF\xFE\n", TextEncoding::bytes});
  for (const Case& c : cases) EXPECT_EQ(flib::text_encoding(c.text), c.want) << c.what;
  EXPECT_EQ(flib::encoding_refusal(TextEncoding::utf16), "in UTF-16 (save it as UTF-8)");
  EXPECT_EQ(flib::encoding_refusal(TextEncoding::utf32), "in UTF-32 (save it as UTF-8)");
  EXPECT_EQ(flib::encoding_refusal(TextEncoding::bytes), "");
}

// A file saved as UTF-16 or UTF-32 without a mark is told whatever its
// first line holds: a title in Chinese, Russian or Greek, or emoji, holds no
// NUL byte in UTF-16, but the blanks, digits, signs and line ends of the
// lines after it do, as in any such file of numbers; also after a first
// line far longer than 512 bytes, and whatever the length of the line after
// a Chinese one. A text of one-byte characters with NUL padding of any kind
// (after or before every word, fixed-length records padded with NULs, a
// line of NULs, in Latin-1 text too) is never taken for UTF-16 or UTF-32:
// its numbers hold digits side by side, which no UTF-16 file of these
// characters does.
TEST(TextEncoding, TellsUtf16WhateverItsFirstLineHolds) {
  using flib::TextEncoding;
  using long_lines::wide_text;
  using namespace std::string_literals;
  const std::string data = "1990 0.1\r\n1991 -0.25\r\n1992 1.5e3\r\n";
  std::string long_title;
  for (int k = 0; k < 1000; ++k) long_title += "\xE5\x9C\x9F\xE5\xA3\xA4\xE6\xB0\xB4";  // 土壤水
  const std::vector<std::pair<const char*, std::string>> firsts{
      {"Chinese", "\xE5\x9C\x9F\xE5\xA3\xA4\xE6\xB9\xBF\xE5\xBA\xA6"},
      // 不, 上, 一: UTF-16 units holding a carriage return, a line feed, a NUL
      {"Chinese with U+4E0D, U+4E0A, U+4E00", "\xE4\xB8\x8D\xE4\xB8\x8A\xE4\xB8\x80\xE5\x9C\x9F"},
      {"Russian", "\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB6\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C"},
      {"Greek", "\xCE\xA5\xCE\xB3\xCF\x81\xCE\xB1\xCF\x83\xCE\xAF\xCE\xB1"},
      {"emoji", "\xF0\x9F\x8C\xA7\xF0\x9F\x98\x80\xF0\x9F\x92\xA7"},
      {"Chinese, 3000 characters", long_title},
  };
  for (const auto& [what, first] : firsts)
    for (const bool le : {true, false}) {
      const std::string order = le ? " LE" : " BE";
      EXPECT_EQ(flib::text_encoding(wide_text(first + "\r\n" + data, 2, le, false)), TextEncoding::utf16)
          << what << order;
      EXPECT_EQ(flib::text_encoding(wide_text(first + "\r\n" + data, 4, le, false)), TextEncoding::utf32)
          << what << order;
      // Behind a UTF-8 mark, and with a line feed alone.
      EXPECT_EQ(flib::text_encoding("\xEF\xBB\xBF" + wide_text(first + "\n" + data, 2, le, false)),
                TextEncoding::utf16)
          << what << order << ", behind a UTF-8 mark";
    }
  // A Chinese first line, whatever the length of the line after it.
  for (std::size_t n = 1; n <= 40; ++n) {
    const std::string second = std::string("1990 0.12345678901234567890123456789").substr(0, n);
    EXPECT_EQ(flib::text_encoding(wide_text(firsts[0].second + "\r\n" + second + "\r\n", 2, true, false)),
              TextEncoding::utf16)
        << "a second line of " << n;
    EXPECT_EQ(flib::text_encoding(wide_text(firsts[0].second + "\n" + second, 2, false, false)), TextEncoding::utf16)
        << "a second line of " << n << ", big-endian, no line end";
  }

  // Texts of one-byte characters padded with NULs.
  const auto records = [](std::size_t len, std::size_t nlines) {
    std::string s;
    for (std::size_t k = 0; k < nlines; ++k) {
      std::string r = std::to_string(1990 + k) + " 0." + std::to_string(k + 1);
      r.resize(len, '\0');
      s += r + "\n";
    }
    return s;
  };
  const std::vector<std::pair<const char*, std::string>> padded{
      {"one NUL after every word", "1990\0 0.1\0\n1991\0 0.2\0\n1992\0 0.3\0\n"s},
      {"two NULs after every word", "1990\0\0 0.1\0\0\n1991\0\0 0.2\0\0\n"s},
      {"three NULs after every word, CRLF", "1990\0\0\0 0.1\0\0\0\r\n1991\0\0\0 0.2\0\0\0\r\n"s},
      {"NULs before every word", "\0\0001990 \0\0000.1\n\0\0001991 \0\0000.2\n"s},
      {"one NUL before the line end, lines of even length", "1990 0.1\0\n1991 0.2\0\n1992 0.3\0\n"s},
      {"one NUL before the line end, lines of odd length", "1990 0.15\0\n1991 0.25\0\n"s},
      {"records of 80 characters padded with NULs", records(80, 6)},
      {"records of 81 characters padded with NULs", records(81, 6)},
      {"records of 12 characters padded with NULs", records(12, 40)},
      {"a line of NULs between the lines", "1990 1\n"s + std::string(31, '\0') + "\n1991 2\n"},
      {"Latin-1 text padded with NULs", "! Temp\xE9rature \xB0" "C\0\0\0\n1990 12.5\0\0\n1991 13\0\0\n"s},
      {"single digits, each with one NUL", "1 2\0 3\0\n4 5\0 6\0\n7 8\0 9\0\n"s},
      {"words padded to 10 characters", "Latitude\0\0" "52.5\0\0\0\0\0\0\nLongitude\0" "5.5\0\0\0\0\0\0\0\n"s},
      // Text without a number: no UTF-16 file of numbers.
      {"comment lines, one NUL after every word", "!\0 site\0\n!\0 hill\0\n"s},
      {"comment lines, each a record of 81 characters", [] {
         std::string s;
         for (const char* w : {"! site", "! hill", "! top"}) {
           std::string r = w;
           r.resize(81, '\0');
           s += r + "\n";
         }
         return s;
       }()},
      {"words of three letters, each with a NUL before the line end", "Hil\0\nTop\0\nSky\0\nLow\0\n"s},
  };
  for (const auto& [what, text] : padded) EXPECT_EQ(flib::text_encoding(text), TextEncoding::bytes) << what;
  // Latin-1 and UTF-8 without a NUL: bytes.
  EXPECT_EQ(flib::text_encoding("! Temp\xE9rature \xB0" "C\n1990 12.5\n"), TextEncoding::bytes);
  EXPECT_EQ(flib::text_encoding("! \xE5\x9C\x9F\xE5\xA3\xA4\n1990 12.5\n"), TextEncoding::bytes);
}

// A file saved as UTF-16 (its byte-order mark in either order) is not
// opened for reading, whether read whole or in windows, on the lowest free
// unit or on a given one; the reason says so and nothing stays connected.
// So is one in UTF-32, and one in either without a mark (its first line's
// NUL pattern), also behind 100 UTF-8 marks (beyond the first piece of the
// start that a file read in windows looks at).
// The two bytes elsewhere, or one of them alone, are bytes like any other.
TEST_F(Units, Utf16FilesAreNotOpenedForReading) {
  const std::string marks100 = [] {
    std::string s;
    for (int k = 0; k < 100; ++k) s += "\xEF\xBB\xBF";
    return s;
  }();
  struct Wide {
    std::string start;  // the mark, or the first characters without one
    std::size_t unit;   // bytes a character
    flib::OpenError why;
  };
  const std::vector<Wide> wides{
      {"\xFF\xFE", 2, flib::OpenError::utf16},
      {"\xFE\xFF", 2, flib::OpenError::utf16},
      {std::string("\xFF\xFE\0\0", 4), 4, flib::OpenError::utf32},
      {std::string("\0\0\xFE\xFF", 4), 4, flib::OpenError::utf32},
      {std::string("1\0" "9\0", 4), 2, flib::OpenError::utf16},
      {std::string("\0" "1\0" "9", 4), 2, flib::OpenError::utf16},
      {std::string("1\0\0\0" "9\0\0\0", 8), 4, flib::OpenError::utf32},
      {std::string("\0\0\0" "1\0\0\0" "9", 8), 4, flib::OpenError::utf32},
  };
  for (const Wide& w : wides) {
    for (const std::string& before : {std::string(), marks100}) {
      for (const std::size_t filler : {std::size_t{0}, std::size_t{4}, std::size_t{300000}}) {
        // Filler characters in the file's own form ("a" and NULs).
        std::string fill;
        const bool low_first = w.start[0] != '\0';
        for (std::size_t k = 0; k < filler; ++k) {
          std::string c(w.unit, '\0');
          c[low_first ? 0 : w.unit - 1] = 'a';
          fill += c;
        }
        const std::string f = write("u16.txt", before + w.start + fill);
        const std::string row = std::to_string(w.start.size()) + "-byte start, " + std::to_string(before.size()) +
                                " bytes of marks, filler " + std::to_string(filler);
        flib::OpenError why = flib::OpenError::missing;
        EXPECT_FALSE(flib::Unit::open_read(f, &why)) << row;
        EXPECT_EQ(why, w.why) << row;
        EXPECT_EQ(flib::refused_encoding(why), w.why == flib::OpenError::utf16 ? "in UTF-16 (save it as UTF-8)"
                                                                                : "in UTF-32 (save it as UTF-8)");
        EXPECT_FALSE(flib::open_read(150, f));
        EXPECT_FALSE(flib::unit_connected(150));
        EXPECT_EQ(flib::GETUNIT(), 101) << "no unit left connected";
      }
    }
  }
  for (const std::string& text : {std::string("\xFF"), std::string("a\n\xFF\xFE\n"), std::string("\xFE")}) {
    flib::Unit u = flib::Unit::open_read(write("bytes.txt", text));
    ASSERT_TRUE(u) << text;
  }
  EXPECT_TRUE(flib::refused_encoding(flib::OpenError::missing).empty());
  EXPECT_TRUE(flib::refused_encoding(flib::OpenError::cannot_open).empty());
}

TEST_F(Units, OpenRefusesBadNumbersConnectedUnitsAndMissingFiles) {
  const std::string f = write("a.txt", "x\n");
  EXPECT_FALSE(flib::open_read(0, f));
  EXPECT_FALSE(flib::open_read(1000, f));
  EXPECT_FALSE(flib::open_read(-3, f));
  EXPECT_FALSE(flib::open_read(150, folder_.path("missing.txt")));
  EXPECT_FALSE(flib::unit_connected(150));
  EXPECT_FALSE(flib::open_read(150, folder_.dir())) << "a folder is not a file";
  ASSERT_TRUE(flib::open_read(150, f));
  EXPECT_FALSE(flib::open_read(150, f)) << "already connected";
  EXPECT_TRUE(flib::unit_connected(150));
  EXPECT_TRUE(flib::open_read(1, f)) << "low numbers can be connected by the caller";
}

// "\n", "\r\n" and a lone "\r" each end a line: "last\r\r\n" is a line
// ended by a lone "\r" and an empty one ended by "\r\n"; no "\r" reaches a
// line.
TEST_F(Units, NoCarriageReturnReachesALine) {
  const std::string f = write("crlf.txt", "a b\r\n\r\nlast\r\r\nno end");
  ASSERT_TRUE(flib::open_read(101, f));
  EXPECT_EQ(all_lines(101), (V{"a b", "", "last", "", "no end"}));
  std::string_view line;
  EXPECT_FALSE(flib::read_line(101, line)) << "stays at the end";
}

// The three line ends, alone and mixed, each with a step back over every
// line: the same lines come out.
TEST_F(Units, EveryLineEndEndsALine) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF", "one\n\nthree 3\nlast"},
      {"CRLF", "one\r\n\r\nthree 3\r\nlast"},
      {"lone CR", "one\r\rthree 3\rlast"},
      {"mixed", "one\r\n\rthree 3\nlast"},
      {"ended", "one\r\rthree 3\rlast\r"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(flib::open_read(101, write("ends.txt", c.text))) << c.what;
    EXPECT_EQ(all_lines(101), (V{"one", "", "three 3", "last"})) << c.what;
    for (int32_t k = 1; k <= 4; ++k) {
      flib::rewind(101);
      EXPECT_EQ(flib::backspace(101, 1), 0) << c.what;
      std::string_view line;
      for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(flib::read_line(101, line)) << c.what;
      EXPECT_EQ(flib::backspace(101, k), k) << c.what;
      ASSERT_TRUE(flib::read_line(101, line)) << c.what;
      EXPECT_EQ(line, (V{"one", "", "three 3", "last"})[static_cast<std::size_t>(4 - k)]) << c.what << " back " << k;
    }
    flib::close_unit(101);
  }
}

TEST_F(Units, EmptyFileAndLongLines) {
  ASSERT_TRUE(flib::open_read(101, write("empty.txt", "")));
  EXPECT_TRUE(all_lines(101).empty());
  const std::string big(100000, 'x');
  ASSERT_TRUE(flib::open_read(102, write("long.txt", big + "\nb\n")));
  EXPECT_EQ(all_lines(102), (V{big, "b"}));
}

TEST_F(Units, BackspaceAnyNumberOfLinesAndRewind) {
  ASSERT_TRUE(flib::open_read(101, write("f.txt", "l1\n\nl3\nl4")));
  std::string_view line;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_FALSE(flib::read_line(101, line));
  EXPECT_EQ(flib::backspace(101, 1), 1);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, "l4") << "last line without a line end";
  EXPECT_EQ(flib::backspace(101, 3), 3);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, "") << "empty line 2";
  EXPECT_EQ(flib::backspace(101, 10), 2) << "stops at the first line";
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, "l1");
  flib::rewind(101);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, "l1");
}

TEST_F(Units, WindowsNamesAndPaddedFieldsOpen) {
  write("met/temp.dat", "1\n");
  const std::string windows = folder_.path("met") + "\\temp.dat";
  EXPECT_TRUE(flib::file_exists(windows));
  EXPECT_TRUE(flib::file_exists(windows + "      ")) << "trailing blanks of the field";
  EXPECT_TRUE(flib::file_exists(windows + std::string("\0garbage", 8))) << "ends at NUL";
  EXPECT_FALSE(flib::file_exists(folder_.path("met"))) << "a folder is no file";
  EXPECT_FALSE(flib::file_exists("   "));
  flib::Unit u = flib::Unit::open_read(windows + "   ");
  ASSERT_TRUE(u);
  EXPECT_EQ(flib::unit_name(u.number()), folder_.path("met/temp.dat"));
}

TEST_F(Units, HandleClosesOnEveryPath) {
  const std::string f = write("a.txt", "x\n");
  int32_t n = 0;
  {
    flib::Unit u = flib::Unit::open_read(f);
    ASSERT_TRUE(u);
    n = u.number();
    EXPECT_TRUE(flib::unit_connected(n));
  }
  EXPECT_FALSE(flib::unit_connected(n));
  try {
    flib::Unit u = flib::Unit::open_read(f);
    n = u.number();
    throw std::runtime_error("error path");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(flib::unit_connected(n));
  flib::Unit kept = flib::Unit::open_read(f);
  const int32_t k = kept.release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(flib::unit_connected(k));
  flib::Unit moved = flib::Unit(k);
  flib::Unit other = std::move(moved);
  EXPECT_TRUE(other.close());
  EXPECT_FALSE(flib::unit_connected(k));
}

TEST_F(Units, WriteReplacesTheFileAndDeleteOnClose) {
  const std::string f = write("out.txt", "old contents that must go\n");
  {
    flib::Unit u = flib::Unit::open_write(f);
    ASSERT_TRUE(u);
    EXPECT_TRUE(u.write_line("first"));
    EXPECT_TRUE(u.write_line(""));
    std::string_view line;
    EXPECT_FALSE(u.read_line(line)) << "not open for reading";
    EXPECT_TRUE(u.close());
  }
  std::ifstream in(f, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, "first\n\n");
  flib::Unit u = flib::Unit::open_read(f);
  EXPECT_FALSE(u.write_line("x")) << "not open for writing";
  EXPECT_TRUE(u.close(true));
  EXPECT_FALSE(fs::exists(f));
  EXPECT_FALSE(flib::Unit::open_write(folder_.path("no/such/dir.txt")));
}

// A reader holds the file as it was when opened, even when the same file is
// replaced through another unit meanwhile (read and rewritten in one pass);
// both for a small file and for one large enough to be read in pieces.
TEST_F(Units, ReaderKeepsItsContentsWhenTheFileIsReplaced) {
  for (const std::size_t pad : {std::size_t{0}, std::size_t{1} << 20}) {
    const std::string second = "two" + std::string(pad, '.');
    const std::string f = write("same.txt", "one\n" + second + "\nthree\n");
    flib::Unit in = flib::Unit::open_read(f);
    ASSERT_TRUE(in);
    std::string_view line;
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "one");
    flib::Unit out = flib::Unit::open_write(f);
    ASSERT_TRUE(out);
    EXPECT_EQ(line, "one") << "a line handed out stays valid";
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, second);
    EXPECT_TRUE(out.write_line("new"));
    EXPECT_TRUE(out.close());
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "three");
    EXPECT_EQ(in.backspace(3), 3);
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "one");
    in.close();
    in = flib::Unit::open_read(f);
    ASSERT_TRUE(in);
    EXPECT_EQ(all_lines(in.number()), (V{"new"})) << pad;
  }
}

// A large file is read piece by piece: lines of every length (longer than
// any piece too), CR line ends and a last line without a line end come out
// as written, and stepping back works over any distance.
TEST_F(Units, LargeFileLinesAndSteppingBack) {
  V want;
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    std::string l = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26);
    if (i == 20000) l = std::string(3000000, 'L');  // longer than a piece
    if (i % 1000 == 7) l.clear();
    want.push_back(l);
    text += l + (i % 3 == 0 ? "\r\n" : "\n");
  }
  want.push_back("end without line end");
  text += want.back();
  ASSERT_TRUE(flib::open_read(101, write("big.txt", text)));
  EXPECT_EQ(all_lines(101), want);
  const auto total = static_cast<int32_t>(want.size());
  std::string_view line;
  EXPECT_EQ(flib::backspace(101, 2), 2);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, want[want.size() - 2]);
  EXPECT_EQ(flib::backspace(101, 20001), 20001);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, want[want.size() - 20002]);
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, want[want.size() - 20001]) << "the long line";
  EXPECT_EQ(flib::backspace(101, total + 5), total - 20000) << "stops at the first line";
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, want[0]);
  for (int i = 1; i < 30000; ++i) ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, want[29999]);
  flib::rewind(101);
  EXPECT_EQ(all_lines(101), want) << "after rewinding";
}

// A large file of lone "\r" and "\r\n" ends, read piece by piece: a "\r" as
// the last byte of a piece waits for the next byte ("\r\n" is one line
// end), and 300,000 short lines of "\r" ends read in time that grows with
// the file (each byte is searched once).
TEST_F(Units, LargeFileOfCarriageReturnEnds) {
  constexpr std::size_t kPiece = std::size_t{1} << 18;  // the layer's first piece
  for (const std::string edge_end : {"\r\n", "\r"}) {
    V want;
    std::string text;
    for (int i = 0; text.size() + 64 < kPiece; ++i) {
      want.push_back(std::to_string(i));
      text += want.back() + (i % 2 ? "\r" : "\r\n");
    }
    // This line's end starts with the piece's last byte.
    want.emplace_back(kPiece - 1 - text.size(), 'e');
    text += want.back() + edge_end;
    for (int i = 0; i < 50000; ++i) {
      want.push_back("t" + std::to_string(i));
      text += want.back() + (i % 2 ? "\r" : "\r\n");
    }
    ASSERT_TRUE(flib::open_read(101, write("cr.txt", text)));
    EXPECT_EQ(all_lines(101), want) << "edge " << edge_end.size();
    std::string_view line;
    EXPECT_EQ(flib::backspace(101, 50001), 50001);
    ASSERT_TRUE(flib::read_line(101, line));
    EXPECT_EQ(line, want[want.size() - 50001]) << "the line at the piece's end";
    flib::close_unit(101);
  }

  std::string many;
  for (int i = 0; i < 300000; ++i) many += "12 34\r";
  ASSERT_TRUE(flib::open_read(102, write("many.txt", many)));
  std::string_view line;
  std::size_t n = 0;
  while (flib::read_line(102, line)) {
    ASSERT_EQ(line, "12 34");
    ++n;
  }
  EXPECT_EQ(n, 300000u);
}

// Only regular files are read: a FIFO with no writer would block the open for
// ever, and a device such as /dev/zero never ends. Both fail like a missing
// file, at once.
TEST_F(Units, OnlyRegularFilesAreOpenedForReading) {
  const std::string fifo = folder_.path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(flib::open_read(101, fifo)) << "a FIFO without a writer";
  EXPECT_FALSE(flib::unit_connected(101));
  if (fs::exists("/dev/zero")) {
    EXPECT_FALSE(flib::Unit::open_read("/dev/zero"));
  }
  EXPECT_FALSE(flib::Unit::open_read(folder_.dir())) << "a folder";
  EXPECT_EQ(flib::GETUNIT(), 101) << "nothing stays connected";
}

// The replacing writer: the old file is replaced only by a complete new one.
class ReplacingWriter : public Units {
 protected:
  void TearDown() override {
    flib::io_faults::fail_at(0);
    Units::TearDown();
  }
  // Names in the folder other than the ones given (left-over temporary files).
  std::vector<std::string> others(std::initializer_list<std::string> keep) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_.dir())) {
      const std::string n = e.path().filename().string();
      if (std::find(keep.begin(), keep.end(), n) == keep.end()) out.push_back(n);
    }
    return out;
  }
  static bool write_three(const std::string& f) {
    flib::Unit u = flib::Unit::open_replace(f);
    if (!u) return false;
    u.write_line("one");
    u.write_line("two");
    u.write_line("three");
    return u.close();
  }
};

TEST_F(ReplacingWriter, WritesANewFileAndReplacesAnOldOne) {
  const std::string f = folder_.path("new.txt");
  ASSERT_TRUE(write_three(f));
  EXPECT_EQ(read_bytes(f), "one\ntwo\nthree\n");
  write("old.txt", "the old contents\n");
  ASSERT_TRUE(write_three(folder_.path("old.txt")));
  EXPECT_EQ(read_bytes(folder_.path("old.txt")), "one\ntwo\nthree\n");
  EXPECT_EQ(others({"new.txt", "old.txt"}), std::vector<std::string>{});
}

// Each operation in turn fails (every line, the flush, the close, the
// rename): the old file stays byte for byte, no temporary file is left, and
// the close reports the failure. The loop ends at the first count that no
// longer fails, which must write the new file.
TEST_F(ReplacingWriter, AFailureAtAnyStepKeepsTheOldFile) {
  const std::string f = write("data.txt", "keep me\r\n");
  long n = 1;
  for (;; ++n) {
    flib::io_faults::fail_at(n);
    const bool ok = write_three(f);
    const long ops = flib::io_faults::operations();
    if (ops < n) {
      ASSERT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok) << "operation " << n;
    EXPECT_EQ(read_bytes(f), "keep me\r\n") << "operation " << n;
    EXPECT_EQ(others({"data.txt"}), std::vector<std::string>{}) << "operation " << n;
  }
  EXPECT_EQ(n, 7) << "three lines, flush, close and rename were each failed once";
  EXPECT_EQ(read_bytes(f), "one\ntwo\nthree\n");
}

TEST_F(ReplacingWriter, ADeletingOrMissingCloseKeepsTheOldFile) {
  const std::string f = write("data.txt", "old\n");
  {
    flib::Unit u = flib::Unit::open_replace(f);
    ASSERT_TRUE(u);
    u.write_line("new");
    EXPECT_TRUE(u.close(true));
  }
  EXPECT_EQ(read_bytes(f), "old\n");
  ASSERT_TRUE(flib::open_replace(105, f));
  flib::write_line(105, "new");
  flib::reset_units();  // the program ends its run without closing
  EXPECT_EQ(read_bytes(f), "old\n");
  EXPECT_EQ(others({"data.txt"}), std::vector<std::string>{});
}

// A new file gets the permissions the creation mask leaves of 0666, and the
// mask is never changed meanwhile: a file that another thread creates while
// the writer opens its own must get the mask's permissions too.
TEST_F(ReplacingWriter, NewFilesTakeTheCreationMaskWithoutChangingIt) {
  const mode_t old = ::umask(027);
  std::atomic<bool> done{false};
  std::atomic<unsigned> other{0640};
  std::thread creator([&] {
    const std::string g = folder_.path("other.txt");
    while (!done.load()) {
      const int fd = ::open(g.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      struct stat st {};
      if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0640) other.store(st.st_mode & 0777);
      ::close(fd);
      ::unlink(g.c_str());
    }
  });
  const std::string f = folder_.path("new.txt");
  bool modes = true;
  for (int i = 0; i < 3000 && other.load() == 0640; ++i) {
    ::unlink(f.c_str());
    ASSERT_TRUE(write_three(f));
    struct stat st {};
    modes = modes && ::stat(f.c_str(), &st) == 0 && (st.st_mode & 0777) == 0640;
  }
  done.store(true);
  creator.join();
  ::umask(old);
  EXPECT_TRUE(modes);
  EXPECT_EQ(other.load(), 0640u) << "another thread's new file got the permissions " << std::oct << other.load();
}

TEST_F(ReplacingWriter, KeepsPermissionsAndLinksAndRefusesOtherTargets) {
  const std::string f = write("ro.txt", "old\n");
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  ASSERT_TRUE(write_three(f));
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  const std::string link = folder_.path("link.txt");
  ASSERT_EQ(::symlink(f.c_str(), link.c_str()), 0);
  flib::Unit u = flib::Unit::open_replace(link);
  ASSERT_TRUE(u);
  u.write_line("through the link");
  ASSERT_TRUE(u.close());
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(read_bytes(f), "through the link\n");

  EXPECT_FALSE(flib::Unit::open_replace(folder_.dir())) << "a folder";
  EXPECT_FALSE(flib::Unit::open_replace(folder_.path("no/such/dir.txt")));
  const std::string fifo = folder_.path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(flib::Unit::open_replace(fifo));
  EXPECT_EQ(flib::GETUNIT(), 101);
}

TEST_F(Units, WriteFailureIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  flib::Unit u = flib::Unit::open_write("/dev/full");
  ASSERT_TRUE(u);
  for (int i = 0; i < 10000; ++i) u.write_line("filling the buffer until the write fails");
  EXPECT_FALSE(u.close());
}

TEST_F(Units, ListReadGoesOnOverLinesAndLeavesTheRestOfTheLastLine) {
  ASSERT_TRUE(flib::open_read(101, write("n.txt", "12 1.5d1\r\n\n  3e0, 4 99\nnext\n")));
  std::array<float, 4> v{};
  auto r = flib::read_numbers(101, std::span<float>(v));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(v, (std::array<float, 4>{12.0f, 15.0f, 3.0f, 4.0f}));
  std::string_view line;
  ASSERT_TRUE(flib::read_line(101, line));
  EXPECT_EQ(line, "next") << "the rest of the last line used (99) is passed over";
  std::array<int32_t, 1> k{};
  EXPECT_EQ(flib::read_numbers(101, std::span<int32_t>(k)).status, flib::NumStatus::end);
  EXPECT_EQ(flib::read_numbers(555, std::span<int32_t>(k)).status, flib::NumStatus::end)
      << "unit not connected";
}

TEST_F(Units, SkipcomCountsLeadingCommentLines) {
  struct Row {
    std::string content;
    int32_t count;
    std::string next;  // the line read after SKIPCOM ("" when none)
    const char* source;
  } rows[] = {
      {"!a\n!b\n1 2\n", 2, "1 2", "two comment lines"},
      {"1 2\n!x\n", 0, "1 2", "first line is data"},
      {"!a\n!b\n", -1, "", "documented: comment lines only"},
      {"", -1, "", "empty file"},
      {"\n!a\n", 0, "", "documented: a blank first line ends the block"},
      {" !a\n", 0, " !a", "a blank before the mark is no comment"},
      {"!a\r\n2\r\n", 1, "2", "Windows line ends"},
  };
  for (const auto& r : rows) {
    flib::Unit u = flib::Unit::open_read(write("c.txt", r.content));
    ASSERT_TRUE(u) << r.source;
    EXPECT_EQ(flib::SKIPCOM(u.number(), "!"), r.count) << r.source;
    std::string_view line;
    if (r.count >= 0) {
      ASSERT_TRUE(u.read_line(line)) << r.source;
      EXPECT_EQ(line, r.next) << r.source;
    } else {
      EXPECT_FALSE(u.read_line(line)) << r.source << ": stays at the end";
    }
  }
  EXPECT_EQ(flib::SKIPCOM(777, "!"), -1) << "unit not connected";
}

TEST_F(Units, SkipcomThenStepBackToTheHeaderComment) {
  flib::Unit u = flib::Unit::open_read(write("h.txt", "!Day Temp Prec\n12.5 3.0\n"));
  ASSERT_TRUE(u);
  u.rewind();
  ASSERT_EQ(flib::SKIPCOM(u.number(), "!#"), 1);
  u.backspace();
  std::string_view line;
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "!Day Temp Prec");
}

TEST_F(Units, SkiplinePassesLinesAndStopsAtTheEnd) {
  flib::Unit u = flib::Unit::open_read(write("s.txt", "1\n2\n3\n"));
  ASSERT_TRUE(u);
  flib::SKIPLINE(u.number(), 2);
  std::string_view line;
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "3");
  u.rewind();
  flib::SKIPLINE(u.number(), 0);
  flib::SKIPLINE(u.number(), -4);
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "1");
  flib::SKIPLINE(u.number(), 100);
  EXPECT_FALSE(u.read_line(line));
  flib::SKIPLINE(888, 3);  // not connected: nothing happens
}

}  // namespace
