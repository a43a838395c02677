// INVEC0 and VARIN02 (plimsek exports): yearly vectors from a constant or a
// yearly column file. The input's first line holds the control numbers
// "IB IE" (defaults 1990 2000; the period is kept within 2000 years), the
// second line the column part ("Dep", "2*\2") or, starting with "#", the
// whole source text; the rest is the file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "plimsek.h"

namespace {

constexpr float kUnset = -31.25f;

int32_t to_year(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -100000.0, 100000.0));
}

void run(void (*fn)(const int32_t*, const int32_t*, const char*, float*, char*), bool invec0, int32_t ib,
         int32_t ie, const std::string& spec, bool may_overflow) {
  const std::size_t n = ie >= ib ? static_cast<std::size_t>(ie - ib + 1) : 1;
  fuzz::Guarded<float> vec(n, kUnset);
  fuzz::Guarded<char> msg(64, '@');
  const auto vec0 = vec.snapshot();
  fuzz::FdWatch fds;
  fn(&ib, &ie, spec.c_str(), vec.data(), msg.data());
  fds.verify();
  vec.verify("vec");
  msg.verify("the message");
  fuzz::check(fuzz::is_message_form(msg.data(), 64), "message not NUL-ended, or a NUL before its end");
  if (msg[0] == 'x') {
    fuzz::check(vec.same_as(vec0), "an x message, but the vector was written");
    return;
  }
  if (invec0 && msg[0] == 'a') {
    for (float x : vec.span()) fuzz::check(x == -1998.0f, "no valid year, but not -1998 throughout");
    return;
  }
  fuzz::check(msg[0] == ' ', "message neither blank nor a known text");
  if (!may_overflow) fuzz::check(fuzz::all_finite(vec.span()), "non-finite value from finite input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  double ctl[2] = {1990, 2000};
  fuzz::control_numbers(fuzz::first_line(text), ctl);
  const std::string_view col = fuzz::first_line(text);
  int32_t ib = to_year(ctl[0]), ie = to_year(ctl[1]);
  if (ie > ib && ie - ib > 2000) ie = ib + 2000;
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("yearly.dat", text);
  std::string spec = !col.empty() && col[0] == '#' ? std::string(col.substr(1)) : file + ";" + std::string(col);
  spec = spec.substr(0, spec.find('\0'));
  // Every number that reads is a float, so a value out of the float range
  // (a factor times a value, or the filling between two far values) must
  // come back as an x message: a non-finite value in the vector is a
  // finding. Before that mend such inputs were passed over.
  const bool may_overflow =
      fuzz::kTolerateOpenFaults && (spec.find('*') != std::string::npos || fuzz::has_huge_number(text));
  run(INVEC0, true, ib, ie, spec, may_overflow);
  run(VARIN02, false, ib, ie, spec, may_overflow);
  return 0;
}
