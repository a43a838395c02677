// The edit-format writer: a format text (the first line) parsed, and values
// (the bytes after it, 8 at a time, as reals and as whole numbers) written
// with each of its descriptors and through the record writer. A number field
// is exactly w characters; when it holds no asterisks, it reads back (with
// the library's number reader) as the value within the rounding of its
// descriptor.
#include <cmath>
#include <limits>

#include "FuzzSupport.h"
#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/numread.h"

namespace {

bool field_chars_ok(std::string_view f) {
  for (char c : f)
    if (std::string_view(" +-.0123456789E*NaInfity").find(c) == std::string_view::npos) return false;
  return true;
}

double ulp(double v) {
  const double a = std::fabs(v);
  return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

// The written field read back must lie within the rounding of the descriptor.
void check_round_trip(const flib::EditDesc& d, std::string_view field, double v) {
  if (!std::isfinite(v) || field.find('*') != std::string_view::npos) return;
  double back = 0.0;
  if (!flib::read_number(field, back)) {
    if (d.kind == 'I' && d.d == 0 && flib::trim(field).empty()) return;  // I w.0 writes zero as blanks
    if (std::fabs(v) > 1e307) return;  // rounded up beyond the largest double ("0.2+309")
    fuzz::fail("a written number field does not read back", field);
  }
  double tol = 0.0;
  switch (d.kind) {
    case 'I': tol = 0.5; break;
    case 'F': tol = 0.5 * std::pow(10.0, -d.d); break;
    default: tol = 0.5 * std::pow(10.0, 1 - d.d) * std::fabs(v); break;  // E, G: d significant digits
  }
  tol = tol * (1 + 1e-9) + 4 * ulp(v) + 4 * ulp(back);
  if (!(std::fabs(back - v) <= tol)) fuzz::fail("a written number field is not the value", field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view text = fuzz::first_line(rest);

  // Values: 8 bytes each as a real (any bit pattern), then the same bytes as
  // a whole number; with none, a few ordinary ones.
  std::vector<double> reals;
  std::vector<int64_t> ints;
  for (std::size_t k = 0; k + 8 <= rest.size() && reals.size() < 32; k += 8) {
    double x;
    int64_t n;
    std::memcpy(&x, rest.data() + k, 8);
    std::memcpy(&n, rest.data() + k, 8);
    reals.push_back(x);
    ints.push_back(n);
  }
  if (reals.empty()) {
    reals = {0.0, -0.0, 1.5, -2.5, 0.125, 123456.789, -1e-5, 9.995, 1e100, -1e-300};
    ints = {0, -1, 42, 1000000, -2147483648LL, 9223372036854775807LL};
  }

  const auto fmt = flib::EditFormat::parse(text);
  if (!fmt) return 0;
  const auto items = fmt->items();
  for (std::size_t k = 0; k < items.size() && k < 16; ++k) {
    const flib::EditDesc& d = items[k];
    fuzz::check(d.w >= 0 && d.w <= 1000000, "descriptor width out of range");
    if (!d.is_data()) continue;
    fuzz::check(d.w <= flib::EDIT_MAX_WIDTH, "data descriptor wider than the limit");
    for (double v : reals) {
      fuzz::Guarded<char> out(static_cast<std::size_t>(d.w), '\x01');
      flib::put_value(out.data(), d, v);
      out.verify("a number field (real)");
      const std::string_view f(out.data(), out.size());
      fuzz::check(f.find('\x01') == std::string_view::npos, "a number field not filled", f);
      fuzz::check(field_chars_ok(f), "a number field with a stray character", f);
      if (d.kind != 'L' && d.kind != 'A') check_round_trip(d, f, v);
    }
    for (int64_t v : ints) {
      fuzz::Guarded<char> out(static_cast<std::size_t>(d.w), '\x01');
      flib::put_value(out.data(), d, v);
      out.verify("a number field (whole)");
      const std::string_view f(out.data(), out.size());
      fuzz::check(f.find('\x01') == std::string_view::npos, "a number field not filled", f);
      fuzz::check(field_chars_ok(f), "a number field with a stray character", f);
      if (d.kind != 'L' && d.kind != 'A' && std::fabs(static_cast<double>(v)) < 1e15)
        check_round_trip(d, f, static_cast<double>(v));
    }
  }

  // The first data descriptor through write_number.
  if (const flib::EditDesc* d = fmt->first_data()) {
    const std::string s = flib::write_number(text, reals[0]);
    fuzz::check(s.size() == static_cast<std::size_t>(d->w), "write_number: field not w characters");
  }

  // A record of all values (bounded output).
  std::size_t blanks = 0;
  for (const auto& d : items) blanks += d.kind == 'X' ? static_cast<std::size_t>(d.w) : 0;
  if (blanks < 100000) {
    std::string line;
    flib::RecordWriter w(*fmt, line);
    for (double v : reals) w.put(v);
    for (int64_t v : ints) w.put(v);
  }
  return 0;
}
