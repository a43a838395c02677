// The merge of results into the sibling model's data file (app/core/MergeQVZ):
// a data file (part 1) merged with the settings of part 0:
//   line 1: eleven ticks of the merge dialog ("0"/"1") and the resolution
//   lines 2-15: the fields of the 14 rows;  line 16: the yearly file;
//   line 17: the date text.
#include <algorithm>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/MergeQVZ.h"
#include "core/Ugenfuncs.h"
#include "flib/lineends.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  const std::string_view content = parts[1];

  // Lines of any length, each with its line end, give the file back after
  // its byte-order mark.
  const std::vector<brisko::DataLine> lines = brisko::SplitDataLines(content);
  {
    std::string joined(content.substr(0, flib::bom_length(content)));
    for (const auto& l : lines) {
      fuzz::check(l.text.find('\n') == std::string_view::npos, "a split line holds a newline");
      joined += l.text;
      joined += l.eol;
    }
    fuzz::check(joined == content, "the split lines do not give the file back");
  }

  std::string_view ctl = parts[0];
  const std::string_view head = fuzz::first_line(ctl);
  std::array<bool, brisko::kMergeBoxCount> ticks{};
  for (std::size_t i = 0; i < ticks.size() && i < head.size(); ++i) ticks[i] = head[i] == '1';
  brisko::MergeSettings s;
  s.selected = brisko::SelectedRows(ticks);
  s.resolution = head.size() > ticks.size() && head[ticks.size()] == '1' ? 1 : 0;
  // The window's texts are one line each: a "\r" ends a line too.
  auto one_line = [&ctl] {
    std::string t(fuzz::first_line(ctl));
    std::erase(t, '\r');
    return t;
  };
  for (auto& f : s.fields) f = one_line();
  s.yearlyFile = one_line();
  s.date = one_line();

  std::string merged;
  try {
    merged = brisko::MergeDataText(content, s);
  } catch (const EConvertError&) {
    return 0;  // a field that is no number stops the merge before anything is made
  }

  // Rows to merge: selected with a field. Their lines are commented out and
  // followed by the new line, missing ones appended; every other line stays.
  std::array<bool, brisko::kMergeRowCount> set{}, found{};
  bool any = false;
  for (int r = 0; r < brisko::kMergeRowCount; ++r) {
    set[static_cast<std::size_t>(r)] = s.selected[static_cast<std::size_t>(r)] && !s.fields[static_cast<std::size_t>(r)].empty();
    any = any || set[static_cast<std::size_t>(r)];
  }
  if (!any) {
    fuzz::check(merged == content, "a merge without rows changed the file");
    return 0;
  }
  std::size_t want = lines.size();
  for (const auto& l : lines) {
    // UTF-8 byte-order marks that start a line (joined files) are no part
    // of its name.
    const auto words = SplitText(flib::without_marks(l.text), " ,", 1);
    if (words.empty()) continue;
    for (int r = 0; r < brisko::kMergeRowCount; ++r)
      if (words[0] == brisko::kMergeRows[static_cast<std::size_t>(r)].name) {
        if (set[static_cast<std::size_t>(r)]) ++want;
        found[static_cast<std::size_t>(r)] = true;
        break;
      }
  }
  for (int r = 0; r < brisko::kMergeRowCount; ++r)
    if (set[static_cast<std::size_t>(r)] && !found[static_cast<std::size_t>(r)]) ++want;
  const auto out = brisko::SplitDataLines(merged);
  fuzz::check(out.size() == want, "the merged file has another number of lines");

  // Each value line holds its value as a number that reads back exactly.
  if (s.resolution == 0)
    for (const auto& l : out) {
      const auto words = SplitText(l.text, " ", 3);
      if (words.size() < 2 || l.text.find("! from Brisko") == std::string_view::npos || l.text[0] == '!')
        continue;
      const auto row = std::find_if(brisko::kMergeRows.begin(), brisko::kMergeRows.end(),
                                    [&](const brisko::MergeRow& m) { return words[0] == m.name; });
      if (row == brisko::kMergeRows.end()) continue;
      const std::size_t r = static_cast<std::size_t>(row - brisko::kMergeRows.begin());
      if (!set[r] || l.text.rfind(words[0], 0) != 0 || l.text.find("      ") != words[0].size()) continue;
      float v = static_cast<float>(StrToFloat(s.fields[r]));
      if (std::string_view(row->name) == "Precip" || std::string_view(row->name) == "percol")
        v = static_cast<float>(static_cast<double>(v) * 0.001);
      const double back = StrToFloat(words[1]);
      fuzz::check(std::isfinite(back) && static_cast<float>(back) == v, "a merged value does not read back",
                  l.text);
    }
  return 0;
}
