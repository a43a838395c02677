// The merge of results and soil parameters into the keyword data file of the
// sibling soil model QVZ: the existing line of each chosen parameter is
// commented out and followed by a new line with the value, or with a
// reference to the yearly time-series file; chosen parameters missing from
// the file are appended. Pure text in, text out: reading and writing the
// files is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class THydrology;

namespace brisko {

inline constexpr int kMergeRowCount = 14;
inline constexpr int kMergeBoxCount = 11;    // check boxes of the merge-parameter dialog
inline constexpr int kYearlyRowCount = 8;    // rows 0..7 have a yearly series
inline constexpr int kMergeBoxTheta = 5;     // also selects rows 11..13

struct MergeRow {
  const char* name;  // parameter name in the data file
  bool yearly;       // has a yearly series (a reference at resolution 1)
};
extern const std::array<MergeRow, kMergeRowCount> kMergeRows;
extern const std::array<const char*, kMergeBoxCount> kMergeBoxCaptions;

// One line of a data file: its text without the line end, and the line end
// ("\n", "\r\n", a lone "\r", or empty for a last line without one).
struct DataLine {
  std::string_view text;
  std::string_view eol;
};

// Splits a file's bytes into lines of any length; "\n", "\r\n" and a lone
// "\r" each end a line, and a byte-order mark at the start is no part of the
// first line (flib/lineends.h).
std::vector<DataLine> SplitDataLines(std::string_view content);

struct MergeSettings {
  std::array<bool, kMergeRowCount> selected{};  // rows chosen in the dialog
  std::array<std::string, kMergeRowCount> fields;  // the rows' field texts
  int resolution = 0;       // 0 overall averages, 1 yearly time series
  std::string yearlyFile;   // resolution 1: the yearly file as referenced
  std::string date;         // today's date as text
};

// Rows selected by the dialog's eleven ticks: box i selects row i, box 5
// also rows 11, 12 and 13.
std::array<bool, kMergeRowCount> SelectedRows(const std::array<bool, kMergeBoxCount>& ticks);

// The text of a number as the general float format writes it: up to 15
// significant digits (a half rounded away from zero), "." as separator,
// exponent form "1.5E-7" outside 0.0001 .. 1E15.
std::string FormatGeneral15(double value);

// The new line of a row, ended by eol:
//   reference: name, six blanks, yearly file (trimmed), ";", name, " ! from Brisko ", date
//   value:     name, six blanks, value, "  ! from Brisko ", date
// The value is the field converted to a 32-bit float (times 0.001 for
// "Precip" and "percol", in metres). Throws EConvertError when the field is
// no number (or too large for a 32-bit float).
std::string MakeMergeLine(int row, int resolution, std::string_view field,
                          std::string_view yearlyFile, std::string_view date,
                          std::string_view eol = "\n");

// The merged file as lines, each with its line end. Unchanged lines keep
// their bytes and line ends; new lines take the file's line end (that of its
// first line ended by "\n" or "\r\n"; "\r" in a file of lone "\r" ends,
// which a last line alone does not make; else "\n"); a last line without a line end gets one only when lines are
// appended after it (in a "\r\n" file a last line ended by a lone "\r" gets
// its "\n"). Throws before producing anything when a field to merge is no number (EConvertError).
std::vector<std::string> MergeLines(std::span<const DataLine> lines, const MergeSettings& s);

// MergeLines over a whole file, joined (behind the file's byte-order mark,
// when it has one).
std::string MergeDataText(std::string_view content, const MergeSettings& s);

// The yearly results of the last run.
struct YearlySeries {
  int years = 0;
  std::span<const float> rfmi, rfni, rfde, rfmir, ps, qf, theta, temp, prec;
};

// The store's yearly series for the years of its last run (0 before any run).
YearlySeries YearlySeriesOf(const THydrology& store);

// The yearly time-series file: the header "!Year,rf_min,...,Precip" and one
// line per year "year,rf_min,rf_nit,rf_denit,rf_miR,percol,Theta,TempC,Precip"
// with six decimals, percolation and precipitation in metres.
std::string YearlyFileText(int64_t firstYear, const YearlySeries& y);

}  // namespace brisko
