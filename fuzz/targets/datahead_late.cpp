// dravlin's header and parameter routines (later convention of the utility
// library): GETHEAD on a data file, YESS on a two-record parameter file
// connected to unit 1, and PARGETTM on a key whose value lists series
// sources separated by "|" (file names relative to the scratch
// folder, where the data file is "d.dat").
// Input: control lines (1: COM for GETHEAD and the key for YESS; 2: the value
// of PARGETTM's key; 3: NC and NSTEP), "%%", the data file, "%%", the
// two-record parameter file.
#define FLIB_LATE 1
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/pargetts.h"
#include "records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 3);
  std::string_view control = parts[0];
  const std::string_view com = fuzz::first_line(control);
  const std::string_view value = fuzz::first_line(control);
  double nums[2] = {2, 1};
  fuzz::control_numbers(fuzz::first_line(control), nums);
  if (!(nums[0] >= 0 && nums[0] <= 8 && nums[1] >= 1 && nums[1] <= 12)) return 0;
  const fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("d.dat", parts[1]);
  const std::string parfile = s.write("p.txt", parts[2]);
  const fuzz::FdWatch fds;

  // GETHEAD: the header is exactly the length asked for. After a message it
  // is blank, but for the one that says the header was cut: the header then
  // holds its first 100 characters (what they are is the file's).
  std::string head;
  const std::string msg = flib::GETHEAD(file, com, 100, head);
  fuzz::check(head.size() == 100, "GETHEAD header of another length");
  const bool cut = msg == "GETHEAD: Header longer than 100 characters: cut!";
  if (!msg.empty() && !cut) fuzz::check(flib::is_blank(head), "GETHEAD header not blank after a message", msg);
  fuzz::check(flib::GETUNIT() == 101, "GETHEAD left a unit connected");

  // YESS: any answer, and unit 1 stays where it was (connected).
  if (flib::open_read(1, parfile)) {
    (void)flib::YESS(com, "y");
    fuzz::check(flib::unit_connected(1), "YESS closed unit 1");
    flib::close_unit(1);
  }

  // PARGETTM: ARR(8, 2000:2001 + 3 * nstep) with a guard zone; the years
  // 2001..2003 take the positions 2001..2000 + 3 * nstep.
  const auto nc = static_cast<int32_t>(nums[0]);
  const auto nstep = static_cast<int32_t>(nums[1]);
  const int32_t maxc = 8;
  const std::size_t times = static_cast<std::size_t>(3 * nstep + 2);
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  std::memset(par->GOT, 0, sizeof par->GOT);
  std::memset(par->DEF, 0, sizeof par->DEF);
  par->N = 1;
  flib::put_field(par->KEY[0], "Series");
  flib::put_field(par->LINE[0], value);
  flib::put_field(par->DIR, s.dir() + "/");
  fuzz::Guarded<float> arr(static_cast<std::size_t>(maxc) * times, 4242.5f);
  flib::SeriesMessages msgs;
  flib::PARGETTM(msgs, maxc, nc, *par, "Series", 2000, 2001, 2003, nstep, arr.span());
  arr.verify("ARR");
  // The positions around the period and the rows beyond NC are never written.
  for (std::size_t t = 0; t < times; ++t)
    for (std::size_t c = 0; c < static_cast<std::size_t>(maxc); ++c)
      if (t < 1 || t > static_cast<std::size_t>(3 * nstep) ||
          c >= static_cast<std::size_t>(nc))
        fuzz::check(arr[c + t * static_cast<std::size_t>(maxc)] == 4242.5f, "PARGETTM wrote outside its rows");
  // Every number that reads is a float, and a source whose factor, term or
  // filling leaves the float range leaves its row as it was: ARR holds only
  // finite values (a finding only once that mend is in).
  if (!fuzz::kTolerateOpenFaults)
    fuzz::check(fuzz::all_finite(arr.span()), "PARGETTM: non-finite value from finite input");
  const std::string_view kept = msgs.message();
  fuzz::check(kept.empty() || kept[0] == 'x', "kept message neither blank nor x", kept);
  fuzz::check(flib::GETUNIT() == 101, "PARGETTM left a unit connected");
  fds.verify();
  return 0;
}
