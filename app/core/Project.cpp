#include "Project.h"

#include <algorithm>

#include "Errors.h"
#include "ExportSeries.h"
#include "Ugenfuncs.h"
#include "flib/lineends.h"

std::string ProjectFileText(std::span<const std::string, kParamRows.size()> values,
                            const std::array<int32_t, 3>& resolutions,
                            const std::vector<KeywordValue>& extras) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    out += ParamKeywords[i];
    out += ' ';
    // A line end in a field (pasted text keeps it) is written as a blank.
    out += values[i].empty() ? std::string(" ") : flib::on_one_line(values[i]);
    out += '\n';
  }
  out += "TimeResolution " + std::to_string(resolutions[0]) + ' ' + std::to_string(resolutions[1]) +
         ' ' + std::to_string(resolutions[2]) + '\n';
  for (const auto& [key, value] : extras) out += key + ' ' + value + '\n';
  return out;
}

void WriteProjectFile(const QString& path, const std::string& bytes) {
  if (brisko::WriteFileSafely(path, bytes) != brisko::WriteStatus::Ok)
    throw EBriskoError("Cannot open output file !");
}

std::array<int32_t, 3> ParseTimeResolution(std::string_view value) {
  const auto words = SplitText(value, " ,\t", 4);
  std::array<int32_t, 3> res{1, 1, 1};
  if (words.empty()) return res;
  std::array<int32_t, 3> n{};
  const size_t k = std::min<size_t>(words.size(), 3);
  for (size_t i = 0; i < k; ++i) n[i] = StrToInt(words[i]);
  if (k == 1) res = {n[0], n[0], n[0]};
  else if (k == 2) res = {n[0], n[1], n[1]};
  else res = n;
  return res;
}
