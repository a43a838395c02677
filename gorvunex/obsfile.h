// Observation files: the observations of one model output variable, read
// from a text file as rows (time, value, second value).
//
// File: lines of free-format numbers separated by blanks or commas, each read
// whole, however long. A line starting with "!" in its first column is a
// comment, a line of nothing but blanks, TABs and NULs is skipped. Item 1 is
// the time; columns are counted after it: the value is item
// COL + 1, the second value item COL2 + 1 (only when COL < COL2 and the line
// has that many items; otherwise the second value is 0).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records.h"

namespace gorvunex {

// Values and lines of a file passed over: items a row needs that are no
// finite number (a word, "NaN", "Infinity", asterisks, a number beyond the
// float range, a word with a NUL byte inside), and data lines inside the
// time window without a value in the column asked for (fewer items than it
// needs, or an empty item there: ",," or one cut off by "/").
struct ObsPassed {
  std::int64_t count = 0;  // values passed over
  std::int64_t line = 0;   // line of the first of them (1-based)
  std::int64_t missing = 0;       // lines passed over for want of their value
  std::int64_t missing_line = 0;  // the first of them (1-based)
  std::int64_t column = 0;        // the value's column (counted after the time)
  // The file has data lines, and none of them reaches the column.
  bool beyond_every_line = false;

  bool any() const noexcept { return count > 0 || missing > 0 || beyond_every_line; }
};

// What was passed over: "<count> values passed over (not a finite number),
// the first in line <line>" ("1 value" for one), "<missing> lines passed over
// (no value in column <column>), the first line <line>" ("1 line"), or both
// joined by " and "; for a column beyond every line "column <column> lies
// beyond every line" instead of the lines'. Empty when nothing was.
// In fewer words (brief), for a message that would not hold its file's
// name otherwise: "<count> values not a number", "<missing> lines without
// column <column>" or "column <column> beyond every line", joined by ", ",
// then " (first line <line>)", or " (first lines <line>, <line>)" for both.
std::string passed_over_text(const ObsPassed& passed, bool brief = false);

// Reads the file named by rec.FILE (up to its first NUL, trailing blanks
// dropped) with the columns rec.COL (below 1 taken as 1) and rec.COL2 and
// stores, in file order, every line whose value is not exactly `xmiss` and
// whose time lies in real(first) .. real(last) (both ends included) into
// room[0 .. n-1]. Each line starts from fresh values: a line whose time is
// an empty item (",,") or cut off by "/" cannot be placed and is passed over
// and counted as a time that is no number; a line with fewer items than the
// time and value need, or whose value is an empty item or cut off, is passed
// over and counted (unless its time reads and lies outside the window); an
// empty second value reads 0.
//
// A value that is no finite number stands for itself (as MONWRITE writes a
// value that is not finite): a time or a value passes over its line, a
// second value reads 0 and keeps its line; the lines after it are read on,
// and each such value is counted (into *passed when given). An item the
// line does not need is not looked at, nor are the values of a line whose
// time lies outside the window.
//
// Returns the message, for a 128-byte buffer (flib/fixtext.h file_message:
// a long path keeps its end): empty on success, else an "x" text:
//  - "xFile  <name>  not found": no such file; n is not touched;
//  - the file exists but cannot be opened (a folder, no permission, an
//    encoding the readers refuse): n is not touched;
//  - more rows than room.size(): n = room.size(), the rows up to then kept;
//    "xFile  <name>  holds more observations than room for <room> rows"
//    ("xMore than <room> observations in  <name>" where that would not hold
//    the name);
//  - values or lines passed over: "x" + passed_over_text + ", in file
//    <name>" (with ", and more observations than room for <room> rows"
//    before the name when the room was full too), the rows read all kept;
//    where that would not hold the name (two counts always), "x" + the
//    brief passed_over_text (+ ", more than <room> rows") + " in  <name>";
//    a column beyond every line: "xColumn <column> lies beyond every line of
//    file  <name>".
std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::span<OBSPOINT> room, int32_t& n, ObsPassed* passed = nullptr);

// The same rows, every one of them, into rows (emptied first; it grows as
// the file needs, in one reading). The messages are those above; on a
// message rows holds what was stored (none for a missing file).
std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::vector<OBSPOINT>& rows);

}  // namespace gorvunex
