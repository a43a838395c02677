// The auxiliary file routines on a user's files (earlier convention;
// auxfiles_late.cpp compiles them in the later one). The input's first line
// is the record format ("*", "i-j-val" or an edit format), its second line
// NCOL, NROW, LDIM and ANGLE; after a line "%%" follows the grid file, after
// another the mask file.
#include "FuzzSupport.h"
#include "flib/lineends.h"
#include "flib/IOlib/auxfiles.h"
#include "flib/IOlib/units.h"
#include "flib/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 3);
  std::string_view control = parts[0];
  const std::string fmt(fuzz::first_line(control));
  double nums[4] = {3, 2, 4, 0};
  fuzz::control_numbers(fuzz::first_line(control), nums);
  for (double& x : nums)
    if (!std::isfinite(x) || std::fabs(x) > 1e6) return 0;
  const auto ncol = static_cast<int32_t>(nums[0]), nrow = static_cast<int32_t>(nums[1]);
  const auto ldim = static_cast<int32_t>(nums[2]);
  const auto angle = static_cast<float>(nums[3]);
  if (ncol > 200 || nrow > 200 || ldim > 200) return 0;
  const fuzz::Scratch& s = fuzz::scratch();
  const std::string grid = s.write("g.dat", parts[1]);
  const std::string mask = s.write("m.dat", parts[2]);
  const fuzz::FdWatch fds;

  int32_t i0 = 0, j0 = 0, nc = 0, nr = 0;
  double vmin = 0, vmax = 0;
  const std::string m1 = flib::FILECHAR(grid, fmt, i0, j0, nc, nr, vmin, vmax);
  fuzz::check(m1.empty() || m1[0] == 'x', "FILECHAR: message neither blank nor x", m1);
  fuzz::check(!std::isnan(vmin) && !std::isnan(vmax), "FILECHAR: NaN range");

  const std::size_t cells = ldim > 0 ? static_cast<std::size_t>(ldim) * static_cast<std::size_t>(ldim) : 4;
  fuzz::Guarded<float> f(cells, 0.0f);
  fuzz::Guarded<int32_t> out(cells, 5);
  int32_t nx = 0, ny = 0;
  float dx = 0, dy = 0;
#if FLIB_LATE
  const std::string m2 = flib::GETMAT2(grid, mask, fmt, ncol, nrow, ldim, i0, j0, angle, 1.5f, nx, ny, dx, dy,
                                       f.span(), out.span());
#else
  const std::string m2 = flib::GETMAT2(grid, mask, fmt, angle, ncol, nrow, 1.5f, ldim, f.span(), out.span(), nx,
                                       ny, dx, dy);
#endif
  f.verify("F");
  out.verify("OUTSIDE");
  fuzz::check(m2.empty() || m2[0] == 'x', "GETMAT2: message neither blank nor x", m2);
  for (int32_t v : out.span()) fuzz::check(v == 0 || v == -1 || v == 5, "GETMAT2: OUTSIDE neither logical nor untouched");

  std::string line;
  flib::GET1LINE(2, grid, "!", line);
  flib::NONEMPFI(grid);
  std::string msg;
  flib::REMCOM2(grid, s.path("r2.txt"), "!", msg);
  // A grid saved as UTF-16 or UTF-32 is refused by its encoding and name (a
  // long path by its end); every other file is copied.
  const flib::TextEncoding enc = flib::text_encoding(parts[1]);
  const bool utf16 = enc != flib::TextEncoding::bytes;
  const auto refused = [&](const std::string& m, const std::string& routine) {
    return m.starts_with("x" + routine + ": File " + std::string(flib::encoding_refusal(enc)).substr(0, 9)) &&
           m.ends_with("/g.dat");
  };
  fuzz::check(utf16 ? refused(msg, "REMCOM2") : msg.empty(), "REMCOM2: the copy failed", msg);
  const std::string copied = flib::REMCOM(grid, s.path("r1.txt"), "!");
  fuzz::check(utf16 ? refused(copied, "REMCOM") : copied.empty(), "REMCOM: the copy failed", copied);
  flib::DELFILE(s.path("r1.txt"));
  flib::DELFILE(s.path("r2.txt"));
  fuzz::check(flib::GETUNIT() == 101, "a unit was left connected");
  fds.verify();
  flib::reset_pauses();
  return 0;
}
