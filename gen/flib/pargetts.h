// Yearly or stepwise series from a parameter list: the key's value is a
// constant or 'file;column' (a file name relative to the keyword file's
// folder), read by VARIN01 into NSTEP values per year for IYRB..IYRE.
//
// PARGETTS reports nothing to its caller: the series reader's messages go
// into the series message buffer of the library build (128 characters),
// which the readers of a model's input file blank before they read and look
// at afterwards.
//  - Earlier build (gorvunex, plimsek): one buffer; every failing read
//    writes its message there, so it holds the last one. Nothing in
//    PARGETTS blanks it.
//  - Later build (dravlin): each read's message goes into a buffer of its
//    own (blanked before the read), and the first non-blank message is kept
//    in the series message buffer until it is reset; PARGETTM keeps its
//    messages there too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "records.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// Length of the series message buffer.
inline constexpr std::size_t SERIES_MSGLEN = 128;

// PARGETTS: vec holds positions n0 .. n0 + vec.size() - 1; the series takes
// IYRB .. IYRB + (IYRE - IYRB + 1) * NSTEP - 1.
// Key found: a value that holds anything but " +-0123456789.=" (TAB and NUL
// taken as blanks) names a file and is first rewritten in the record as its
// full path (FULLPATH with the list's DIR); a full path longer than 256
// characters is refused (value and series left as they were, an "x" message
// naming the key). Then VARIN01 reads the series with the missing-value
// marker -99 (later build: -998) and GOT = 1.
// Key missing with a default: every position of the series = dflt, and the
// key is appended (DEF = GOT = 1); IYRB < N0, NSTEP < 1, IYRE < IYRB or a
// series beyond the vector write nothing and give a message, and so does a
// list that cannot take the entry (the series is filled all the same).
// Key missing without a default: nothing changes.
void PARGETTS(FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb, int32_t iyre, int32_t nstep,
              std::span<float> vec, std::optional<float> dflt = std::nullopt);

// The series message buffer without its trailing blanks (empty = blank).
std::string_view series_message() noexcept;
// Blanks the series message buffer (and, in the later build, PARGETTS's own
// buffer).
void reset_series_message() noexcept;

#if FLIB_LATE
// The message of the last series read of PARGETTS (blank when it worked).
std::string_view series_last_message() noexcept;
// Keeps msg (cut to 128 characters) in the series message buffer when that is
// blank and msg is not.
void keep_series_message(std::string_view msg);
#endif

FLIB_NS_END
