/*
 * Builds the series export text: a header line whose step is chosen by monthly, then each value as
 * a 1-based step and the value with six decimals, written by std::to_chars, which ignores the
 * locale.
 */
#include "core/ExportSeries.h"

#include <charconv>
#include <string>

namespace brisko {

void AppendFixed6(std::string& out, double value) {
  char buf[400];  // the widest double with six decimals fits easily
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  out.append(buf, r.ptr);
}

std::string ExportSeriesText(bool monthly, std::string_view caption,
                             std::span<const float> values) {
  std::string out;
  out.reserve(caption.size() + 24 + values.size() * 18);
  out += monthly ? "!TimeStep(month)," : "!TimeStep(day),";
  out += caption;
  out += '\n';
  char num[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Steps count from 1, so values[2] is written as "3,…".
    const auto r = std::to_chars(num, num + sizeof num, i + 1);
    out.append(num, r.ptr);
    out += ',';
    AppendFixed6(out, static_cast<double>(values[i]));
    out += '\n';
  }
  return out;
}

}  // namespace brisko
