#include "flib/pargettm.h"

#if FLIB_LATE

#include <algorithm>
#include <vector>

#include "flib/IOlib/yearly.h"
#include "flib/console.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/pargetts.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

constexpr float kMissing = -998.0f;
// Characters of one field of the value, as of a value text.
constexpr std::size_t kFieldLen = FILLIST_LINELEN;

// A field that holds any other character names a file.
bool names_file(std::string_view field) noexcept {
  return std::any_of(field.begin(), field.end(), [](char c) {
    return !(is_white(c) || c == '+' || c == '-' || c == '.' || c == '=' || (c >= '0' && c <= '9'));
  });
}

}  // namespace

void PARGETTM(int32_t maxc, int32_t nc, FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb,
              int32_t iyre, int32_t nstep, std::span<float> arr, std::optional<std::span<const float>> dfltv) {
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
    keep_series_message(fil_append_default(par, keyword, "PARGETTM"));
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
    keep_series_message(msg);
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

FLIB_NS_END

#endif
