// The time-series export of the page "Graphs": the selected series as text,
// one "step,value" line per day (or month), under a header naming the series.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace brisko {

// The export text:
//   "!TimeStep(day),<caption>\n" (or "!TimeStep(month),..." when monthly),
//   then "i,value\n" for i = 1 .. n, the value with six decimals (as "%d,%f").
std::string ExportSeriesText(bool monthly, std::string_view caption, std::span<const float> values);

// Appends value with exactly six decimals and "." ("%f"), as printf writes it.
void AppendFixed6(std::string& out, double value);

}  // namespace brisko
