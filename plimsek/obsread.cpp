#include "obsread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "flib/text.h"
#include "records.h"
#include "gorvunex/obsfile.h"
#include "gorvunex/obssource.h"

namespace plimsek {

namespace {

constexpr float kMissing = BRISKO_MISSING_VALUE;
constexpr int32_t kFirstTime = 1600;
constexpr int32_t kLastTime = 2500;
constexpr std::string_view kConstName = "1obsonly";

// The record that FREADOBS fills and hands to the file reader; what a call
// does not write keeps what an earlier call left. Its lock is held while a
// call writes the record and takes its copy; the file is read from the copy.
struct Kept {
  flib::KeptMutex lock;
  OUTVAR rec = [] {
    OUTVAR r{};
    std::memset(r.FILE, ' ', sizeof r.FILE);
    std::memset(r.FMT, ' ', sizeof r.FMT);
    r.TYPE = ' ';
    return r;
  }();
};

// Made when the library is loaded: no call finds it half made (a fork()
// during a process's first call included).
Kept kept_record;

Kept& kept() { return kept_record; }

// A time that converts to a 32-bit whole number by dropping its fraction.
bool time_in_range(float t) noexcept {
  return std::isfinite(t) && std::trunc(t) >= -2147483648.0f && std::trunc(t) < 2147483648.0f;
}

std::string trimmed(std::string_view s) { return std::string(flib::trim_blanks(s)); }

}  // namespace

OUTVAR obs_record() noexcept {
  const std::lock_guard<flib::KeptMutex> hold(kept().lock);
  return kept().rec;
}

std::string FREADOBS(std::string_view spec_in, const ObsOut& out) {
  const std::string spec = flib::padded(spec_in, OBSSPEC_LEN);
  std::unique_lock<flib::KeptMutex> hold(kept().lock);
  OUTVAR& rec = kept().rec;
  char kind = 'x';

  // The one rule of the observation sources (READINP's and GETOBS's too);
  // the file part is taken as it stands, no folder put in front.
  const gorvunex::ObsParse parsed = gorvunex::parse_obs_value(spec, {});
  switch (parsed.problem) {
    case gorvunex::ObsProblem::none: break;
    case gorvunex::ObsProblem::number: return "xFREADOBS: Cannot read the observation  " + trimmed(spec) + "  !";
    case gorvunex::ObsProblem::column: return "xFREADOBS: Column  " + parsed.word + "  does not read!";
    case gorvunex::ObsProblem::term:
      return "xFREADOBS: Column  " + parsed.word + "  adds a term: observations take none!";
    case gorvunex::ObsProblem::path: return "xFREADOBS: File name longer than 256 characters!";
  }
  if (!parsed.value || parsed.value->constant) {
    // Up to three numbers: time, value, second value; a blank text has none.
    const int32_t k = parsed.value ? parsed.value->nvals : 0;
    flib::put_field(rec.FILE, kConstName);
    rec.OK = 1;
    rec.COL = 1;
    rec.COL2 = 2;
    rec.PAR[2] = 0.0f;
    rec.FAC = 1.0f;
    if (k > 0) std::copy_n(parsed.value->vals.begin(), k, rec.PAR);
    if (k == 0) {
      // A blank text: no observation.
      *out.n = 0;
      *out.kind = kind;
      *out.wide = 0;
      *out.dashed = 0;
      return {};
    }
  } else {
    const gorvunex::ObsValue& v = *parsed.value;
    kind = v.kind;
    rec.OK = v.has_file ? 1 : 0;
    if (!v.has_file) return {};
    flib::put_field(rec.FILE, v.path_text());
    rec.FAC = v.fac;
    rec.COL = v.col;
    rec.COL2 = v.col2;
  }

  // The record as this call left it; the rest of the call reads the copy.
  const OUTVAR now = rec;
  hold.unlock();

  // Room: 1000 rows, or less when the caller's arrays are shorter.
  const std::size_t room = std::min({static_cast<std::size_t>(MAXOBS), out.iyr.size(), out.yy.size(), out.sig.size()});
  // The call's work table: one row more than a call returns, so that a file
  // holding more is told apart from one that fits (12 kB, written before it
  // is read).
  std::array<OBSPOINT, MAXOBS + 1> rows;
  std::size_t n = 0;
  std::string msg;
  gorvunex::ObsPassed passed;
  if (std::string_view(now.FILE, kConstName.size()) == kConstName) {
    rows[0] = OBSPOINT{now.PAR[0], now.PAR[1], now.PAR[2]};
    n = 1;
  } else {
    // The reader writes nread when it read the file; its message then
    // counts the values it passed over, and the rows read are returned.
    int32_t nread = -1;
    msg = gorvunex::read_obs(now, kMissing, kFirstTime, kLastTime, std::span<OBSPOINT>(rows.data(), room + 1), nread,
                             &passed);
    if (nread < 0) return msg;
    n = static_cast<std::size_t>(nread);
  }
  if (n > room) {
    const std::string r = std::to_string(room);
    msg = flib::file_message_or_brief(
        {"xFREADOBS: More than " + r + " observations" +
             (passed.any() ? " and " + gorvunex::passed_over_text(passed) : std::string()) + "; the first " + r +
             " returned from  ",
         {}},
        // In fewer words, as PREPOBS says it of the same file.
        {passed.any() ? "x" + gorvunex::passed_over_text(passed, true) + ", more than " + r + " rows in  "
                      : "xMore than " + r + " observations in  ",
         {}},
        trimmed(flib::field_text(now.FILE, OUTVAR_FILELEN)));
    n = room;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!time_in_range(rows[i].T)) return "xFREADOBS: Time of observation " + std::to_string(i + 1) + " out of range!";

  for (std::size_t i = 0; i < n; ++i) {
    out.iyr[i] = static_cast<int32_t>(rows[i].T);
    out.yy[i] = rows[i].V;
    out.sig[i] = rows[i].V2;
  }
  *out.n = static_cast<int32_t>(n);
  *out.wide = (kind == 'w' || kind == 'b') ? 1 : 0;
  *out.dashed = (kind == 'd' || kind == 'b') ? 1 : 0;
  *out.kind = static_cast<unsigned char>(kind);
  return msg;
}

}  // namespace plimsek
