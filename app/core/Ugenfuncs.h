// Text, path, number and mean helpers of the program. Texts are 8-bit; white
// space is blank, tab, newline, carriage return, vertical tab and form feed.
// Numbers are read and written with "." whatever the locale.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The path up to and including its last "\" or "/"; empty when it has none.
std::string FilePathOf(std::string_view path);

// Words of text separated by any of the delimiter characters or a newline;
// runs of delimiters count as one, empty words are never produced. At most
// maxWords words are returned (the rest are dropped).
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiters,
                                   size_t maxWords = 80);

// Whether fileName is a relative name that a folder is put in front of:
// any name but an empty one, one that starts with "\" or "/", and one with
// a drive (":" as its second character). Names that start with "./" or
// "../" (or any "."), and names of one character, are relative too: a
// project's data files are its folder's, never the working folder's.
bool IsRelativeName(std::string_view fileName);
// Puts folder in front of a relative file name (IsRelativeName). Other
// names stay as they are.
void PrefixPath(std::string& fileName, std::string_view folder);

// Mean of the values strictly above floor; throws ENoValues("No values")
// when there is none.
float MeanAbove(std::span<const float> values, float floor);
// The same for whole numbers; throws ENoValues("no values").
double MeanAboveInt(std::span<const int32_t> values, int32_t floor);
// Largest of the missing-value marker (-999) and the values.
float MaxOfFloats(std::span<const float> values);

// Cuts the text after its last character that is not white space.
std::string StripTrailingBlanks(std::string_view text);
// Removes every white-space character.
std::string RemoveBlanks(std::string_view text);
// Removes leading and trailing white space.
std::string TrimText(std::string_view text);

// Text to number. Leading and trailing blanks are allowed; anything else
// that is not a number throws EConvertError
// ("'x' is not a valid floating point value", "'x' is not a valid integer value").
double StrToFloat(std::string_view text);
int32_t StrToInt(std::string_view text);

// Exact decimal digits of |value| and its decimal exponent: value = 0.d1d2... x 10^exp.
void DecimalDigits(double value, std::string& digits, int& exp);
// Rounds such digits to `keep` digits, halves away from zero (a carry moves
// the exponent); keep of 0 or below leaves "0".
void RoundDigits(std::string& digits, int& exp, int keep);

// Fixed format with at most `precision` significant digits and `digits`
// decimals, always `digits` decimals shown, "." as separator; a value with
// more than `precision` digits before the point is written in exponent form
// ("1.235E+0004"). Halves are rounded away from zero.
std::string FloatToStrFixed(double value, int precision, int digits);

// The text with its control bytes (below 32 but the line break, 127, and
// the 8-bit controls 128..159) written as "\xHH", so that a message quoting
// the bytes of a binary file shows them readably.
std::string EscapeControlBytes(std::string_view text);
