// Project files: the keyword file that describes one site, as the window
// writes it, and the pieces of reading it back and of preparing a run.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Writes bytes to path through a temporary file in the same folder that
// replaces the old file only when all was written. Throws
// EBriskoError("Cannot open output file !") on any failure.
void WriteProjectFile(const QString& path, const std::string& bytes);

// Resolutions from a TimeResolution value: words separated by blanks or
// commas, each a whole number (else EConvertError). None gives 1 1 1, one is
// used for all three, with two the third takes the second's value.
std::array<int32_t, 3> ParseTimeResolution(std::string_view value);
