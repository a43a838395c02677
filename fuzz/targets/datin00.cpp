// The engine's column-file reader DATIN00: a data file (part 1) read with
// the control of part 0: a line "n0 nbeg nend size" and a line with the
// column reference ("#3", "\2", "Temp", "0.1*#2+5", ...).
#define FLIB_LATE 1
#include "FuzzSupport.h"
#include "datin00.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  std::string_view ctl = parts[0];
  double nums[4] = {1, 1, 12, 12};
  fuzz::control_numbers(fuzz::first_line(ctl), nums);
  const std::string_view colref = fuzz::first_line(ctl);
  auto whole = [](double x, double lo, double hi) {
    return static_cast<int32_t>(std::isfinite(x) ? std::fmin(std::fmax(x, lo), hi) : lo);
  };
  const int32_t n0 = whole(nums[0], -100000, 100000);
  const int32_t nbeg = whole(nums[1], -100000, 100000);
  const int32_t nend = whole(nums[2], -100000, 100000);
  const std::size_t vsize = static_cast<std::size_t>(whole(nums[3], 0, 4000));

  const std::string file = fuzz::scratch().write("column.dat", parts[1]);
  const std::string spec = file + ";" + std::string(colref);

  constexpr float kMark = 31.25f;
  fuzz::Guarded<float> vec(vsize, kMark);
  const auto before = vec.snapshot();
  std::string msg;
  {
    fuzz::FdWatch fds;
    dravlin::DATIN00(spec, n0, nbeg, nend, vec.span(), msg);
    fds.verify();
  }
  vec.verify("the series");
  fuzz::check(msg.empty() || msg[0] == 'x', "a message that is not an x message", msg);

  // Positions outside nbeg..nend are never written.
  for (std::size_t k = 0; k < vsize; ++k) {
    const int64_t pos = int64_t{n0} + static_cast<int64_t>(k);
    if (pos < nbeg || pos > nend) fuzz::check(vec[k] == kMark, "a position outside nbeg..nend written");
  }
  if (!msg.empty()) {
    // The values read stand after these; every other failure leaves the series.
    const bool partial = msg.find("Not enough data") != std::string::npos ||
                         msg.find("No number in column") != std::string::npos ||
                         msg.find("Error in vecintp") != std::string::npos;
    if (!partial) fuzz::check(vec.same_as(before), "the series changed on an error", msg);
    return 0;
  }
  const bool excused = fuzz::kTolerateOpenFaults && fuzz::has_huge_number(spec + std::string(parts[1]));
  if (!excused)
    for (std::size_t k = 0; k < vsize; ++k)
      fuzz::check(std::isfinite(vec[k]), "a non-finite value read from finite input");
  return 0;
}
