// Water contents from the soil-class table: each row of the table file holds
// a two-character class code and four available-water values (for class
// numbers 1, 2-3, 4 and more, and a fallback); wilting point and the
// saturation bound come from regressions on clay, silt and organic carbon.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/sequenced.h"
#include "flib/vectors.h"
#include "soil.h"

namespace dravlin {

namespace {

constexpr int kCodeLength = 2;
constexpr int kValueColumns = 4;
constexpr int kFallbackColumn = 4;

struct SoilClassTable {
  char code[kMaxSoilClasses][kCodeLength];
  float awc[kMaxSoilClasses][kValueColumns];
  int rows = 0;
};

constexpr SoilClassTable kNoTable{};  // before the first table is read

// The table kept between calls, in place (flib/sequenced.h): a query reads
// the row it needs without a lock and writes nothing that another thread
// reads; a call that reads a table file reads it into a table of its own and
// installs that whole. Before the first table there are no rows. Made when
// the library is loaded, of fixed size: a query allocates nothing, no thread
// keeps anything of it, and nothing is left to give back.
struct KeptClasses {
  static constexpr std::size_t kCodeWords = (kMaxSoilClasses * kCodeLength + 3) / 4;
  flib::Sequenced sequence;
  std::atomic<std::int32_t> rows{0};
  std::array<std::atomic<std::uint32_t>, kCodeWords> code{};  // the codes one after the other, 4 bytes a word
  std::array<std::array<std::atomic<float>, kValueColumns>, kMaxSoilClasses> awc{};
};
KeptClasses soil_classes;

// Puts t in place of the kept table.
void install(const SoilClassTable& t) noexcept {
  KeptClasses& k = soil_classes;
  k.sequence.install([&] {
    std::array<std::uint32_t, KeptClasses::kCodeWords> words{};
    static_assert(sizeof words == sizeof t.code);
    std::memcpy(words.data(), t.code, sizeof t.code);
    for (std::size_t i = 0; i < words.size(); ++i) k.code[i].store(words[i], std::memory_order_release);
    for (std::size_t r = 0; r < static_cast<std::size_t>(t.rows); ++r)
      for (std::size_t c = 0; c < kValueColumns; ++c) k.awc[r][c].store(t.awc[r][c], std::memory_order_release);
    k.rows.store(t.rows, std::memory_order_release);
  });
}

// What a query takes from the kept table: the row of its code (0: none) and
// the row's value for the class column and the fallback.
struct KeptRow {
  std::int32_t row = 0;
  float value = 0.0f, fallback = 0.0f;
};

// Lines for the numbers of a record: the rest of the line that held the
// class code, then the following lines of the file.
class RecordLines final : public flib::LineSource {
 public:
  RecordLines(std::string_view rest, flib::Unit& unit) : rest_(rest), unit_(unit) {}
  bool next_line(std::string_view& line) override {
    if (!rest_given_) {
      rest_given_ = true;
      line = rest_;
      return true;
    }
    return unit_.read_line(line);
  }

