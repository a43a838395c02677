// SWHCAP (dravlin export): the soil-class table file (part 1) read, and a
// class looked up with the control of part 0: "code class clay silt oc" (the
// code is the first two characters of the line). The table stays in the
// library, so a second call without reading looks up the same class again.
#include "FuzzSupport.h"
#include "dravlin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  std::string_view ctl = parts[0];
  const std::string_view line = fuzz::first_line(ctl);
  char code[2] = {line.size() > 0 ? line[0] : ' ', line.size() > 1 ? line[1] : ' '};
  double c[4] = {1, 20, 40, 1};
  fuzz::control_numbers(line.substr(std::min<std::size_t>(2, line.size())), c);
  const int32_t cls = std::isfinite(c[0]) ? static_cast<int32_t>(std::fmin(std::fmax(c[0], -5), 10)) : 1;
  const float clay = static_cast<float>(std::fmin(std::fmax(c[1], 0), 100));
  const float silt = static_cast<float>(std::fmin(std::fmax(c[2], 0), 100));
  const float oc = static_cast<float>(std::fmin(std::fmax(c[3], 0), 100));

  const std::string file = fuzz::scratch().write("classes.dat", parts[1]);
  std::vector<char> name(128, ' ');
  std::memcpy(name.data(), file.data(), std::min<std::size_t>(file.size(), 127));
  name[std::min<std::size_t>(file.size(), 127)] = '\0';

  int32_t first = 99;
  float kept[3] = {};
  for (int pass = 0; pass < 2; ++pass) {
    constexpr float kMark = -7.25f;
    fuzz::Guarded<float> sat(1, kMark), fc(1, kMark), wp(1, kMark);
    fuzz::Guarded<int32_t> flag(1, pass == 0 ? 1 : 0), ierr(1, 99);
    {
      fuzz::FdWatch fds;
      SWHCAP(flag.data(), name.data(), code, &cls, &clay, &silt, &oc, sat.data(), fc.data(), wp.data(),
             ierr.data());
      fds.verify();
    }
    for (auto* g : {&sat, &fc, &wp}) g->verify("a water content");
    flag.verify("readflag");
    ierr.verify("ierr");
    const int32_t e = ierr[0];
    fuzz::check(e >= SWHCAP_NO_MEMORY && e <= 1, "ierr outside -6..1");
    // -1, -2, -4, -5 and -6 (memory ran short): the table was not read.
    const auto failed_read = [](int32_t v) { return v == -1 || v == -2 || v == -4 || v == -5 || v == SWHCAP_NO_MEMORY; };
    if (pass == 0) {
      // The flag is cleared after a complete read only.
      fuzz::check((flag[0] == 0) == !failed_read(e), "readflag not cleared exactly after a complete read");
      first = e;
    } else if (failed_read(first)) {
      fuzz::check(e == 1, "a failed read left a table behind");
    } else {
      fuzz::check(e == first, "the kept table gives another answer");
    }
    if (e != 0) {
      fuzz::check(sat[0] == kMark && fc[0] == kMark && wp[0] == kMark, "outputs written with ierr != 0");
      continue;
    }
    if (!fuzz::has_huge_number(parts[1]))
      fuzz::check(std::isfinite(sat[0]) && std::isfinite(fc[0]) && std::isfinite(wp[0]),
                  "a non-finite water content");
    if (pass == 0) {
      kept[0] = sat[0], kept[1] = fc[0], kept[2] = wp[0];
    } else {
      const float again[3] = {sat[0], fc[0], wp[0]};
      fuzz::check(std::memcmp(kept, again, sizeof kept) == 0, "the kept table gives other water contents");
    }
  }
  return 0;
}
