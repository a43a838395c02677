// The monitoring file of a model run: a text table with one line per output
// time step (a counter, the time and the values of chosen output
// variables), preceded by header lines that name the site and the columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace gorvunex {

// Default record format of the data lines; with more than 98 columns it
// widens so that each time point stays on one line.
inline constexpr std::string_view MON_DEFAULT_FORMAT = "(i6,99g13.5)";
// Labels of the column header on one line.
inline constexpr int32_t MON_LABELS_PER_LINE = 99;

// The column header of a monitoring file: each of its lines starts with
// MON_COLUMN_HEADER (over the counter and the time) and holds one label of
// MON_LABEL_LEN characters per column, MON_LABEL_HEAD followed by the
// column's name of MON_NAME_LEN characters, so that each label stands over
// its column's 13-character value of the default format.
inline constexpr std::string_view MON_COLUMN_HEADER = "!count        ,time";
inline constexpr std::string_view MON_LABEL_HEAD = "    ,";
inline constexpr std::size_t MON_NAME_LEN = 8;
inline constexpr std::size_t MON_LABEL_LEN = 13;

// A variable's name as the monitoring file writes it, and as a reader
// compares it with the file's labels: the first MON_NAME_LEN characters of
// the table entry with NUL, TAB, "\n" and "\r" made blanks.
std::string mon_name(const VARDESC& var);

// The names of a column-header line written as above, appended to `names`
// in their order: true when the line is one (it starts with
// MON_COLUMN_HEADER and every label after it, the last perhaps without its
// trailing blanks, starts with MON_LABEL_HEAD); false leaves `names` as it
// was. A name is its whole field (NUL and TAB as blanks), blanks, commas and
// all, so that any name finds its own column.
bool mon_label_names(std::string_view line, std::vector<std::string>& names);

// The record format MONWRITE uses: the first 32 characters of rec.FMT, or,
// when they are blank (TAB and NUL count as blanks), do not parse or hold no
// data descriptor, the default for ncol columns. `fallback` tells whether a
// non-blank format was refused.
std::string mon_format(const OUTVAR& rec, int32_t ncol, bool& fallback);

// MONWRITE: writes the monitoring file named by rec.FILE when the lowest bit
// of rec.OK is set, ivar is not empty and first <= last. Header lines unless
// rec.TYPE is "p": "!" + site, and per column "!" + name (8 characters) +
// ": " + description. Then the column header "!count        ,time" with one
// label "    ," + name per column (at most 99 on a line), and one data line
// per time point k with real(first) <= time[k] <= real(last): the counter
// from 0, time[k] and data[(k) + (ivar[j]-1) * (ie-ib+1)] for each column j.
//
// Names and descriptions have NUL and TAB as blanks; a "\n" or "\r" in the
// site text, a name or a description is written as a blank, so that every
// line of the file reads back as the one line it was written as.
//
// A value that is not finite is written right-aligned in its field as "NaN",
// "Infinity" or "-Infinity" ("Inf", "-Inf" in narrower fields); a
// whole-number (I) field, or one too narrow for the value, holds asterisks.
// The readers of the file (the
// comparison curves of MONPLOT, the observation reader) take such an item as
// a value that cannot be used: it is passed over in its own column only,
// the line's other columns are read, and their message counts the values
// passed over.
//
// vartab: the model's variable table (every ivar[j] indexes it, 1-based);
// data: column-major, first dimension ib..ie; time.size() is clamped to
// ie-ib+1. An ivar below 1 or ie < ib: no file, one line on standard error.
// The file is written through a temporary file renamed over the old one: on
// any failure the old file stays and one line goes to standard error.
// Returns true when the file was written.
bool MONWRITE(const OUTVAR& rec, std::string_view site, const VARDESC* vartab,
              std::span<const int32_t> ivar, int32_t ib, int32_t ie, int32_t first, int32_t last,
              std::span<const float> time, const float* data);

}  // namespace gorvunex
