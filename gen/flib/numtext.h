// Number texts and axis scales: edit formats for the labels of an axis,
// whole numbers in fields, numbers written with a format, the leading zero of
// a written number, decimal exponents, the date and time stamp of plots and
// files, legend texts of classes, colour codes and nice axis ranges.
//
// Reals are 32-bit floats and the arithmetic of IEXP10 and NICERNG is single
// precision throughout; the axis labels (GETFMT, axis_tick) are decided on
// the decimals the axis ends were written as: a float's shortest decimal,
// or the 7-digit decimal of a float one float beside it (the float of
// 9 x 0.1 is 0.9 written) where the labels that gives stand for the ticks
// of the floats themselves; else the floats' own shortest decimals (1e10
// and 1.0000001e10, one float apart, are not both 1e10). nearest(v) is v rounded to a whole number with
// halves away from zero. All writing goes through the edit-descriptor writer
// (flib/editfmt.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Edit format (7 characters) for the labels XMIN + k (XMAX - XMIN) / N,
// k = 0..N, of an axis: "(i8)   " when they are whole numbers (wider, up to
// "(i11)", when one needs more than 8 characters); "(fW.D)" with the fewest
// decimals D (1..6) that show every label exactly, W as wide as the widest
// label needs; otherwise "(g12.4)", with more significant digits (up to a
// float's 7: "(g15.7)") where four would show two labels alike. Whole or D
// decimals is decided in exact decimal arithmetic on the numbers the ends
// were written as (273.15, not the binary noise of its float), and only
// where the 32-bit float of every label's value holds it (reads as it: the
// tick 250000000.75 of 1..1e9 in 4 is the float 250000000, so that axis
// gets the general form).
std::string GETFMT(float xmin, float xmax, std::int32_t n);

// The value of tick K (0..N) of that axis, XMIN + K (XMAX - XMIN) / N, as
// the float nearest to it when the ends are taken as the numbers they were
// written as (-9.487e8, whose float is -948700032): the ends and the zero of
// a symmetric axis exactly. Non-finite ends give their float arithmetic;
// N < 1 gives XMIN.
float axis_tick(float xmin, float xmax, std::int32_t n, std::int32_t k);

// The label texts of the ticks k = 0..N of that axis: N_2_C of axis_tick in
// GETFMT's format, each within half a unit of its last digit of the tick
// (XMIN + k (XMAX - XMIN) / N, the ends as written) and no two alike. Where
// the general form's digits do not give that (the float of the tick
// 99999.333 is 99999.336, which seven digits show as 99999.34; the ticks
// 1000000.333 and 1000000.667 both read 1000000.), every label of the axis
// is written from its exact tick in the general form with as many
// significant digits as the ticks need ("1000000.3", "0.10000003E+09"). An
// empty text for a tick that is no finite float.
std::vector<std::string> axis_labels(float xmin, float xmax, std::int32_t n);

// IVAL right-adjusted in NW characters with at least NMIN digits (1 when
// absent); NW asterisks when it does not fit. Empty when NW < 1.
std::string I2CFMT(std::int32_t ival, std::int32_t nw, std::optional<std::int32_t> nmin = std::nullopt);

// X written with the edit format FMT at the start of a 16-character text:
// "0" for zero, and for a value the format shows as zero ("-0.000"); else
// nearest(X) as a whole number when FMT holds a lower-case "i" (asterisks
// when that lies outside the 32-bit range), or X as a real. X counts as its
// shortest decimal, the one that reads back as it, so that no binary noise
// shows in digits beyond a float's precision: 257.4 with six decimals is
// 257.400000 (not 257.399994), the float of 9.487e8 is 948700000 (not
// 948700032).
std::string N_2_C(float x, std::string_view fmt);

// Characters needed to write IVAL (digits, and 1 for a minus sign).
std::int32_t NDIGITS(std::int32_t ival) noexcept;

// Puts the 0 before the point of a number below 1 in magnitude that STRING
// holds right-adjusted (" .50" -> "0.50", " -.50" -> "-0.50"); the last point
// when BACK, else the first.
void LEADZERO(float x, std::string& string, bool back) noexcept;

// Decimal exponent of X (0.05 -> -2, 123456 -> 5); -999 for 0 and 999 for an
// infinity.
std::int32_t IEXP10(float x) noexcept;

// Local date and time as year, month (1..12), day, hours and minutes.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// The clock DATETIME reads. Tests install their own; nullptr restores the
// system clock.
using ClockFn = LocalTime (*)();
void set_clock(ClockFn clock) noexcept;

// "07-Mar-2013 14:05" (17 characters); positions 12-17 blank when ITIME <= 0.
// Month names are English whatever the locale.
std::string DATETIME(std::int32_t itime);

// Legend text of class I of classes IFIRST..ILAST: the first IWIDTH
// characters of the written XL (blank for the first and the last class), the
// separator (" < ", " - ", " > "; IORDER = -1 swaps those of the end classes)
// and the written XR trimmed. FMT is a format of the forms GETFMT produces.
void CLASSLAB(std::int32_t i, std::int32_t ifirst, std::int32_t ilast, std::string_view fmt, std::int32_t iorder,
              float xl, float xr, std::string& txt, std::int32_t& iwidth);

// Red, green and blue (0..255 in steps of 51) from the digits of a code 0..555.
std::array<std::int32_t, 3> RGBCODE(std::int32_t icode) noexcept;

// NICERNG2: a range with nice bounds (one significant digit) enclosing
// XMIN..XMAX, anchored at zero when that is near; unchanged when
// XMIN >= XMAX.
void NICERNG2(float xmin, float xmax, float& xlo, float& xhi) noexcept;

// Where the builds differ: the earlier build also has the same routine under
// the name NICERNG; the later build (dravlin) has NICERNG2 alone.
#if !FLIB_LATE
void NICERNG(float xmin, float xmax, float& xlo, float& xhi) noexcept;
#endif

FLIB_NS_END
