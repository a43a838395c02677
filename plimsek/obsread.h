// Observations of one model output variable for a model driver, in one call:
// from a constant observation ('time [value [second value]]') or from an
// observation file given as 'file[/k];[fac*]\col [\col2]'.
//
// Kind letters after "/" in the file part: "w" wide, "d" dashed, "b" wide
// and dashed observation curves ("x" when none is given).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records.h"

namespace plimsek {

// Length to which an observation source text is taken.
inline constexpr std::size_t OBSSPEC_LEN = 256;
// Most observations one call returns.
inline constexpr int32_t MAXOBS = 1000;

// What a call hands back besides its message.
struct ObsOut {
  int32_t* n;                // number of observations
  std::span<int32_t> iyr;    // times cut towards zero to whole numbers
  std::span<float> yy;       // values
  std::span<float> sig;      // second values
  int32_t* kind;             // character code of the kind letter
  int32_t* wide;             // 1 for "w" or "b"
  int32_t* dashed;           // 1 for "d" or "b"
};

// FREADOBS with plimsek's module record. spec is the caller's text as it
// stands (cut or blank-padded to 256 characters). Returns the message: empty
// on success, else an "x" text.
//
// - The text is taken apart as READINP and GETOBS take an observation value
//   (gorvunex/obssource.h parse_obs_value), without a folder in front of
//   the file part; a value that does not read writes nothing but the
//   message.
// - A text whose first word is written as a number is a constant
//   observation: its first three numbers are time, value and second value;
//   a number not given keeps what an earlier constant left in the record
//   (the second value is reset to 0 each time). A blank text returns n = 0.
// - Otherwise the file part names an observation file, read with the missing
//   value -999 for the times 1600..2500; a file part starting with
//   "1obsonly" returns the record's constant observation again.
// - An empty file part writes nothing (n keeps its value).
// - A file that is missing or cannot be opened, or a time that is not a
//   whole number in range, writes nothing but the message.
// - A value of the file that is no finite number (a word, "NaN" or
//   "Infinity" as MONWRITE writes a value that is not finite) is passed
//   over, its line's row with it (a second value reads 0 instead): the rows
//   read, kind and flags, and the reader's message that counts them.
// - More observations than room (1000, or fewer when the spans are shorter):
//   n = the room, the rows up to it, kind and flags, and an "x" message
//   (that counts the values passed over before it too).
std::string FREADOBS(std::string_view spec, const ObsOut& out);

// A copy of the module record (for tests).
OUTVAR obs_record() noexcept;

}  // namespace plimsek
