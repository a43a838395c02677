#include "flib/pargetts.h"

#include <algorithm>
#include <string>

#include "flib/IOlib/yearly.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

struct SeriesMessages {
  std::string kept;  // the series message buffer
#if FLIB_LATE
  std::string last;  // PARGETTS's own buffer (later build)
#endif
};

SeriesMessages& messages() noexcept {
  static SeriesMessages m;
  return m;
}

std::string cut(std::string_view msg) {
  return std::string(trim_blanks(msg.substr(0, std::min(msg.size(), SERIES_MSGLEN))));
}

// A message of one read: the earlier build keeps the latest, the later build
// the first one since the last reset.
void report(std::string_view msg) {
#if FLIB_LATE
  messages().last = cut(msg);
  keep_series_message(msg);
#else
  if (!is_blank(msg)) messages().kept = cut(msg);
#endif
}

// A value that holds any other character names a file.
bool names_file(std::string_view value) noexcept {
  return std::any_of(value.begin(), value.end(), [](char c) {
    return !(is_white(c) || c == '+' || c == '-' || c == '.' || c == '=' || (c >= '0' && c <= '9'));
  });
}

#if FLIB_LATE
constexpr float kMissing = -998.0f;
#else
constexpr float kMissing = -99.0f;
#endif

}  // namespace

void PARGETTS(FILLIST& par, std::string_view keyword, int32_t n0, int32_t iyrb, int32_t iyre, int32_t nstep,
              std::span<float> vec, std::optional<float> dflt) {
#if FLIB_LATE
  messages().last.clear();
#endif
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
        report(m);
        return;
      }
      put_field({line, FILLIST_LINELEN}, name);
    }
    std::string msg;
    VARIN01(fil_line(par, i), n0, iyrb, iyre, nstep, kMissing, vec, msg);
    report(msg);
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
    report(m);
    return;
  }
  const auto first = vec.begin() + (int64_t{iyrb} - n0);
  std::fill(first, first + count, *dflt);
  report(fil_append_default(par, keyword, "PARGETTS"));
}

std::string_view series_message() noexcept { return messages().kept; }

void reset_series_message() noexcept {
  messages().kept.clear();
#if FLIB_LATE
  messages().last.clear();
#endif
}

#if FLIB_LATE
std::string_view series_last_message() noexcept { return messages().last; }

void keep_series_message(std::string_view msg) {
  if (messages().kept.empty() && !is_blank(msg)) messages().kept = cut(msg);
}
#endif

FLIB_NS_END
