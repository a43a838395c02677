// Reading records with an edit format. The input's first line is the format
// text, the rest the records. Values are read as reals, whole numbers and
// logicals; every field the writer writes with a data descriptor of the
// format must read back (to within its rounding for F).
#include "FuzzSupport.h"
#include "flib/editfmt.h"

namespace {

class TextLines final : public flib::LineSource {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  bool next_line(std::string_view& line) override {
    if (done_) return false;
    const std::size_t p = text_.find('\n');
    line = text_.substr(0, p);
    if (p == std::string_view::npos) done_ = true;
    else text_.remove_prefix(p + 1);
    return true;
  }

 private:
  std::string_view text_;
  bool done_ = false;
};

template <class T>
void read_some(const flib::EditFormat& fmt, std::string_view records) {
  TextLines lines(records);
  fuzz::Guarded<T> out(64);
  const flib::NumResult r = flib::read_record(fmt, lines, out.span());
  out.verify("the values");
  fuzz::check(r.count <= 64, "more values than asked for");
  if constexpr (std::is_floating_point_v<T>) {
    for (std::size_t i = 0; i < r.count; ++i) fuzz::check(std::isfinite(out[i]), "non-finite value read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 16 * 1024) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view fmt_text = fuzz::first_line(rest);
  const auto fmt = flib::EditFormat::parse_input(fmt_text);
  if (!fmt) return 0;
  read_some<double>(*fmt, rest);
  read_some<float>(*fmt, rest);
  read_some<int32_t>(*fmt, rest);
  read_some<bool>(*fmt, rest);

  // What the writer writes reads back.
  const double values[] = {0.0, 1.0, -2.5, 123.456, -0.001234, 9.87654e12, 3.3e-9};
  for (const flib::EditDesc& d : fmt->items()) {
    if (d.kind != 'F' && d.kind != 'E' && d.kind != 'G' && d.kind != 'I') continue;
    if (d.w <= 0 || d.w > 64) continue;
    for (const double v : values) {
      char field[64];
      flib::put_value(field, d, v);
      const std::string_view f(field, static_cast<std::size_t>(d.w));
      if (f.find('*') != std::string_view::npos) continue;
      double back = 0;
      fuzz::check(flib::read_field(f, d, back), "a written field does not read back", f);
      if (d.kind == 'F' && d.d >= 0 && d.d <= 15)
        fuzz::check(std::fabs(back - v) <= 0.5000001 * std::pow(10.0, -d.d) + std::fabs(v) * 1e-15,
                    "an F field reads back another value", f);
    }
  }
  return 0;
}
