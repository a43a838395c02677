#include "core/MergeQVZ.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Errors.h"
#include "core/ExportSeries.h"
#include "core/THydrology.h"
#include "core/Ugenfuncs.h"
#include "flib/lineends.h"

namespace brisko {

const std::array<MergeRow, kMergeRowCount> kMergeRows{{
    {"rf_min", true},
    {"rf_nit", true},
    {"rf_denit", true},
    {"rf_miR", true},
    {"percol", true},
    {"Theta", true},
    {"TempC", true},
    {"Precip", true},
    {"bulkdens", false},
    {"Clay_ct", false},
    {"PARtop", false},
    {"ThetaWP", false},
    {"ThetaSat", false},
    {"Theta1bar", false},
}};

const std::array<const char*, kMergeBoxCount> kMergeBoxCaptions{
    "rf_min", "rf_nit", "rf_denit", "rf_miR", "percol", "Theta, ThetaSat, ThetaWP",
    "TempC",  "Prec",   "bulkdens", "Clay content", "PARtop"};

namespace {

// The first word of a line as SplitText at blanks and commas finds it, without
// copying the line.
std::string_view FirstWord(std::string_view line) {
  const auto delim = [](char c) { return c == ' ' || c == ',' || c == '\n'; };
  std::size_t b = 0;
  while (b < line.size() && delim(line[b])) ++b;
  std::size_t e = b;
  while (e < line.size() && !delim(line[e])) ++e;
  return line.substr(b, e - b);
}

// A field as a 32-bit float; a value beyond the float range is no number
// for this purpose either.
float FieldFloat(std::string_view text) {
  const double v = StrToFloat(text);
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return static_cast<float>(v);
}

// The line end of new lines: that of the first line ended by "\n" or
// "\r\n"; in a file of lone "\r" ends, "\r" (a last line ending in "\r"
// alone does not decide it: it may be a "\r\n" line that lost its "\n");
// else "\n".
std::string_view FileLineEnd(std::span<const DataLine> lines) {
  bool cr = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view eol = lines[i].eol;
    if (!eol.empty() && eol.back() == '\n') return eol;
    if (eol == "\r" && i + 1 < lines.size()) cr = true;
  }
  return cr ? std::string_view("\r") : std::string_view("\n");
}

bool FieldSet(const MergeSettings& s, int row) {
  return s.selected[static_cast<std::size_t>(row)] && !s.fields[static_cast<std::size_t>(row)].empty();
}

}  // namespace

std::vector<DataLine> SplitDataLines(std::string_view content) {
  std::vector<DataLine> lines;
  const auto ends = std::max(std::count(content.begin(), content.end(), '\n'),
                             std::count(content.begin(), content.end(), '\r'));
  lines.reserve(static_cast<std::size_t>(ends) + 1);
  flib::LineEnds scan(content);
  for (std::size_t pos = flib::bom_length(content); pos < content.size();) {
    const flib::LineSpan s = scan.at(pos);
    lines.push_back({content.substr(pos, s.end - pos), content.substr(s.end, s.next - s.end)});
    pos = s.next;
  }
  return lines;
}

std::array<bool, kMergeRowCount> SelectedRows(const std::array<bool, kMergeBoxCount>& ticks) {
  std::array<bool, kMergeRowCount> rows{};
  std::copy(ticks.begin(), ticks.end(), rows.begin());
  if (ticks[kMergeBoxTheta]) rows[11] = rows[12] = rows[13] = true;
  return rows;
}

std::string FormatGeneral15(double value) {
  if (value == 0) return "0";
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  // The class library takes 18 significant digits and rounds them to 15,
  // halves away from zero.
  const bool negative = value < 0;
  std::string digits;
  int exponent = 0;
  DecimalDigits(value, digits, exponent);  // 0.d1d2... x 10^exponent
  RoundDigits(digits, exponent, 18);
  RoundDigits(digits, exponent, 15);
  --exponent;  // d1.d2d3... x 10^exponent from here on
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits);
    }
  }
  return out;
}

std::string MakeMergeLine(int row, int resolution, std::string_view field,
                          std::string_view yearlyFile, std::string_view date,
                          std::string_view eol) {
  const MergeRow& r = kMergeRows.at(static_cast<std::size_t>(row));
  std::string line = r.name;
  line += "      ";
  if (resolution == 1 && r.yearly) {
    line += TrimText(yearlyFile);
    line += ';';
    line += r.name;
    line += " ! from Brisko ";
  } else {
    float value = FieldFloat(field);
    const std::string_view name = r.name;
    if (name == "Precip" || name == "percol")  // mm per year into m per year
      value = static_cast<float>(static_cast<double>(value) * 0.001);
    line += FormatGeneral15(static_cast<double>(value));
    line += "  ! from Brisko ";
  }
  line += date;
  line += eol;
  return line;
}

