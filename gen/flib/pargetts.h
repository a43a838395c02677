// Yearly or stepwise series from a parameter list: the key's value is a
// constant or 'file;column' (a file name relative to the keyword file's
// folder), read by VARIN01 into NSTEP values per year for IYRB..IYRE. The
// later build (dravlin) also reads several series from one key (PARGETTM)
// and checks that a required key was read (PARNEED).
//
// PARGETTS gives its caller no message of its own: the series reader's
// messages go into a series message buffer (128 characters) that the caller
// hands it, which the readers of a model's input file hold for their call:
// blank before they read, looked at afterwards. Nothing is kept between
// calls, and nothing per thread.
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
#include <string>
#include <string_view>

#include "records.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// Length of the series message buffer.
inline constexpr std::size_t SERIES_MSGLEN = 128;

// The series message buffer of one reading, with PARGETTS's own buffer in
// the later build.
class SeriesMessages {
 public:
  // The series message buffer without its trailing blanks (empty = blank).
  std::string_view message() const noexcept { return kept_; }
  // Blanks the series message buffer (and, in the later build, PARGETTS's
  // own buffer).
  void reset() noexcept {
    kept_.clear();
    last_.clear();
  }
  // A series read begins: PARGETTS's own buffer is blanked.
  void start_read() noexcept { last_.clear(); }
  // What a series read said (blank when it worked), as the build keeps it.
  void report(std::string_view msg);
#if FLIB_LATE
  // The message of the last series read of PARGETTS (blank when it worked).
  std::string_view last() const noexcept { return last_; }
  // Keeps msg (cut to 128 characters) in the series message buffer when
  // that is blank and msg is not.
  void keep(std::string_view msg);
#endif

 private:
  std::string kept_;  // the series message buffer
  std::string last_;  // PARGETTS's own buffer (later build; empty in the earlier)
};

// PARGETTS: vec holds positions n0 .. n0 + vec.size() - 1; the series takes
// IYRB .. IYRB + (IYRE - IYRB + 1) * NSTEP - 1.
// Key found: a value that is no constant by the one rule of every source
// text (flib/IOlib/colfiles.h is_constant_spec: its first word written as a
// number, "12.5", "1.5e3", "2.5D1") and not the single "=" names a file and
// is first rewritten in the record as its full path (FULLPATH with the
// list's DIR); a full path longer than 256 characters is refused (value and
// series left as they were, an "x" message naming the key). Then VARIN01
// reads the series with the missing-value marker -99 (later build: -998)
// and GOT = 1.
// Key missing with a default: every position of the series = dflt, and the
// key is appended (DEF = GOT = 1); IYRB < N0, NSTEP < 1, IYRE < IYRB or a
// series beyond the vector write nothing and give a message, and so does a
// list that cannot take the entry (the series is filled all the same).
// Key missing without a default: nothing changes. Messages go to msgs.
void PARGETTS(SeriesMessages& msgs, FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb,
              int32_t iyre, int32_t nstep, std::span<float> vec, std::optional<float> dflt = std::nullopt);

// Where the builds differ: PARGETTS's missing-value marker (-99, later build
// -998) and its messages, as told above, with the same argument list; the
// later build (dravlin) also holds the message helpers below, PARGETTM and
// PARNEED, which the earlier build lacks.
#if FLIB_LATE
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
// kept in msgs's series message buffer (above). IYRE < IYRB or
// NSTEP < 1 does nothing at all. NC > MAXC, IYRB < N0, dfltv shorter than NC
// and a period beyond arr are misuse that ends the process.
void PARGETTM(SeriesMessages& msgs, int32_t maxc, int32_t nc, FILLIST& par, std::string_view keyword, int32_t n0,
              int32_t iyrb, int32_t iyre, int32_t nstep, std::span<float> arr,
              std::optional<std::span<const float>> dfltv = std::nullopt);

// PARNEED: 1 when the key is absent or has not been read (GOT = 0); msg is
// then "E " + txt without trailing blanks. Otherwise 0 and msg empty.
int32_t PARNEED(const FILLIST& par, std::string_view keyword, std::string_view txt, std::string& msg);
#endif

FLIB_NS_END
