// Yearly input vectors of the model drivers: one value per year, the
// vector's first element being the first year, from a constant or from one
// column of a yearly column file (data lines 'year value value ...', "!"
// comment lines, blank lines skipped; columns counted after the year). A
// value of -999 or below is a gap; gaps are filled linearly between the
// nearest valid years, with the first or last valid value at the ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plimsek {

// Length to which the source text of the yearly readers is taken.
inline constexpr std::size_t YEARSPEC_LEN = 128;

// INVEC0: vec holds the years ib..ie (at least ie - ib + 1 elements). spec:
// a number, or 'file;[fac*]\col' (a column name reads column 1; an additive
// term is accepted and not applied). Only the years ib..ie of the file
// count. Returns an empty text on success, else the message; vec is not
// touched on a failure, except when the file has no valid value in
// ib..ie: then every element is -1998 and the message is
// "all values in vec(nbeg:nend) are <= vlim".
std::string INVEC0(int32_t ib, int32_t ie, std::string_view spec, std::span<float> vec);

// VARIN02: vec holds the years iyrb..iyre. spec: a number, the file part "="
// (the first year becomes -999999, nothing else is written), or
// 'file;[fac*]col' with the column given by "\" and its number or by its
// name in the file's header; an additive term is accepted and not applied.
// Valid years of the file outside the period count as interpolation
// neighbours. Returns an empty text or an "xVARIN02" message; vec is not
// touched on a failure.
std::string VARIN02(int32_t iyrb, int32_t iyre, std::string_view spec, std::span<float> vec);

}  // namespace plimsek
