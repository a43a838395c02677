// File names: FULLPATH, DEFEXT, NEWEXT, EXTDIR. Cases from the documented
// edge cases; "/" is a folder separator as well as "\" and anchors a name.
#include <gtest/gtest.h>

#include <string>

#include "flib/filenames.h"
#include "flib/fixtext.h"

namespace {

using std::string_view_literals::operator""sv;

// Each row gives DIR, FILE and the expected name after blank trimming; FULLPATH's output is always
// as long as DIR and FILE together, even when FILE is anchored and DIR is not used.
TEST(Fullpath, RelativeNamesArePrefixedAnchoredNamesStay) {
  struct Row {
    std::string_view dir, file, result;
    const char* source;
  } rows[] = {
      {"C:\\data\\ ", "  temp.txt  ", "C:\\data\\temp.txt", "documented: leading blanks of FILE"},
      {"C:\\data\\ ", "D:\\x\\temp.txt", "D:\\x\\temp.txt", "documented: drive letter"},
      {"C:\\data\\ ", "\\x\\temp.txt", "\\x\\temp.txt", "documented: root of drive"},
      {"C:\\data\\ ", ".\\temp.txt", ".\\temp.txt", "documented: current folder"},
      {"C:\\data\\ ", "..\\temp.txt", "..\\temp.txt", "documented: parent folder"},
      {"C:\\data\\ ", "        ", "", "documented: blank FILE"},
      {"        ", "temp.txt", "temp.txt", "documented: blank DIR"},
      {"C:\\data", "temp.txt", "C:\\datatemp.txt", "documented: no separator inserted"},
      {"/home/u/", "/x/temp.txt", "/x/temp.txt", "a name starting with / is anchored"},
      {"/home/u/", "met/t.dat", "/home/u/met/t.dat", "Linux folder prefix"},
      {"C:\\data\\", "a", "C:\\data\\a", "documented: one-character name is prefixed"},
      {"C:\\data\\", ".", ".", "documented: a lone point is anchored"},
      {" d\t\\\0"sv, "f", " d \\f", "TAB and NUL of DIR made blanks, leading blanks kept"},
      {"dir\\", "\tx.dat", "dir\\x.dat", "TAB before the name skipped"},
  };
  for (const auto& r : rows) {
    const std::string out = flib::FULLPATH(r.dir, r.file);
    // For example, "C:\\data" (7 characters) plus "temp.txt" (8) gives a 15-character result that
    // trims to "C:\\datatemp.txt".
    EXPECT_EQ(out.size(), r.dir.size() + r.file.size()) << r.source;
    EXPECT_EQ(flib::trim_blanks(out), r.result) << r.source;
  }
}

TEST(Defext, DefaultExtension) {
  struct Row {
    std::string_view file, result;
  } rows[] = {
      {"run     ", "run.dat"},         {"run.    ", "run.dat"},
      {"run.txt ", "run.txt"},         {"old.d\\run", "old.d\\run.dat"},
      {".cfg", ".cfg.dat"},            {"x\\.cfg", "x\\.cfg"},
      {"old.d/run", "old.d/run.dat"},  {"x/.cfg", "x/.cfg"},
      {"    ", ".dat"},
  };
  for (const auto& r : rows) {
    const std::string out = flib::DEFEXT(r.file, ".dat");
    // The result is four characters longer than FILE, the length of ".dat": "run     " (8
    // characters) gives 12, which trims to "run.dat".
    EXPECT_EQ(out.size(), r.file.size() + 4) << r.file;
    EXPECT_EQ(flib::trim_blanks(out), r.result) << r.file;
  }
  // The extension is appended with its own trailing blanks, so "run" with ".dat  " yields exactly
  // "run.dat  ".
  EXPECT_EQ(flib::DEFEXT("run", ".dat  "), "run.dat  ") << "blanks of EXT stay";
}

TEST(Newext, ReplacedExtension) {
  struct Row {
    std::string_view name, result;
  } rows[] = {
      {"run.txt     ", "run.dat"},
      {"run         ", "run.dat"},
      {"run.longext ", "run.dat"},
      {"a.b\\name    ", "a.b\\name.dat"},
      {"a.b/name    ", "a.b/name.dat"},
  };
  for (const auto& r : rows) {
    const std::string out = flib::NEWEXT(r.name, ".dat");
    // NEWEXT keeps the length of NAME: "run.longext " (12 characters) becomes "run.dat" padded
    // with blanks to 12.
    EXPECT_EQ(out.size(), r.name.size()) << r.name;
    EXPECT_EQ(flib::trim_blanks(out), r.result) << r.name;
  }
  // "run " holds only four characters, so "run.dat" is cut to "run.".
  EXPECT_EQ(flib::NEWEXT("run ", ".dat"), "run.") << "documented: cut at the field length";
}

// EXTDIR's result is one character longer than its argument; when a separator already ends the
// name, that extra character is a blank.
TEST(Extdir, EndsWithSeparator) {
  EXPECT_EQ(flib::EXTDIR("C:\\data"), "C:\\data\\");
  EXPECT_EQ(flib::EXTDIR("C:\\data\\"), "C:\\data\\ ");
  EXPECT_EQ(flib::EXTDIR("    "), "     ");
  // The NUL becomes the separator, and the result is 11 characters long, one more than the
  // 10-character argument.
  EXPECT_EQ(flib::EXTDIR("C:\\data\0  "sv), "C:\\data\\   ") << "documented: NUL end replaced";
  EXPECT_EQ(flib::EXTDIR("/home/u/ "), "/home/u/  ") << "a final / counts";
}

}  // namespace
