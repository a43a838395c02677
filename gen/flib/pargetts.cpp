#include "flib/pargetts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/yearly.h"
#include "flib/console.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

std::string cut(std::string_view msg) {
  return std::string(trim_blanks(msg.substr(0, std::min(msg.size(), SERIES_MSGLEN))));
}

// A value names a file unless it is a constant by the one rule of every
// source text (flib/IOlib/colfiles.h is_constant_spec, the rule VARIN01
// reads it by) or the single "=" that VARIN01 takes as its marker.
bool names_file(std::string_view value) noexcept { return !is_constant_spec(value) && ISCHAR(value, '=') == 0; }

// Where the builds differ (flib/pargetts.h): the missing-value marker of the
// reads, and the messages: the earlier build keeps the latest message of a
// read, the later build the first one since the last reset, and the message
// of PARGETTS's last read besides.
#if FLIB_LATE
constexpr float kMissing = -998.0f;
#else
constexpr float kMissing = -99.0f;
#endif

}  // namespace

#if FLIB_LATE
void SeriesMessages::report(std::string_view msg) {
  last_ = cut(msg);
  keep(msg);
}

void SeriesMessages::keep(std::string_view msg) {
  if (kept_.empty() && !is_blank(msg)) kept_ = cut(msg);
}
#else
void SeriesMessages::report(std::string_view msg) {
  if (!is_blank(msg)) kept_ = cut(msg);
}
#endif

void PARGETTS(SeriesMessages& msgs, FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb,
              int32_t iyre, int32_t nstep, std::span<float> vec, std::optional<float> dflt) {
  msgs.start_read();
  int32_t i = 0;
  if (KEYINDEX(par, keyword, i)) {
    char* line = par.LINE[i - 1];
    if (names_file(fil_line(par, i))) {
      const std::string full = FULLPATH(field_text(par.DIR, FILLIST_LINELEN), fil_line(par, i));
      const std::string_view name = trim_blanks(full);
      if (name.size() > FILLIST_LINELEN) {
        std::string m = "xPARGETTS: Full file name of key  ";
        m += trim(keyword);
        m += "  is longer than 256 characters!";
        msgs.report(m);
        return;
      }
      put_field({line, FILLIST_LINELEN}, name);
    }
    std::string msg;
    VARIN01(fil_line(par, i), n0, iyrb, iyre, nstep, kMissing, vec, msg);
    msgs.report(msg);
    par.GOT[i - 1] = 1;
    return;
  }
  if (!dflt) return;

  std::string bad;
  const int64_t count = (int64_t{iyre} - iyrb + 1) * std::max<int64_t>(nstep, 0);
  if (iyrb < n0) bad = "iyrb < n0!";
  else if (nstep < 1) bad = "nstep < 1!";
  else if (iyre < iyrb) bad = "iyre < iyrb!";
  else if (int64_t{iyrb} - n0 + count > static_cast<int64_t>(vec.size())) bad = "Period beyond the end of the vector!";
  if (!bad.empty()) {
    std::string m = "xPARGETTS: Default of key  ";
    m += trim(keyword);
    m += "  not set: ";
    m += bad;
    msgs.report(m);
    return;
  }
  const auto first = vec.begin() + (int64_t{iyrb} - n0);
  std::fill(first, first + count, *dflt);
  msgs.report(fil_append_default(par, keyword, "PARGETTS"));
}

#if FLIB_LATE
namespace {

// Characters of one field of PARGETTM's value, as of a value text.
constexpr std::size_t kFieldLen = FILLIST_LINELEN;

}  // namespace

void PARGETTM(SeriesMessages& msgs, int32_t maxc, int32_t nc, FILLIST& par, std::string_view keyword, int32_t n0,
              int32_t iyrb, int32_t iyre, int32_t nstep, std::span<float> arr,
              std::optional<std::span<const float>> dfltv) {
  if (iyre < iyrb || nstep < 1) return;
  if (nc > maxc) fatal_stop("PARGETTM: nc > maxc!");
  if (iyrb < n0) fatal_stop("PARGETTM: iyrb < n0!");
  const int64_t count = (int64_t{iyre} - iyrb + 1) * nstep;
  const int64_t first = int64_t{iyrb} - n0;  // time offset of IYRB
  if (nc > 0) {
    const int64_t times = static_cast<int64_t>(arr.size()) / maxc;
    if (first + count > times) fatal_stop("PARGETTM: arr too small for the period!");
  }
  if (dfltv && static_cast<int64_t>(dfltv->size()) < nc) fatal_stop("PARGETTM: dfltv shorter than nc!");
  const auto m = static_cast<std::size_t>(std::max(maxc, 1));
  auto at = [&](int32_t c, int64_t t) -> float& {
    return arr[static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(first + t) * m];
  };

  int32_t i = 0;
  if (!KEYINDEX(par, keyword, i)) {
    if (!dfltv) return;
    for (int32_t c = 1; c <= nc; ++c)
      for (int64_t t = 0; t < count; ++t) at(c, t) = (*dfltv)[static_cast<std::size_t>(c - 1)];
    msgs.keep(fil_append_default(par, keyword, "PARGETTM"));
    return;
  }
  if (nc <= 0) return;

  std::vector<std::string> fields(static_cast<std::size_t>(nc));
  int32_t nf = 0;
  SPLITWRD(fil_line(par, i), fields, kFieldLen, nf, ' ', "|");
  // A "|" that ends the value opens no further series: blank fields at the
  // end are dropped (a blank field between two others is read and reported).
  while (nf > 0 && is_blank(fields[static_cast<std::size_t>(nf - 1)])) --nf;
  if (nf <= 0) return;

  const std::string_view dir = field_text(par.DIR, FILLIST_LINELEN);
  std::vector<float> work(static_cast<std::size_t>(count));
  std::string msg;
  for (int32_t k = 1; k <= nf; ++k) {
    par.GOT[i - 1] = 1;
    std::string spec = fields[static_cast<std::size_t>(k - 1)];
    if (names_file(spec)) spec = FULLPATH(dir, spec);
    // The work series starts as the column, so a read that fails leaves it.
    for (int64_t t = 0; t < count; ++t) work[static_cast<std::size_t>(t)] = at(k, t);
    VARIN01(spec, iyrb, iyrb, iyre, nstep, kMissing, work, msg);
    msgs.keep(msg);
    for (int64_t t = 0; t < count; ++t) at(k, t) = work[static_cast<std::size_t>(t)];
  }
  for (int32_t c = nf + 1; c <= nc; ++c)
    for (int64_t t = 0; t < count; ++t) at(c, t) = at(nf, t);
}

int32_t PARNEED(const FILLIST& par, std::string_view keyword, std::string_view txt, std::string& msg) {
  msg.clear();
  if (PARGOT(keyword, par) != 0) return 0;
  msg = "E ";
  msg += trim_blanks(txt);
  return 1;
}
#endif

FLIB_NS_END
