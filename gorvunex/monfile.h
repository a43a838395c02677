// The monitoring file of a model run: a text table with one line per output
// time step (a counter, the time and the values of chosen output
// variables), preceded by header lines that name the site and the columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records.h"

namespace gorvunex {

// Default record format of the data lines; with more than 98 columns it
// widens so that each time point stays on one line.
inline constexpr std::string_view MON_DEFAULT_FORMAT = "(i6,99g13.5)";
// Labels of the column header on one line.
inline constexpr int32_t MON_LABELS_PER_LINE = 99;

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
