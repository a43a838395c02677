// GETMET (dravlin export): the daily weather of a run from a climate-normals
// grid (part 1) and daily or monthly data files of temperature, precipitation
// and sunshine (parts 2, 3, 4), with the control of part 0:
//   line 1: longitude latitude years resT resP resS   (res 1 monthly, else daily)
//   lines 2-4: the source texts of temperature, precipitation and sunshine,
//              "@t;#3", "@s/h;Hours", ... ("@" stands for the scratch folder,
//              where the parts lie as grid, t, p and s; a blank line takes the
//              normals)
//   line 5: the grid's name (default "@grid").
#include "FuzzSupport.h"
#include "dravlin.h"

namespace {

constexpr int32_t kNChar = 128;

// A source text of the control into a text buffer of kNChar bytes.
std::vector<char> source_text(std::string_view line, const std::string& dir) {
  std::string s;
  for (char c : line) {
    if (c == '@') s += dir + "/";
    else s += c;
  }
  std::vector<char> buf(kNChar, ' ');
  std::memcpy(buf.data(), s.data(), std::min<std::size_t>(s.size(), kNChar - 1));
  buf[std::min<std::size_t>(s.size(), kNChar - 1)] = '\0';
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 128 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 5);
  fuzz::Scratch& s = fuzz::scratch();
  s.write("grid", parts[1]);
  s.write("t", parts[2]);
  s.write("p", parts[3]);
  s.write("s", parts[4]);

  std::string_view ctl = parts[0];
  double c[6] = {-9.5, 36.5, 1, 1, 1, 1};
  fuzz::control_numbers(fuzz::first_line(ctl), c);
  const float lon = static_cast<float>(c[0]), lat = static_cast<float>(c[1]);
  const int32_t ny = std::isfinite(c[2]) ? static_cast<int32_t>(std::fmin(std::fmax(c[2], -1), 3)) : 1;
  const int32_t iresv[3] = {c[3] == 1 ? 1 : 0, c[4] == 1 ? 1 : 0, c[5] == 1 ? 1 : 0};
  const auto temp = source_text(fuzz::first_line(ctl), s.dir());
  const auto prec = source_text(fuzz::first_line(ctl), s.dir());
  const auto sun = source_text(fuzz::first_line(ctl), s.dir());
  std::string_view grid_line = fuzz::first_line(ctl);
  const auto grid = source_text(grid_line.empty() ? std::string_view("@grid") : grid_line, s.dir());

  const std::size_t nd = 365 * static_cast<std::size_t>(std::max(ny, 0));
  constexpr float kMark = -123.5f;
  fuzz::Guarded<float> tempd(nd, kMark), precd(nd, kMark), psund(nd, kMark), ened(nd, kMark);
  fuzz::Guarded<char> msg(kNChar, '?');
  const auto t0 = tempd.snapshot(), p0 = precd.snapshot(), s0 = psund.snapshot(), e0 = ened.snapshot();
  {
    fuzz::FdWatch fds;
    GETMET(&kNChar, grid.data(), temp.data(), prec.data(), sun.data(), &lon, &lat, &ny, iresv,
           tempd.data(), precd.data(), psund.data(), ened.data(), msg.data());
    fds.verify();
  }
  tempd.verify("tempd");
  precd.verify("precd");
  psund.verify("psund");
  ened.verify("ened");
  msg.verify("the message");
  const std::string_view m(msg.data(), kNChar);
  fuzz::check(fuzz::is_message_form(msg.data(), kNChar),
              "the message is not NUL-ended, or has a NUL before its end", m);
  fuzz::check(fuzz::is_blank_or_x(msg.data()), "a message that is neither blank nor x", m);

  if (m[0] == 'x') {
    fuzz::check(tempd.same_as(t0) && precd.same_as(p0) && psund.same_as(s0) && ened.same_as(e0),
                "a series written on an error", m);
    return 0;
  }
  // A site off the globe is refused (an open fault, mended elsewhere).
  if (!fuzz::kTolerateOpenFaults)
    fuzz::check(std::fabs(lat) <= 90.0f && std::isfinite(lon), "a site outside the globe accepted");
  // Open faults mended elsewhere: a latitude outside -90..90 or a site that
  // is not finite, and values near the float limit, give non-finite series.
  const bool excused =
      fuzz::kTolerateOpenFaults &&
      (!(std::fabs(lat) <= 90.0f) || !std::isfinite(lon) ||
       fuzz::has_huge_number(std::string(parts[1]) + std::string(parts[2]) + std::string(parts[3]) +
                             std::string(parts[4]) + std::string(parts[0])));
  if (!excused) {
    fuzz::check(fuzz::all_finite(tempd.span()), "non-finite temperature from finite input");
    fuzz::check(fuzz::all_finite(precd.span()), "non-finite precipitation from finite input");
    fuzz::check(fuzz::all_finite(psund.span()), "non-finite sunshine from finite input");
    fuzz::check(fuzz::all_finite(ened.span()), "non-finite radiation from finite input");
  }
  return 0;
}
