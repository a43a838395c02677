// Several yearly or stepwise series from one key of a parameter list (later
// build, dravlin): the key's value lists series sources separated by
// "|", one per column of a two-dimensional array, and a required key can be
// checked for having been read.
#pragma once

#include "flib/ns.h"

#if FLIB_LATE

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records.h"

FLIB_NS_BEGIN

// PARGETTM: arr holds ARR(MAXC, N0:) column-major: element (c, t) at
// arr[(c - 1) + (t - n0) * maxc]; row c is the series of column c over
// IYRB .. NEND = IYRB - 1 + (IYRE - IYRB + 1) * NSTEP.
// Key found: its value is split at "|" into at most NC fields (blanks do not
// separate, nothing is quoted; blank fields at the end, as after a closing
// "|", are dropped); field k is read as by PARGETTS (a file name
// taken relative to the list's folder, missing value -998) into row k, and
// the rows after the last field copy its series. A read that fails leaves
// its row as it was. Each field sets GOT = 1; a value without any field
// changes nothing.
// Key absent with dfltv: row c = dfltv[c - 1] for c = 1..NC and the key is
// appended (DEF = GOT = 1). Key absent without dfltv: nothing changes.
// The first non-blank message (a read, a list that cannot take the key) is
// kept in the series message buffer (flib/pargetts.h). IYRE < IYRB or
// NSTEP < 1 does nothing at all. NC > MAXC, IYRB < N0, dfltv shorter than NC
// and a period beyond arr are misuse that ends the process.
void PARGETTM(int32_t maxc, int32_t nc, FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb,
              int32_t iyre, int32_t nstep, std::span<float> arr,
              std::optional<std::span<const float>> dfltv = std::nullopt);

// PARNEED: 1 when the key is absent or has not been read (GOT = 0); msg is
// then "E " + txt without trailing blanks. Otherwise 0 and msg empty.
int32_t PARNEED(const FILLIST& par, std::string_view keyword, std::string_view txt, std::string& msg);

FLIB_NS_END

#endif
