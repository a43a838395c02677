// Data-source text of the model drivers: 'file[/t];[fac*]col[+add] [col2]'
// into an output-variable record.
#pragma once

#include <string_view>

#include "records.h"

namespace plimsek {

// Length to which a source text is taken (longer ones are cut, shorter
// ones blank-padded).
inline constexpr std::size_t SPEC_LEN = 128;

// GETSCAFICOL: TYPE = "s", or t when the file part ends in "/t"; OK = 1 when
// the file part is not empty, else 0 and nothing more changes; FILE = the
// file part, a NUL, then blanks; COL, FAC and PAR[0] (the offset) from the
// first column word (column 1, factor 1, offset 0 when there is none); COL2
// from the second word, 0 without one. A column given by name gives column 0
// (the name is not looked up). Nothing is reported, and nothing is
// allocated: the routine has no channel to say that memory ran short.
// spec: the source text (its first SPEC_LEN characters count).
void GETSCAFICOL(std::string_view spec, OUTVAR& rec) noexcept;

}  // namespace plimsek
