// Project files: the keyword file that describes one site, as the window
// writes it, and the pieces of reading it back and of preparing a run.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DataFileSource.h"
#include "InputFields.h"

// The 17 parameter keywords, in the order of the table of parameter rows
// (the order of a project file), and the lines of the sunshine source and
// unit among them.
inline constexpr std::array<const char*, kParamRows.size()> ParamKeywords = [] {
  std::array<const char*, kParamRows.size()> keywords{};
  for (size_t i = 0; i < kParamRows.size(); ++i) keywords[i] = kParamRows[i].keyword;
  return keywords;
}();
inline constexpr int SunshineUnitsIndex = ParamIndexOf(&InputFields::SunshineUnits);
inline constexpr int SunFileIndex = ParamIndexOf(&InputFields::SunFile);

// Keywords that the window does not show; a save writes them back when the
// opened project had them.
inline constexpr std::array<const char*, 5> HiddenKeywords = {"DefMetFile", "BegYear", "GDDlim",
                                                              "modbulk", "outfile"};

// Sunshine units for daily (index 0) and monthly (index 1) sunshine data; the
// item number is the unit code of the run: 0 percent, 1 hours ("/h"),
// 2 radiation energy ("/E").
inline constexpr std::array<std::array<const char*, 3>, 2> SunshineUnitTexts = {{
    {"Daily sunshine %", "Daily sunshine hours", "Daily radiation energy (kJ/m2/day)"},
    {"Monthly average sunshine %", "Total sunshine hours per month",
     "Monthly average of daily radiation energy (kJ/m2/day)"},
}};

using KeywordValue = std::pair<std::string, std::string>;

// The bytes of a project file: "keyword value" for the 17 parameters (an
// empty value is written as one blank; a "\n" or "\r" in a value as a blank,
// so that each value stays on its keyword's line), "TimeResolution t p s" (0 daily,
// 1 monthly), then the hidden keywords given in extras.
std::string ProjectFileText(std::span<const std::string, kParamRows.size()> values,
                            const std::array<int32_t, 3>& resolutions,
                            const std::vector<KeywordValue>& extras);

// Writes bytes as the user's file path (WriteFileSafely); throws
// EBriskoError with the writer's message ("Cannot write <path>: <why> !")
// when that cannot be done, the file as it was.
void WriteProjectFile(const QString& path, const std::string& bytes);

// ---- the texts of a project file: one rule for all of them ----
//
// A project file is bytes, and so is each of its values. A text is read as
// UTF-8 when its bytes are valid UTF-8, and as Latin-1 when they are not (a
// project written by the 8-bit program of old). A data-file source holds two
// texts, its file name and the rest (unit flag and column), each read so. A
// value whose text is still the text it was read as is written back as the
// bytes read, byte for byte; every other value is written as UTF-8 (which is
// also the file system's encoding of names), so that every letter is kept.
// A value the keyword reader would not give back cannot be stored, and the
// save says so: a "!" (the rest of the line is a comment) or more than
// FILLIST_LINELEN (256) bytes (the room of a value). A line end in a value
// is written as a blank, so that the value stays on its keyword's line;
// white space at either end of a value is not kept.

// The text of the bytes of row's value in a project file.
QString ProjectValueText(const ParamRow& row, std::string_view bytes);
// The bytes of row's value for the field text: read, when the value was
// read from the project and text is still its text; else the UTF-8 bytes.
std::string ProjectValueBytes(const ParamRow& row, const QString& text, const std::optional<std::string>& read);
// The data-file source of a data-file row's field text: from the bytes
// read, while text is still their text (so that the column keeps the bytes
// the project spells it with), else from the text.
DataFileSource ProjectSource(const ParamRow& row, const QString& text, const std::optional<std::string>& read);
// Why a project file cannot hold bytes as row's value, naming the row's
// keyword ("SiteInfo: ... cannot be stored ..."); empty when it can.
std::string ProjectValueFault(const ParamRow& row, std::string_view bytes);

// The name of a file, relative to the folder oldDir or not, as named from
// the folder newDir (both absolute, ending in "/"): a name the run takes
// from the project's folder (PrefixPath) is written relative to newDir when
// the file lies in it or below, else as its whole name; any other name stays
// as it is. "\" counts as a separator. Bytes in, bytes out.
std::string NameFromFolder(std::string_view name, std::string_view oldDir, std::string_view newDir);

// Resolutions from a TimeResolution value: words separated by blanks or
// commas, each a whole number (else EConvertError). None gives 1 1 1, one is
// used for all three, with two the third takes the second's value.
std::array<int32_t, 3> ParseTimeResolution(std::string_view value);
