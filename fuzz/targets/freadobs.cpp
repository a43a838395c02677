// FREADOBS (plimsek export): observations from a constant or from an
// observation file. The input's first line is the source text: when it
// starts with "#", the rest of the line is the whole source text (a
// constant, or a file name that mostly does not exist); otherwise it follows
// the scratch file's name ("/w;\1 \2"). The rest of the input is the file.
// A message that counts values passed over comes with the rows read; any
// other "x" message writes nothing else.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "plimsek.h"

namespace {

constexpr int32_t kUnsetI = 4711;
constexpr float kUnsetF = -31.25f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view line = fuzz::first_line(text);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("obs.dat", text);
  std::string spec = !line.empty() && line[0] == '#' ? std::string(line.substr(1)) : file + std::string(line);
  spec = spec.substr(0, spec.find('\0'));

  fuzz::Guarded<int32_t> n(1, kUnsetI), kind(1, kUnsetI), wide(1, kUnsetI), dashed(1, kUnsetI);
  fuzz::Guarded<int32_t> iyr(1000, kUnsetI);
  fuzz::Guarded<float> yy(1000, kUnsetF), sig(1000, kUnsetF);
  fuzz::Guarded<char> msg(128, '@');
  const auto iyr0 = iyr.snapshot(), yy0 = yy.snapshot(), sig0 = sig.snapshot();

  fuzz::FdWatch fds;
  FREADOBS(spec.c_str(), n.data(), iyr.data(), yy.data(), sig.data(), kind.data(), wide.data(), dashed.data(),
           msg.data());
  fds.verify();
  n.verify("n");
  kind.verify("kind");
  wide.verify("wide");
  dashed.verify("dashed");
  iyr.verify("iyr");
  yy.verify("yy");
  sig.verify("sig");
  msg.verify("the message");
  fuzz::check(fuzz::is_message_form(msg.data(), 128), "message not NUL-ended, or a NUL before its end");
  fuzz::check(fuzz::is_blank_or_x(msg.data()), "message neither blank nor an x text");

  const bool failed = msg[0] == 'x';
  // More observations than room: "xFREADOBS: More than ..." or, where those
  // words leave the file's name no room, "xMore than ..." or the counts
  // below with ", more than 1000 rows".
  const bool overflow = std::strncmp(msg.data(), "xFREADOBS: More than", 20) == 0 ||
                        std::strncmp(msg.data(), "xMore than ", 11) == 0 ||
                        std::strstr(msg.data(), ", more than 1000 rows in  ") != nullptr;
  // Values or lines passed over (the message starts with their count), or a
  // column beyond every line: the rows read (none for the column) come back
  // with the message.
  const bool beyond = std::strncmp(msg.data(), "xColumn ", 8) == 0 &&
                      std::strstr(msg.data(), " lies beyond every line of file ") != nullptr;
  const bool passed = beyond || (failed && msg[1] >= '1' && msg[1] <= '9');
  const bool untouched = n[0] == kUnsetI && kind[0] == kUnsetI && wide[0] == kUnsetI && dashed[0] == kUnsetI &&
                         iyr.same_as(iyr0) && yy.same_as(yy0) && sig.same_as(sig0);
  if (passed) fuzz::check(!untouched, "values passed over, but no rows were written");
  if (beyond) fuzz::check(n[0] == 0, "a column beyond every line, but rows were returned");
  if (failed && !overflow && !passed) {
    fuzz::check(untouched, "an x message, but outputs were written");
    return 0;
  }
  if (untouched) return 0;  // an empty file part: nothing but the message
  const int32_t rows = n[0];
  fuzz::check(rows >= 0 && rows <= 1000, "n outside 0..1000");
  fuzz::check(!overflow || rows == 1000, "more rows than room, but n is not 1000");
  fuzz::check(kind[0] >= 0 && kind[0] <= 255, "kind is not a character code");
  const bool w = kind[0] == 'w' || kind[0] == 'b', d = kind[0] == 'd' || kind[0] == 'b';
  fuzz::check(wide[0] == (w ? 1 : 0) && dashed[0] == (d ? 1 : 0), "flags do not follow the kind letter");
  const auto r = static_cast<std::size_t>(rows);
  fuzz::check(fuzz::all_finite(yy.span().first(r)) && fuzz::all_finite(sig.span().first(r)),
              "a value is not finite");
  for (std::size_t i = r; i < 1000; ++i)
    fuzz::check(iyr[i] == kUnsetI && yy[i] == kUnsetF && sig[i] == kUnsetF, "a row after n was written");
  return 0;
}