std::vector<std::string> MergeLines(std::span<const DataLine> lines, const MergeSettings& s) {
  const std::string_view eol = FileLineEnd(lines);
  // Every new line first, so that a field that is no number stops the merge
  // before anything is produced.
  std::array<std::string, kMergeRowCount> newLines;
  for (int row = 0; row < kMergeRowCount; ++row)
    if (FieldSet(s, row))
      newLines[static_cast<std::size_t>(row)] =
          MakeMergeLine(row, s.resolution, s.fields[static_cast<std::size_t>(row)], s.yearlyFile,
                        s.date, eol);

  std::array<bool, kMergeRowCount> found{};
  std::vector<std::string> out;
  out.reserve(lines.size() + kMergeRowCount * 2);
  for (const DataLine& l : lines) {
    // UTF-8 byte-order marks that start a line (marked files joined into
    // one) are no part of its key; they stay in front of it.
    const std::string_view text = flib::without_marks(l.text);
    const std::string_view marks = l.text.substr(0, l.text.size() - text.size());
    const std::string_view word = FirstWord(text);
    int row = -1;
    if (!word.empty())
      for (int i = 0; i < kMergeRowCount && row < 0; ++i)
        if (word == kMergeRows[static_cast<std::size_t>(i)].name) row = i;
    if (row >= 0) found[static_cast<std::size_t>(row)] = true;
    if (row >= 0 && FieldSet(s, row)) {
      std::string commented(marks);
      commented += '!';
      commented += TrimText(text);
      commented += " ! commented out by Brisko";
      commented += eol;
      out.push_back(std::move(commented));
      out.push_back(newLines[static_cast<std::size_t>(row)]);
    } else {
      std::string same(l.text);
      same += l.eol;
      out.push_back(std::move(same));
    }
  }
  for (int row = 0; row < kMergeRowCount; ++row) {
    if (found[static_cast<std::size_t>(row)] || !FieldSet(s, row)) continue;
    // An appended line never runs on into a last line without a line end;
    // the last line of a "\r\n" file that lost its "\n" gets it back.
    if (!out.empty() && !out.back().empty()) {
      const char last = out.back().back();
      if (last == '\r' && eol == "\r\n") out.back() += '\n';
      else if (!flib::is_line_end(last)) out.back() += eol;
    }
    out.push_back(newLines[static_cast<std::size_t>(row)]);
  }
  return out;
}

std::string MergeDataText(std::string_view content, const MergeSettings& s) {
  const std::vector<DataLine> lines = SplitDataLines(content);
  const std::vector<std::string> merged = MergeLines(lines, s);
  std::size_t size = 0;
  for (const std::string& l : merged) size += l.size();
  std::string out(content.substr(0, flib::bom_length(content)));  // a byte-order mark stays
  out.reserve(size + out.size());
  for (const std::string& l : merged) out += l;
  return out;
}

YearlySeries YearlySeriesOf(const THydrology& store) {
  YearlySeries y;
  // The yearly series belong to the run that built the daily weather; the
  // number of years of a project opened since then does not count.
  const int years = std::clamp(store.NDays / THydrology::DaysPerYear, 0, THydrology::MaxYears);
  const auto take = [&](const std::vector<float>& v) {
    return std::span<const float>(v.data(), std::min(v.size(), static_cast<std::size_t>(years)));
  };
  y.rfmi = take(store.RFMIAV);
  y.rfni = take(store.RFNIAV);
  y.rfde = take(store.RFDEAV);
  y.rfmir = take(store.RFMIRAV);
  y.ps = take(store.PSAV);
  y.qf = take(store.QFAV);
  y.theta = take(store.THETAV);
  y.temp = take(store.TEMPAV);
  y.prec = take(store.PRECAV);
  std::size_t n = static_cast<std::size_t>(years);
  for (const auto& s : {y.rfmi, y.rfni, y.rfde, y.rfmir, y.ps, y.qf, y.theta, y.temp, y.prec})
    n = std::min(n, s.size());
  y.years = static_cast<int>(n);
  return y;
}

std::string YearlyFileText(int64_t firstYear, const YearlySeries& y) {
  std::string out = "!Year";
  for (int row = 0; row < kYearlyRowCount; ++row) {
    out += ',';
    out += kMergeRows[static_cast<std::size_t>(row)].name;
  }
  out += '\n';
  std::size_t n = static_cast<std::size_t>(std::max(y.years, 0));
  for (const auto& s : {y.rfmi, y.rfni, y.rfde, y.rfmir, y.ps, y.qf, y.theta, y.temp, y.prec})
    n = std::min(n, s.size());
  out.reserve(out.size() + n * 90);
  for (std::size_t i = 0; i < n; ++i) {
    out += std::to_string(firstYear + static_cast<int64_t>(i));
    const auto value = [&](double v) {
      out += ',';
      AppendFixed6(out, v);
    };
    value(static_cast<double>(y.rfmi[i]));
    value(static_cast<double>(y.rfni[i]));
    value(static_cast<double>(y.rfde[i]));
    value(static_cast<double>(y.rfmir[i]));
    const float percol = y.ps[i] + y.qf[i];
    value(static_cast<double>(percol) * 0.001);  // mm into m
    value(static_cast<double>(y.theta[i]));
    value(static_cast<double>(y.temp[i]));
    value(static_cast<double>(y.prec[i]) * 0.001);
    out += '\n';
  }
  return out;
}

}  // namespace brisko
