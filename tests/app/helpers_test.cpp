// Text, path, number and mean helpers of the program, and the settings reader.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <vector>

#include "core/Errors.h"
#include "core/Ugenfuncs.h"
#include "core/Uoptions.h"

namespace {

// FilePathOf keeps everything up to and including the last slash or backslash, whichever comes
// later. For "met\\sub/x.dat" that is the '/', so the result is "met\\sub/". A name without any
// separator gives an empty text, and "/" stays as it is.
TEST(FilePathOf, CutsAfterLastSeparator) {
  struct Row { const char* in; const char* out; const char* source; };
  const Row rows[] = {
      {"C:\\data\\proj.txt", "C:\\data\\", "name with backslashes"},
      {"/home/u/proj.txt", "/home/u/", "Linux path (either separator counts)"},
      {"met\\sub/x.dat", "met\\sub/", "mixed separators: the last one counts"},
      {"proj.txt", "", "no separator gives an empty text"},
      {"", "", "empty"},
      {"/", "/", "root only"},
  };
  for (const Row& r : rows) EXPECT_EQ(FilePathOf(r.in), r.out) << r.source;
}

// A run of delimiter characters counts as one break, so no empty words appear. For example, ",,a
// b,, ,c" split on blank and comma gives exactly a, b and c. A newline ends a word even when it is
// not among the delimiters.
TEST(SplitText, WordsBetweenRunsOfDelimiters) {
  struct Row { const char* text; const char* delims; std::vector<std::string> words; const char* source; };
  const std::vector<Row> rows = {
      {",,a  b,, ,c", " ,", {"a", "b", "c"}, "edge case: leading commas, runs of blanks and commas"},
      {"0 1", " ,", {"0", "1"}, "TimeResolution with two numbers"},
      {"0,1,1", " ,", {"0", "1", "1"}, "TimeResolution with commas"},
      {"file.dat;3;x", ";", {"file.dat", "3", "x"}, "sunshine source text pieces"},
      {"a\nb", ";", {"a", "b"}, "a newline always ends a word"},
      {"", " ", {}, "empty text"},
      {" , ", " ,", {}, "delimiters only"},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitText(r.text, r.delims), r.words) << r.source;
  // The third argument limits how many words are kept. Splitting "a b c d e" with room for 2
  // returns only "a" and "b".
  EXPECT_EQ(SplitText("a b c d e", " ", 2), (std::vector<std::string>{"a", "b"})) << "words beyond the room are dropped";
}

// Every relative name is the folder's: also one that starts with "./",
// "../" or another ".", and one of one character (which would otherwise
// name a file of the working folder, the program's).
TEST(PrefixPath, EveryRelativeNameIsTheFoldersOwn) {
  // PrefixPath changes the string in place. It puts the folder text in front of any name except an
  // empty one and one that starts with a slash, a backslash or a drive letter with a colon. The
  // joined name is not tidied: "../data/x.dat" becomes "/p/../data/x.dat".
  struct Row { const char* name; const char* out; const char* source; };
  const Row rows[] = {
      {"met.dat", "/p/met.dat", "plain relative name"},
      {"ab", "/p/ab", "two characters"},
      {"a", "/p/a", "one character"},
      {"./x.dat", "/p/./x.dat", "starts with ./"},
      {"../data/x.dat", "/p/../data/x.dat", "starts with ../"},
      {".\\x.dat", "/p/.\\x.dat", "starts with .\\"},
      {".hidden.dat", "/p/.hidden.dat", "a name that starts with a point"},
      {"", "", "empty stays"},
      {"\\data\\x.dat", "\\data\\x.dat", "starts with a backslash"},
      {"/data/x.dat", "/data/x.dat", "starts with a slash (anchored on Linux)"},
      {"C:x.dat", "C:x.dat", "drive letter"},
  };
  for (const Row& r : rows) {
    std::string s = r.name;
    PrefixPath(s, "/p/");
    EXPECT_EQ(s, r.out) << r.source;
  }
}

// MeanAbove averages only the values strictly above the floor, so a value equal to -999 is left
// out. For {-999, 2, 4}, 2 and 4 remain and give 3.
TEST(Means, OnlyValuesAboveTheFloor) {
  const float a[] = {-999.0f, 2.0f, 4.0f};
  EXPECT_FLOAT_EQ(MeanAbove(a, -999.0f), 3.0f) << "edge case of the helpers: -999, 2, 4 gives 3";
  const float b[] = {-1000.0f, -999.0f};
  // When no value is above the floor, ENoValues is raised. The float mean's message is "No
  // values", while the integer mean's is "no values" with a small letter; each check expects its
  // own spelling.
  try {
    MeanAbove(b, -999.0f);
    ADD_FAILURE() << "no value above the floor must raise";
  } catch (const ENoValues& e) {
    EXPECT_STREQ(e.what(), "No values");
  }
  EXPECT_THROW(MeanAbove(std::span<const float>(), -999.0f), ENoValues) << "zero years";
  const int32_t s[] = {-999, 180, 190};
  EXPECT_DOUBLE_EQ(MeanAboveInt(s, -999), 185.0);
  try {
    MeanAboveInt(std::span<const int32_t>(), -999);
    ADD_FAILURE();
  } catch (const ENoValues& e) {
    EXPECT_STREQ(e.what(), "no values");
  }
  // MaxOfFloats never reports less than -999. The largest of -2000 and -1500 is -1500, but the
  // result is -999.
  const float m[] = {-2000.0f, -1500.0f};
  EXPECT_FLOAT_EQ(MaxOfFloats(m), -999.0f) << "never below -999";
  const float n[] = {1.0f, 7.5f, 3.0f};
  EXPECT_FLOAT_EQ(MaxOfFloats(n), 7.5f);
}

// StripTrailingBlanks removes every trailing whitespace character, including \v and \f, and keeps
// leading blanks. RemoveBlanks drops whitespace everywhere, including inside the text.
TEST(TextCleaning, StripAndRemoveWhiteSpace) {
  EXPECT_EQ(StripTrailingBlanks("abc \t\r\n\v\f"), "abc");
  EXPECT_EQ(StripTrailingBlanks("  a b  "), "  a b");
  EXPECT_EQ(StripTrailingBlanks(" \t "), "");
  EXPECT_EQ(RemoveBlanks(" a\tb c\n"), "abc");
  EXPECT_EQ(TrimText("  10 "), "10");
}

// Messages show control bytes as \xHH (a line break stays a line break).
TEST(TextCleaning, ControlBytesEscaped) {
  // Bytes below 0x20 other than the newline, 0x7F, and 0x80 to 0x9F are written as \x with two
  // capital hex digits. 0xA0 and above are kept as they are. The row with an embedded NUL is built
  // with its length of 11, so the string does not end at that byte.
  struct Row { std::string in; const char* out; } rows[] = {
      {"plain text !", "plain text !"},
      {"two\nlines", "two\nlines"},
      {std::string("Unknown input parameter:  \x01\x02" "Colour\x7f"), "Unknown input parameter:  \\x01\\x02Colour\\x7F"},
      {std::string("nul\0tab\tcr\r", 11), "nul\\x00tab\\x09cr\\x0D"},
      {"\x85\x9f \xa0\xe9", "\\x85\\x9F \xa0\xe9"},  // C1 controls escaped; Latin-1 letters and NBSP shown
  };
  for (const Row& r : rows) EXPECT_EQ(EscapeControlBytes(r.in), r.out) << r.out;
}

// StrToFloat accepts surrounding blanks, a leading plus sign, an exponent, and the forms "+.5" and
// "3.". It refuses a comma, trailing text, nan, inf, hex, an exponent without digits and a lone
// point. The message quotes the refused text.
TEST(NumberConversion, PointDecimalAndClearErrors) {
  struct Row { const char* text; double value; };
  const Row ok[] = {{"52.3", 52.3}, {" -9.7 ", -9.7}, {"1e3", 1000.0}, {"+.5", 0.5}, {"3.", 3.0}, {"2.5E-1", 0.25}};
  for (const Row& r : ok) EXPECT_DOUBLE_EQ(StrToFloat(r.text), r.value) << r.text;
  for (const char* bad : {"", "   ", "abc", "1,5", "1.5x", "nan", "inf", "0x10", "1e", "."}) {
    try {
      StrToFloat(bad);
      ADD_FAILURE() << "'" << bad << "' must be refused";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid floating point value");
    }
  }
  EXPECT_EQ(StrToInt(" 10 "), 10);
  EXPECT_EQ(StrToInt("-3"), -3);
  // StrToInt refuses a decimal number, letters and an empty text. It also refuses "99999999999", a
  // value too large for it to hold.
  for (const char* bad : {"", "1.5", "x", "99999999999"}) EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
  // A locale with a decimal comma does not change the reading.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_DOUBLE_EQ(StrToFloat("52.3"), 52.3);
    EXPECT_THROW(StrToFloat("52,3"), EConvertError);
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(FloatToStrFixed, FourSignificantDigitsAndFourDecimals) {
  struct Row { double v; const char* out; const char* source; };
  const Row rows[] = {
      {743.6789, "743.7000", "example of the result fields"},
      {0.54321, "0.5432", "example of the result fields"},
      {0.0, "0.0000", "zero"},
      {-5.25, "-5.2500", "negative"},
      {9.87654, "9.8770", "hand: four significant digits"},
      {0.000049, "0.0000", "hand: below the fourth decimal"},
      {0.00005, "0.0001", "hand: half of the fourth decimal rounds away from zero"},
      {0.03125, "0.0313", "hand: exact tie 0.03125 rounds away from zero"},
      {1234.4, "1234.0000", "hand: four digits before the point"},
      {9999.6, "1.000E+0004", "hand: rounds to five digits, exponent form"},
      {12345.6, "1.235E+0004", "hand: more than four digits before the point"},
      {-0.00001, "0.0000", "negative value that rounds to zero"},
  };
  for (const Row& r : rows) EXPECT_EQ(FloatToStrFixed(r.v, 4, 4), r.out) << r.source;
  // The value of a 32-bit float as the store holds it.
  EXPECT_EQ(FloatToStrFixed(static_cast<double>(0.54321f), 4, 4), "0.5432");
}

// A locale with a decimal comma changes neither writing nor reading.
TEST(FloatToStrFixed, PointInEveryLocale) {
  const char* comma = nullptr;
  // Locale names differ between systems, so several spellings are tried. The first one accepted
  // stays active for the checks below.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  // GTEST_SKIP returns from the test, so the locale reset below is only needed when a comma locale
  // was set.
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  struct Row { double v; const char* out; };
  const Row rows[] = {{743.6789, "743.7000"}, {0.54321, "0.5432"}, {-5.25, "-5.2500"}, {12345.6, "1.235E+0004"}};
  for (const Row& r : rows) EXPECT_EQ(FloatToStrFixed(r.v, 4, 4), r.out) << comma;
  EXPECT_DOUBLE_EQ(StrToFloat("743.7"), 743.7) << comma;
  // The EXPECT checks above do not end the test on failure, so this reset always runs once a comma
  // locale was set.
  std::setlocale(LC_NUMERIC, "C");
}

// Each test gets a fresh temporary folder, which is removed with the fixture. write puts the given
// bytes into Brisko.conf there. The ASSERT inside write only leaves write itself, not the test.
class RegistryOptions : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString file() const { return dir.path() + "/Brisko.conf"; }
  void write(const QByteArray& text) {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
};

// "1.9.1" names the INI group that is read. Every value comes back into Value as text, whatever
// type name its option declares.
TEST_F(RegistryOptions, ReadsTypedValues) {
  write("[1.9.1]\nDataInstallDir=/opt/brisko/data\nCount=12\nFactor=0.25\n");
  QSettings s(file(), QSettings::IniFormat);
  OptVec opts[] = {{"DataInstallDir", "string", ""}, {"Count", "integer", ""}, {"Factor", "float", ""}};
  EXPECT_TRUE(ReadRegistryOptions(s, "1.9.1", opts));
  EXPECT_EQ(opts[0].Value, "/opt/brisko/data");
  EXPECT_EQ(opts[1].Value, "12");
  EXPECT_EQ(opts[2].Value, "0.25");
}

// A missing string option clears Value (here "old" becomes empty), and the reading still counts as
// a success.
TEST_F(RegistryOptions, MissingStringIsEmptyAndNoFailure) {
  QSettings s(file(), QSettings::IniFormat);  // no file at all
  OptVec opt{"DataInstallDir", "string", "old"};
  EXPECT_TRUE(ReadRegistryOptions(s, "1.9.1", std::span<OptVec>(&opt, 1)));
  EXPECT_TRUE(opt.Value.isEmpty());
  EXPECT_FALSE(QFile::exists(file())) << "reading never creates the settings file";
}

// Reading stops at the first option that fails and returns false. Here B is declared integer but
// holds text, so A, read before it, keeps "x", and C is never touched and keeps "keep".
TEST_F(RegistryOptions, FailuresStopTheReading) {
  write("[1.9.1]\nA=x\nB=not a number\nList=a, b\n");
  QSettings s(file(), QSettings::IniFormat);
  OptVec bad[] = {{"A", "string", ""}, {"B", "integer", ""}, {"C", "string", "keep"}};
  EXPECT_FALSE(ReadRegistryOptions(s, "1.9.1", bad)) << "a value of the wrong type";
  EXPECT_EQ(bad[0].Value, "x") << "options before the failure keep their values";
  EXPECT_EQ(bad[2].Value, "keep") << "options after it are not read";
  // Other failures are an unknown type name, an unquoted "a, b" (which QSettings reads as a list,
  // not one text), and a missing float. A missing string, by contrast, succeeds.
  OptVec unknown{"A", "binary", ""};
  EXPECT_FALSE(ReadRegistryOptions(s, "1.9.1", std::span<OptVec>(&unknown, 1))) << "unknown type";
  OptVec list{"List", "string", ""};
  EXPECT_FALSE(ReadRegistryOptions(s, "1.9.1", std::span<OptVec>(&list, 1))) << "a list is not a text";
  OptVec missingNumber{"Nothing", "float", ""};
  EXPECT_FALSE(ReadRegistryOptions(s, "1.9.1", std::span<OptVec>(&missingNumber, 1)));
}

}  // namespace
