// Yearly series: NSTEP values per year for the years IYRB..IYRE, from a
// constant or from one column of a column data file whose data lines start
// with the year.
//
// The series lies year after year, step after step within a year: step s of
// year y stands at position IYRB + (y - IYRB) * NSTEP + s - 1 of a vector
// whose first position is N0. Data line k of the file (comment and blank
// lines not counted) is step ((k - 1) mod NSTEP) + 1 of the year the line
// gives. Values at or below the missing-value marker are gaps; for each step
// the gaps are filled along the years: linearly between the two nearest
// valid years, with the first or last valid value beyond them. Years of the
// file outside the period count as neighbours, so the edge of the period is
// interpolated towards the next valid year outside it.
//
// Only the period is held in memory, plus, per step, the nearest valid year
// on each side of it: a wrong year in a file (19990, or 2e9) costs nothing.
// The file is read once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/fixtext.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// What the callers of the shared reader differ in.
struct YearlyCaller {
  // Start of every message: "xVARIN01", "xVARIN02".
  std::string_view prefix;
  // Whether the additive term of the column reference is added to the values
  // (the factor is always applied).
  bool apply_add = true;
  // Characters of the caller's message buffer (flib/fixtext.h file_message:
  // a message that does not hold its file's whole name says it in fewer
  // words, with the name's end).
  std::size_t room = kMessageRoom;
};

// The shared reader. vec holds the positions n0 .. n0 + vec.size() - 1.
// Lines, the header's included, are read whole, however long.
// spec: a constant (flib/IOlib/colfiles.h is_constant_spec: its first word
// written as a number; the first number is taken), the file part "="
// (sets position IYRB to -999999 and nothing else), or 'file;column' with the
// column reference of COLSPEC. Returns an empty text on success, otherwise an
// "x" message that starts with the caller's prefix (in dravlin's build a
// failed column check gives the column resolver's own message). vec is left
// untouched after every failure except "<prefix>: Error in vecintp!" (a step
// without any valid year), after which the steps before it are filled. A
// valid value that factor and term or the filling carry beyond the float
// range gives "<prefix>: File <file>: Value out of range in year <year>".
//
// The convention of the build decides the column counting: in the earlier
// one the year is a whole number and column k is item k + 1 (a column name's
// header word k + 1 names column k); in the later one (dravlin) the year is
// read as a real number and rounded, the column comes from SCALCOLN and the
// value is item max(ICOL, 2), and a period outside every valid year of the
// file is an error.
//
// Messages that name the file hold its name whole, or, in a buffer too
// short for that (caller.room), say it in fewer words with the name's end
// ("<prefix>: Data line <k>, column <c>: no number:  .../y.dat").
//
// VARIN02 (one value per year, vector starting at IYRB, marker -999, the
// additive term accepted but not applied, a 64-byte message buffer) calls
// it as
//   read_yearly(spec, {"xVARIN02", false, kShortMessageRoom}, iyrb, iyrb, iyre, 1, -999.0f, vec)
std::string read_yearly(std::string_view spec, const YearlyCaller& caller, int32_t n0, int32_t iyrb,
                        int32_t iyre, int32_t nstep, float xmiss, std::span<float> vec);

// A yearly series text's column reference ("[fac*]\col[+add]", or a
// column name), the one rule of the earlier build's series readers (VARIN01,
// VARIN02 through read_yearly, and plimsek's INVEC0): the whole column part
// through COLSPEC. Returns an empty text, or, when a factor, term or column
// number is there but does not read (the whole text of it as one number:
// "abc*\1", "1e400*\1", "*\1", "\+2", "\1e0", "\1 \2"),
//   "<prefix>: Column reference  <part>  for  <file>  cannot be read!"
// (the reference then holds COLSPEC's defaults for what did not read).
struct ColumnRef {
  float fac = 1.0f;
  float add = 0.0f;
  std::string cname;  // a column name (isname), not yet looked up
  bool isname = false;
  int32_t icol = 1;
};
std::string yearly_column(std::string_view prefix, std::string_view part, std::string_view file, ColumnRef& ref,
                          std::size_t room = kMessageRoom);

// VARIN01: the yearly series reader of the library's parameter lists (prefix
// "xVARIN01", additive term applied). IYRB below N0 gives
// "xVARINO1: iyrb < n0!" (the letter O, as the message has always read).
// Earlier convention: errmsg is written only on failure (callers blank it).
// Later convention: errmsg is blanked (emptied) on entry.
void VARIN01(std::string_view spec, int32_t n0, int32_t iyrb, int32_t iyre, int32_t nstep, float xmiss,
             std::span<float> vec, std::string& errmsg);

// Where the builds differ: VARIN01 and the shared reader read years and count
// columns as told above, with the same argument lists; the later build
// (dravlin) also holds SCALCOLN, which the earlier build lacks.
#if FLIB_LATE
// SCALCOLN: checks the file of a column reference and resolves the column.
// errmsg is emptied first; a file that does not exist, a "\" or "#" without a
// column number, a file holding comment lines only, or a name missing from
// the header give an "x" message. A column number is taken without opening
// the file. On success icol >= 1 counts every item of a data line (the year
// is column 1), fac and add are the reference's factor and term.
void SCALCOLN(std::string_view file, std::string_view spec, int32_t& icol, float& fac, float& add,
              std::string& errmsg);
#endif

FLIB_NS_END
