/*
 * Writes the monitoring table and provides the helpers its readers share: the tidied column name,
 * the parsing of column-header lines and the choice of record format. MONWRITE checks its
 * arguments and takes its format from mon_format. It then opens a replacing unit and writes the
 * optional site and description lines, the column headers in groups of MON_LABELS_PER_LINE, and
 * one data line per time in range. Any failed write clears ok, and close(!ok) then decides whether
 * the old file stays.
 */
#include "monfile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "flib/IOlib/units.h"
#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/text.h"

namespace gorvunex {

namespace {

// rec.FMT is only read through this many characters, both for the format and for the message that
// refuses it.
constexpr std::size_t kFmtUsed = 32;  // characters of the format field that count

void complain(std::string_view text) {
  std::fprintf(stderr, "MONWRITE: %.*s\n", static_cast<int>(text.size()), text.data());
}

// Above 98 columns the repeat count becomes ncol + 1, so that one record holds the time and every
// value: 120 columns give (i6,121g13.5).
std::string default_format(int32_t ncol) {
  if (ncol <= 98) return std::string(MON_DEFAULT_FORMAT);
  return "(i6," + std::to_string(std::max(99, ncol + 1)) + "g13.5)";
}

}  // namespace

std::string mon_name(const VARDESC& var) {
  return flib::on_one_line(flib::TIDY(std::string_view(var.NAME, MON_NAME_LEN)));
}

bool mon_label_names(std::string_view line, std::vector<std::string>& names) {
  if (!line.starts_with(MON_COLUMN_HEADER)) return false;
  const std::string_view labels = line.substr(MON_COLUMN_HEADER.size());
  // This is a ceiling division, so a last label that lost its trailing blanks still counts: 30
  // label characters give 3 labels.
  const std::size_t n = (labels.size() + MON_LABEL_LEN - 1) / MON_LABEL_LEN;
  for (std::size_t j = 0; j < n; ++j) {
    const std::string_view label = labels.substr(j * MON_LABEL_LEN, MON_LABEL_LEN);
    // Every label is checked before any name is appended, so a refused line leaves names
    // untouched.
    if (!label.starts_with(MON_LABEL_HEAD)) return false;
  }
  names.reserve(names.size() + n);
  for (std::size_t j = 0; j < n; ++j)
    names.push_back(
        flib::TIDY(flib::padded(labels.substr(j * MON_LABEL_LEN + MON_LABEL_HEAD.size(), MON_NAME_LEN), MON_NAME_LEN)));
  return true;
}

std::string mon_format(const OUTVAR& rec, int32_t ncol, bool& fallback) {
  fallback = false;
  const std::string_view given(rec.FMT, kFmtUsed);
  if (flib::is_blank(given)) return default_format(ncol);
  const std::string text = flib::TIDY(given);
  const std::optional<flib::EditFormat> f = flib::EditFormat::parse(text);
  // A format with no data descriptor could place no value, so it is refused like one that does not
  // parse.
  if (!f || f->first_data() == nullptr) {
    fallback = true;
    return default_format(ncol);
  }
  return text;
}

bool MONWRITE(const OUTVAR& rec, std::string_view site, const VARDESC* vartab,
              std::span<const int32_t> ivar, int32_t ib, int32_t ie, int32_t first, int32_t last,
              std::span<const float> time, const float* data) {
  // These cases return without a message; only the checks that follow write to standard error.
  if (ivar.empty() || first > last || (rec.OK & 1) == 0) return false;
  const std::string_view name = flib::trim_blanks(flib::field_text(rec.FILE, OUTVAR_FILELEN));
  if (ie < ib) {
    complain("no file written: the series bounds are reversed");
    return false;
  }
  if (std::any_of(ivar.begin(), ivar.end(), [](int32_t i) { return i < 1; })) {
    complain("no file written: a variable index is below 1");
    return false;
  }
  if (vartab == nullptr || (data == nullptr && !time.empty())) return false;
  const int32_t ncol = static_cast<int32_t>(ivar.size());

  bool fallback = false;
  const std::string fmt_text = mon_format(rec, ncol, fallback);
  if (fallback) {
    complain("record format " + std::string(flib::trim_blanks(std::string_view(rec.FMT, kFmtUsed))) +
             " cannot be used; the default format is taken");
  }
  const std::optional<flib::EditFormat> fmt = flib::EditFormat::parse(fmt_text);
  if (!fmt) return false;

  flib::OpenError why{};
  flib::Unit unit = flib::Unit::open_replace(name, &why);
  if (!unit) {
    complain("file " + std::string(name) + " cannot be created: " + std::string(flib::open_reason(why, true)));
    return false;
  }

  std::vector<std::string> names;
  names.reserve(ivar.size());
  for (const int32_t i : ivar) names.push_back(mon_name(vartab[i - 1]));

  bool ok = true;
  std::string line;
  if (rec.TYPE != 'p') {
    line = "!";
    line += flib::on_one_line(flib::trim_blanks(site));
    ok = ok && unit.write_line(line);
    for (std::size_t j = 0; j < ivar.size() && ok; ++j) {
      line = "!";
      line += names[j];
      line += ": ";
      line += flib::trim_blanks(flib::on_one_line(flib::TIDY({vartab[ivar[j] - 1].DESC, 64})));
      ok = unit.write_line(line);
    }
  }
  for (std::size_t j0 = 0; j0 < names.size() && ok; j0 += MON_LABELS_PER_LINE) {
    line = MON_COLUMN_HEADER;
    const std::size_t j1 = std::min(names.size(), j0 + MON_LABELS_PER_LINE);
    for (std::size_t j = j0; j < j1; ++j) {
      line += MON_LABEL_HEAD;
      line += names[j];
    }
    ok = unit.write_line(line);
  }

  // Data lines; offsets in 64 bits.
  const std::int64_t len = static_cast<std::int64_t>(ie) - ib + 1;
  // Times beyond the series length are ignored, which keeps the data index inside each column: 10
  // times with ib 1 and ie 8 read 8.
  const std::size_t nt = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(time.size()), len));
  std::vector<std::int64_t> base(ivar.size());
  // Column j starts (ivar[j] - 1) * len values into data: with len 8, ivar 3 starts at 16.
  for (std::size_t j = 0; j < ivar.size(); ++j) base[j] = (static_cast<std::int64_t>(ivar[j]) - 1) * len;
  const float tfirst = static_cast<float>(first);
  const float tlast = static_cast<float>(last);
  // When the format's first N + 2 descriptors all take values (the default
  // and most given formats), a data line is those fields side by side: they
  // are written in place into a line of fixed width. Other formats (blanks,
  // "/", more values than descriptors) go through the record writer.
  const auto items = fmt->items();
  const std::size_t nval = ivar.size() + 2;
  const bool direct = items.size() >= nval &&
                      std::all_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(nval),
                                  [](const flib::EditDesc& d) { return d.is_data(); });
  std::vector<std::size_t> offset;
  if (direct) {
    offset.resize(nval + 1, 0);
    // These are prefix sums of the field widths: widths 6, 13 and 13 give offsets 0, 6, 19 and 32,
    // and the last one is the line length.
    for (std::size_t i = 0; i < nval; ++i) offset[i + 1] = offset[i] + static_cast<std::size_t>(items[i].w);
  }
  std::int64_t counter = 0;
  for (std::size_t k = 0; k < nt && ok; ++k) {
    const float t = time[k];
    // Skipped times do not advance counter, so the counter numbers only the lines that are
    // written.
    if (!(tfirst <= t && t <= tlast)) continue;
    if (direct) {
      line.resize(offset[nval]);
      char* out = line.data();
      flib::put_value(out + offset[0], items[0], counter);
      flib::put_value(out + offset[1], items[1], static_cast<double>(t));
      for (std::size_t j = 0; j < base.size(); ++j) {
        flib::put_value(out + offset[j + 2], items[j + 2],
                        static_cast<double>(data[base[j] + static_cast<std::int64_t>(k)]));
      }
    } else {
      line.clear();
      flib::RecordWriter w(*fmt, line);
      w.put(counter);
      w.put(t);
      for (const std::int64_t b : base) w.put(data[b + static_cast<std::int64_t>(k)]);
    }
    // A failed write ends the loop through its condition and is reported after close.
    ok = unit.write_line(line);
    ++counter;
  }

  // close is told whether to discard the new file; a failed close or any earlier failed write
  // gives one message and false.
  if (!unit.close(!ok) || !ok) {
    complain("file " + std::string(name) + " could not be written; the old file is kept");
    return false;
  }
  return true;
}

}  // namespace gorvunex