 private:
  std::string_view rest_;
  bool rest_given_ = false;
  flib::Unit& unit_;
};

enum class Record { ok, end, bad };

bool is_blank_char(char c) { return flib::is_white(c); }

// One record in free format: the class code (first item, quoted or not, cut
// to two characters) and four numbers, going on over lines as needed. Blank
// lines before a record are passed over; the end of the file before the
// first item is the end of the table, anywhere else the record is bad, and
// so is a record with a missing (null) item.
Record read_record(flib::Unit& unit, char (&code)[kCodeLength], float (&values)[kValueColumns]) {
  std::string_view line;
  std::size_t pos = 0;
  for (;;) {
    if (!unit.read_line(line)) return Record::end;
    pos = 0;
    while (pos < line.size() && is_blank_char(line[pos])) ++pos;
    if (pos < line.size()) break;
  }
  std::string_view item;
  const char first = line[pos];
  if (first == '\'' || first == '"') {
    const std::size_t close = line.find(first, pos + 1);
    if (close == std::string_view::npos) return Record::bad;
    item = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
  } else {
    const std::size_t start = pos;
    while (pos < line.size() && !is_blank_char(line[pos]) && line[pos] != ',' && line[pos] != '/') ++pos;
    item = line.substr(start, pos - start);
    if (item.empty()) return Record::bad;  // null item or slash instead of a code
  }
  while (pos < line.size() && is_blank_char(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == ',') ++pos;

  float v[kValueColumns];
  std::fill(std::begin(v), std::end(v), std::numeric_limits<float>::quiet_NaN());
  RecordLines lines(line.substr(pos), unit);
  flib::ListReader reader(lines);
  const flib::NumResult r = reader.read(std::span<float>(v));
  if (!r.ok()) return Record::bad;
  for (const float x : v)
    if (std::isnan(x)) return Record::bad;  // a null item or an early slash

  flib::put_field(code, item);
  std::copy(std::begin(v), std::end(v), values);
  return Record::ok;
}

// Reads the whole table file into t; SWHCAP_OK after the end of the file
// when it held a record, else the error code (t is then empty).
std::int32_t read_table(std::string_view file, SoilClassTable& t) {
  t.rows = 0;
  flib::OpenError why = flib::OpenError::missing;
  flib::Unit unit = flib::Unit::open_read(file, &why);
  if (!unit) {
    return why == flib::OpenError::missing   ? SWHCAP_NO_TABLE
           : why == flib::OpenError::no_unit ? SWHCAP_NO_UNIT
                                             : SWHCAP_NOT_OPENED;
  }
  unit.rewind();
  if (flib::SKIPCOM(unit.number(), "!") < 0) return SWHCAP_NO_TABLE;
  int rows = 0;
  for (;;) {
    char code[kCodeLength];
    float values[kValueColumns];
    const Record r = read_record(unit, code, values);
    if (r == Record::end) break;
    if (r == Record::bad) return SWHCAP_NO_TABLE;
    if (++rows > kMaxSoilClasses) return SWHCAP_TOO_MANY_ROWS;
    std::copy(std::begin(code), std::end(code), t.code[rows - 1]);
    std::copy(std::begin(values), std::end(values), t.awc[rows - 1]);
  }
  unit.close();
  // Blank lines (NUL bytes read as blanks) and comments alone hold no data.
  if (rows == 0) return SWHCAP_NO_TABLE;
  t.rows = rows;
  return SWHCAP_OK;
}

// Column of the table for a class number (1-based): 1 -> 1, 2..3 -> 2,
// 4 and more -> 3.
int column_of(int class_number) {
  if (class_number <= 1) return 1;
  if (class_number <= 3) return 2;
  return 3;
}

// Row of code among the first rows codes (1-based; 0 when none holds it).
std::int32_t find_code(const char (&codes)[kMaxSoilClasses][kCodeLength], std::int32_t rows, std::string_view code) {
  std::int32_t row = 0;
  flib::CVECFIND(rows, flib::CharVec(codes), flib::padded(code, kCodeLength), row);
  return row;
}

// The row of code in the kept table, and its values for the column.
KeptRow kept_row(std::string_view code, int column) {
  const KeptClasses& k = soil_classes;
  return k.sequence.read([&] {
    KeptRow out;
    const std::int32_t rows = std::clamp(k.rows.load(std::memory_order_acquire), 0, kMaxSoilClasses);
    // The codes of the rows in use (CVECFIND looks at no others).
    const std::size_t words = (static_cast<std::size_t>(rows) * kCodeLength + 3) / 4;
    char codes[kMaxSoilClasses][kCodeLength];
    static_assert(sizeof codes == KeptClasses::kCodeWords * 4);
    for (std::size_t i = 0; i < words; ++i) {
      const std::uint32_t w = k.code[i].load(std::memory_order_acquire);
      std::memcpy(&codes[0][0] + 4 * i, &w, 4);
    }
    out.row = find_code(codes, rows, code);
    if (out.row > 0) {
      const auto r = static_cast<std::size_t>(out.row - 1);
      out.value = k.awc[r][static_cast<std::size_t>(column - 1)].load(std::memory_order_acquire);
      out.fallback = k.awc[r][kFallbackColumn - 1].load(std::memory_order_acquire);
    }
    return out;
  });
}

// The water contents of a class whose table row holds value in its class
// column and fallback in the last one.
std::int32_t water(float value, float fallback, int class_number, float clay, float silt, float oc,
                   SoilClassWater& out) {
  if (class_number < 1) return SWHCAP_BAD_CLASS;
  const float v = value < 0.0f ? fallback : value;
  const float wp = 3.624f * clay + 1.17f * silt + 16.054f * oc;
  const float fc = wp + v;
  const float sat_regression = 6.903f * clay + 5.482f * silt + 42.844f * oc;
  out.wp = wp;
  out.fc = fc;
  out.sat = fc > sat_regression ? fc : sat_regression;
  return SWHCAP_OK;
}

// The water contents of a class in table t.
std::int32_t lookup(const SoilClassTable& t, std::string_view code, int class_number, float clay, float silt,
                    float oc, SoilClassWater& out) {
  const std::int32_t row = find_code(t.code, t.rows, code);
  if (row == 0) return SWHCAP_NO_CODE;
  const auto r = static_cast<std::size_t>(row - 1);
  return water(t.awc[r][column_of(class_number) - 1], t.awc[r][kFallbackColumn - 1], class_number, clay, silt,
               oc, out);
}

}  // namespace

void reset_soil_class_table() noexcept { install(kNoTable); }

std::int32_t SWHCAP(std::int32_t& read_flag, std::string_view file, std::string_view code,
                    int class_number, float clay, float silt, float oc, SoilClassWater& out) {
  if (read_flag & 1) {
    // The file is read without the lock; the new table takes the place of the
    // kept one at once (an empty one when the file did not read or memory ran
    // short), and this call answers from it.
    SoilClassTable fresh{};
    std::int32_t status = SWHCAP_NO_TABLE;
    try {
      status = read_table(file, fresh);
    } catch (...) {
      install(kNoTable);  // a failed read leaves no table
      throw;
    }
    install(fresh);
    if (status != SWHCAP_OK) return status;
    read_flag = 0;
    return lookup(fresh, code, class_number, clay, silt, oc, out);
  }
  const KeptRow r = kept_row(code, column_of(class_number));
  if (r.row == 0) return SWHCAP_NO_CODE;
  return water(r.value, r.fallback, class_number, clay, silt, oc, out);
}

}  // namespace dravlin
