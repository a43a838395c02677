// The free-format number reader: a text read item by item, in spans of each
// type, line by line through a source, and from a file unit; single items
// against the C library's correctly rounded conversion.
#include <cerrno>
#include <cstdlib>

#include "FuzzSupport.h"
#include "flib/IOlib/units.h"
#include "flib/numread.h"

namespace {

// Lines of a text as a source for a read over several lines.
class TextLines final : public flib::LineSource {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  bool next_line(std::string_view& line) override {
    if (done_) return false;
    const std::size_t p = rest_.find('\n');
    line = rest_.substr(0, p);
    if (p == std::string_view::npos) done_ = true;
    else rest_.remove_prefix(p + 1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

constexpr float kFillF = 12345.0f;
constexpr double kFillD = -54321.0;

template <class T>
void check_span(const fuzz::Guarded<T>& g, const flib::NumResult& r, const char* what) {
  g.verify(what);
  fuzz::check(r.count <= g.size(), "more items counted than wanted", what);
  if constexpr (!std::is_integral_v<T>) fuzz::check(fuzz::all_finite(g.span()), "non-finite value read", what);
}

// Plain decimal items ("-12.5e3") as the C library reads them.
bool plain_decimal(std::string_view item) {
  if (item.empty() || item.size() >= 40) return false;
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t b = i;
    while (i < item.size() && item[i] >= '0' && item[i] <= '9') ++i;
    return i > b;
  };
  if (item[i] == '+' || item[i] == '-') ++i;
  if (!digits()) return false;
  if (i < item.size() && item[i] == '.') {
    ++i;
    digits();
  }
  if (i < item.size() && (item[i] == 'e' || item[i] == 'E')) {
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == item.size();
}

void compare_with_libc(std::string_view item) {
  if (!plain_decimal(item)) return;
  const std::string s(item);
  errno = 0;
  const float ref = std::strtof(s.c_str(), nullptr);
  const bool ref_ok = errno == 0 && std::isfinite(ref);
  errno = 0;
  const double refd = std::strtod(s.c_str(), nullptr);
  const bool refd_ok = errno == 0 && std::isfinite(refd);
  float x = kFillF;
  double d = kFillD;
  const bool got = flib::parse_item(item, x);
  const bool gotd = flib::parse_item(item, d);
  if (ref_ok && ref != 0.0f) {
    fuzz::check(got, "a plain float item was refused", item);
    fuzz::check(x == ref, "a float item rounds otherwise than strtof", item);
  }
  if (refd_ok && refd != 0.0) {
    fuzz::check(gotd, "a plain double item was refused", item);
    fuzz::check(d == refd, "a double item rounds otherwise than strtod", item);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Whole-text reads of each type; the wanted count comes from the length.
  const std::size_t want = 1 + size % 23;
  {
    fuzz::Guarded<int32_t> iv(want, 77);
    check_span(iv, flib::read_numbers(text, iv.span()), "int32 span");
    fuzz::Guarded<float> fv(want, kFillF);
    check_span(fv, flib::read_numbers(text, fv.span()), "float span");
    fuzz::Guarded<double> dv(want, kFillD);
    check_span(dv, flib::read_numbers(text, dv.span()), "double span");
  }

  // Item by item, the types taking turns, over the lines of the text.
  {
    TextLines lines(text);
    flib::ListReader r(lines);
    for (int k = 0; k < 64; ++k) {
      flib::NumStatus st;
      switch (k % 4) {
        case 0: { int32_t i = 0; st = r.read(i); break; }
        case 1: { float f = kFillF; st = r.read(f); if (st == flib::NumStatus::ok) fuzz::check(std::isfinite(f), "non-finite float item"); break; }
        case 2: { double d = kFillD; st = r.read(d); if (st == flib::NumStatus::ok) fuzz::check(std::isfinite(d), "non-finite double item"); break; }
        default: st = r.skip(1 + static_cast<std::size_t>(k % 3)); break;
      }
      if (st != flib::NumStatus::ok || r.stopped()) break;
    }
  }

  // A skip of several items in one call (repeat counts passed over in one
  // step) against the same number of single skips, over the lines of the
  // text; then the item after them must read the same.
  {
    const std::size_t n = 1 + (size * 7919) % 97;
    TextLines lines_a(text), lines_b(text);
    flib::ListReader a(lines_a), b(lines_b);
    const flib::NumStatus sa = a.skip(n);
    flib::NumStatus sb = flib::NumStatus::ok;
    for (std::size_t i = 0; i < n && sb == flib::NumStatus::ok && !b.stopped(); ++i) sb = b.skip(1);
    fuzz::check(sa == sb && a.stopped() == b.stopped(), "a skip of several items differs from single skips");
    if (sa == flib::NumStatus::ok) {
      double xa = kFillD, xb = kFillD;
      const flib::NumStatus ra = a.read(xa);
      const flib::NumStatus rb = b.read(xb);
      fuzz::check(ra == rb && (xa == xb || (std::isnan(xa) && std::isnan(xb))),
                  "the item after a skip of several items differs");
    }
  }

  // Single items of the first line, each against the C library.
  {
    std::string_view rest = text.substr(0, text.find('\n'));
    for (int k = 0; k < 8 && !rest.empty(); ++k) {
      const std::size_t b = rest.find_first_not_of(" ,\t");
      if (b == std::string_view::npos) break;
      rest.remove_prefix(b);
      const std::size_t e = rest.find_first_of(" ,\t");
      compare_with_libc(rest.substr(0, e));
      rest.remove_prefix(e == std::string_view::npos ? rest.size() : e);
    }
  }

  // The same text as a file, read through a unit over its lines.
  {
    const std::string path = fuzz::scratch().write("numbers.txt", text);
    fuzz::FdWatch fds;
    {
      flib::OpenError why = flib::OpenError::missing;
      flib::Unit u = flib::Unit::open_read(path, &why);
      // A text in UTF-16 or UTF-32 (by its mark or its NUL pattern) is
      // refused as such.
      if (const flib::TextEncoding enc = flib::text_encoding(text); enc != flib::TextEncoding::bytes) {
        fuzz::check(!u && flib::refused_encoding(why) == flib::encoding_refusal(enc),
                    "a file in UTF-16 or UTF-32 is not refused as such");
        return 0;
      }
      fuzz::check(static_cast<bool>(u), "a written file cannot be opened");
      fuzz::Guarded<float> fv(want, kFillF);
      check_span(fv, flib::read_numbers(u.number(), fv.span()), "unit float span");
      fuzz::Guarded<int32_t> iv(want, 5);
      check_span(iv, flib::read_numbers(u.number(), iv.span()), "unit int32 span");
      flib::SKIPCOM(u.number(), "!");
      u.backspace(3);
      fuzz::Guarded<double> dv(want, kFillD);
      check_span(dv, flib::read_numbers(u.number(), dv.span()), "unit double span");
    }
    fds.verify();
  }
  return 0;
}
