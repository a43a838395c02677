// The yearly series reader VARIN01 (earlier convention; varin01_late.cpp
// compiles it in the later one). The input's first line holds N0, IYRB, IYRE,
// NSTEP and XMISS, its second line the column part of the series text;
// after a line "%%" follows the data file. A first line "c" instead reads the
// second line as the whole series text (a constant, "=", or anything).
#include "FuzzSupport.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 2);
  std::string_view control = parts[0];
  const std::string_view head = fuzz::first_line(control);
  const std::string_view column = fuzz::first_line(control);
  const fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("y.dat", parts[1]);

  double nums[5] = {1990, 1990, 1995, 1, -99};
  const bool whole = head == "c";
  if (!whole) fuzz::control_numbers(head, nums);
  for (double& x : nums)
    if (!std::isfinite(x) || std::fabs(x) > 2e9) return 0;
  const auto n0 = static_cast<int32_t>(nums[0]), iyrb = static_cast<int32_t>(nums[1]);
  const auto iyre = static_cast<int32_t>(nums[2]), nstep = static_cast<int32_t>(nums[3]);
  const auto xmiss = static_cast<float>(nums[4]);
  // Room for the period when it is small; otherwise a little, so that the
  // period runs past the end.
  const int64_t want = (int64_t{iyre} - iyrb + 1) * nstep + (int64_t{iyrb} - n0);
  const std::size_t room = want > 0 && want <= 20000 ? static_cast<std::size_t>(want) : 16;
  const std::string spec = whole ? std::string(column) : file + ";" + std::string(column);

  constexpr float kMark = 4242.5f;
  fuzz::Guarded<float> vec(room, kMark);
  const auto before = vec.snapshot();
  const fuzz::FdWatch fds;
  std::string msg;
  flib::VARIN01(spec, n0, iyrb, iyre, nstep, xmiss, vec.span(), msg);
  vec.verify("VEC");
  fds.verify();
  fuzz::check(flib::GETUNIT() == 101, "a unit was left connected");
  fuzz::check(msg.empty() || msg[0] == 'x', "message neither blank nor x", msg);
  const bool vecintp = msg.find("Error in vecintp") != std::string::npos;
  if (!msg.empty() && !vecintp) fuzz::check(vec.same_as(before), "VEC changed on a message", msg);
  // Every number that reads is a float: factor, term and filling must keep
  // the series within the float range (else an x message, VEC as it was),
  // so VEC holds only finite values after every call. Before that mend
  // successful reads of inputs with huge numbers were passed over.
  const bool huge = fuzz::has_huge_number(parts[1]) || fuzz::has_huge_number(column);
  if (!fuzz::kTolerateOpenFaults || (msg.empty() && !huge)) {
    for (float x : vec.span())
      fuzz::check(std::isfinite(x), "non-finite value from finite input", msg);
  }
  return 0;
}
