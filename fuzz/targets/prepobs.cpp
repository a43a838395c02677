// PREPOBS (gorvunex export): an observation file read into rows (time,
// value, second value). The input's first line holds the control numbers
// "COL COL2 XMISS FIRST LAST" (defaults 1 2 -999 1600 2500); the rest is the
// file.
#include <algorithm>
#include <climits>

#include "FuzzSupport.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "gorvunex.h"

namespace {

// NaN fails v == v and becomes 0; any other value is clamped to the int32 range before the cast,
// so 1e12 gives INT32_MAX instead of undefined behaviour.
int32_t to_int(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Used when the control line gives fewer numbers, in the order COL COL2 XMISS FIRST LAST.
  double ctl[5] = {1, 2, -999, 1600, 2500};
  fuzz::control_numbers(fuzz::first_line(text), ctl);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("obs.dat", text);

  OUTVAR rec;
  // The '#' fill shows any field left unset; FILE is then blank-padded and the path is cut at the
  // field's width.
  std::memset(&rec, '#', sizeof rec);
  std::memset(rec.FILE, ' ', sizeof rec.FILE);
  std::memcpy(rec.FILE, file.data(), std::min(file.size(), sizeof rec.FILE));
  rec.COL = to_int(ctl[0]);
  rec.COL2 = to_int(ctl[1]);
  const float xmiss = static_cast<float>(ctl[2]);
  const int32_t first = to_int(ctl[3]), last = to_int(ctl[4]);

  constexpr float kFill = -31.25f;
  // Three floats per row for PREPOBS_MAXOBS rows, and an n of 4711, so that slots and a count left
  // unwritten can be recognised afterwards.
  fuzz::Guarded<float> obs(3 * PREPOBS_MAXOBS, kFill);
  fuzz::Guarded<char> msg(BRISKO_TEXTLEN, '@');
  fuzz::Guarded<int32_t> n(1, 4711);

  fuzz::FdWatch fds;
  PREPOBS(&rec, &xmiss, &first, &last, n.data(), obs.data(), msg.data());
  fds.verify();
  obs.verify("obs");
  msg.verify("the message");
  n.verify("n");

  fuzz::check(fuzz::is_message_form(msg.data(), BRISKO_TEXTLEN), "message not NUL-ended, or a NUL before its end");
  fuzz::check(fuzz::is_blank_or_x(msg.data()), "message neither blank nor an x text");
  const int32_t rows = n[0];
  // A file saved as UTF-16 or UTF-32 is refused by its encoding and name (a
  // long path by its end), n and the rows untouched.
  if (const flib::TextEncoding enc = flib::text_encoding(text); enc != flib::TextEncoding::bytes) {
    // The message is trimmed of blanks before the checks, since a path longer than its field may
    // leave only its end, "/obs.dat".
    const std::string_view m = flib::trim_blanks(std::string_view(msg.data()));
    fuzz::check(m.starts_with("xFile " + std::string(flib::encoding_refusal(enc)) + ":  ") && m.ends_with("/obs.dat"),
                "a file in UTF-16 or UTF-32 is not refused by name", m);
    fuzz::check(rows == 4711, "n written for a file in UTF-16 or UTF-32");
    for (std::size_t i = 0; i < obs.size(); ++i) fuzz::check(obs[i] == kFill, "a row written for a file in UTF-16 or UTF-32");
    return 0;
  }
  fuzz::check(rows >= 0 && rows <= PREPOBS_MAXOBS, "n outside 0..1000 for a file that exists");
  // The window is compared in float, as the rows hold float times: FIRST 1600 gives 1600.0f.
  const float tfirst = static_cast<float>(first), tlast = static_cast<float>(last);
  for (int32_t k = 0; k < rows; ++k) {
    const float t = obs[3 * static_cast<std::size_t>(k)];
    const float v = obs[3 * static_cast<std::size_t>(k) + 1];
    const float v2 = obs[3 * static_cast<std::size_t>(k) + 2];
    fuzz::check(std::isfinite(t) && std::isfinite(v) && std::isfinite(v2), "a row is not finite");
    fuzz::check(t >= tfirst && t <= tlast, "a row's time lies outside the window");
    // Exact equality: a row whose value is XMISS should have been dropped.
    fuzz::check(v != xmiss, "a row holds the missing value");
  }
  // Slots from 3*n on must still hold kFill: with n = 2, every slot from index 6 on.
  for (std::size_t i = 3 * static_cast<std::size_t>(rows); i < obs.size(); ++i)
    fuzz::check(obs[i] == kFill, "a row after n was written");
  return 0;
}
