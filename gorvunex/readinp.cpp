#include "readinp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/pargetts.h"
#include "flib/text.h"
#include "obssource.h"

namespace gorvunex {

namespace {

// Ends a reading early with its message.
struct Stop {
  std::string msg;
};

// Fetching values from the list for one reader: the accessors of the
// keyword-file library with the reader's own rules on top (a value that does
// not read stops, an entry is appended only where the list has room, keys of
// other families are not looked at).
class Fetch {
 public:
  // filled: what the reader's own read of the file found (null for a list
  // read before): values with a NUL byte inside a word give no number.
  Fetch(FILLIST& par, std::string_view routine, Family family, int32_t ib, int32_t ie,
        const flib::FilReport* filled = nullptr)
      : par_(par), routine_(routine), family_(family), ib_(ib), ie_(ie), filled_(filled) {}

  // The period that series are read for (set once it is checked).
  void set_period(int32_t first, int32_t last, int32_t nstep) noexcept {
    first_ = first;
    last_ = last;
    nstep_ = nstep;
  }
  int32_t ib() const noexcept { return ib_; }
  int32_t ie() const noexcept { return ie_; }
  // Elements IB..IE of a series.
  std::size_t extent() const noexcept { return static_cast<std::size_t>(int64_t{ie_} - ib_ + 1); }
  // Offsets (from IB) of the first and one past the last step of the period.
  std::size_t period_begin() const noexcept { return static_cast<std::size_t>(int64_t{first_} - ib_); }
  std::size_t period_end() const noexcept {
    return static_cast<std::size_t>(int64_t{first_} + (int64_t{last_} - first_ + 1) * nstep_ - ib_);
  }

  Family family() const noexcept { return family_; }
  // What the series reads said (the series message buffer of this reading).
  std::string_view series_message() const noexcept { return series_msgs_.message(); }
  FILLIST& list() noexcept { return par_; }
  const FILLIST& list() const noexcept { return par_; }

  // "x<routine>: <text>", the reader's message for a failure.
  std::string message(std::string_view text) const {
    std::string m = "x";
    m += routine_;
    m += ": ";
    m += text;
    return m;
  }
  [[noreturn]] void stop(std::string_view text) const { throw Stop{message(text)}; }

  // Entry number of a key the family reads; 0 when absent (or not read).
  int32_t find(const KeyRow& row) const {
    if (!reads(row, family_)) return 0;
    int32_t i = 0;
    return flib::KEYINDEX(par_, row.key, i) ? i : 0;
  }
  std::string_view value(int32_t i) const noexcept { return flib::fil_line(par_, i); }
  // Entry i's value held a NUL byte inside a word: the list holds it as a
  // blank, the word as two, so no number is read from it.
  bool nul(int32_t i) const noexcept { return filled_ != nullptr && filled_->nul_in_value(i); }
  const flib::FilReport* filled() const noexcept { return filled_; }
  void set_got(int32_t i, int32_t got) noexcept { par_.GOT[i - 1] = got; }

  // Stops unless the list can take one more entry (the key of `row`).
  void need_room(const KeyRow& row) const {
    if (par_.N >= 0 && par_.N < FILLIST_NKEY) return;
    std::string m = "No room in the parameter list for key  ";
    m += row.key;
    m += "  !";
    stop(m);
  }
  // Appends an absent key (DEF 1, GOT 1); stops when the list has no room.
  void append(const KeyRow& row) {
    need_room(row);
    flib::fil_append_default(par_, row.key, routine_);
  }
  // Appends an entry the reader keeps itself: DEF -1 and the row's GOT.
  void append_own(const KeyRow& row) {
    append(row);
    par_.DEF[par_.N - 1] = -1;
    par_.GOT[par_.N - 1] = row.got_appended;
  }

  [[noreturn]] void no_number(const KeyRow& row) const {
    std::string m = "No number in the value of key  ";
    m += row.key;
    m += "  !";
    stop(m);
  }

  // Real or whole number: the first number of the value (GOT 1); absent with
  // a default: the default, and the key appended. True when written.
  template <class T>
  bool number(const KeyRow& row, T& x) {
    if (!reads(row, family_)) return false;
    if (const int32_t i = find(row); i > 0) {
      T v{};
      if (nul(i) || !flib::read_number(value(i), v)) no_number(row);
      x = v;
      set_got(i, 1);
      return true;
    }
    if (row.append != Append::accessor) return false;
    append(row);
    x = static_cast<T>(row.dflt);
    return true;
  }

  // Series over IB..IE for the period: a constant or 'file;column' through
  // the series accessor, whose failures go to the series message buffer.
  void series(const KeyRow& row, std::span<float> s) {
    if (!reads(row, family_)) return;
    std::optional<float> dflt;
    if (const int32_t i = find(row); i == 0) {
      if (row.append != Append::accessor) return;
      need_room(row);  // the accessor appends the key with the default
      dflt = row.dflt;
    } else if (nul(i) && flib::is_constant_spec(value(i))) {
      no_number(row);
    }
    flib::PARGETTS(series_msgs_, par_, row.key, ib_, first_, last_, nstep_, s.first(extent()), dflt);
  }

  // Row `row.index` of a (9, IB:IE) table: the series is read into a copy
  // of the row, which goes back over IB..IE.
  void table_row(const KeyRow& row, std::span<float> table) {
    if (!reads(row, family_)) return;
    const std::size_t n = extent();
    const auto r = static_cast<std::size_t>(row.index - 1);
    work_.resize(n);
    for (std::size_t t = 0; t < n; ++t) work_[t] = table[t * BRISKO_NIONS + r];
    series(row, work_);
    for (std::size_t t = 0; t < n; ++t) table[t * BRISKO_NIONS + r] = work_[t];
  }

  // `out.size()` numbers read by the reader itself (GOT -1). False when the
  // key is absent; stops when the value holds fewer numbers.
  bool numbers(const KeyRow& row, std::span<float> out) {
    const int32_t i = find(row);
    if (i == 0) return false;
    std::array<float, 4> tmp{};
    const std::span<float> t = std::span<float>(tmp).first(out.size());
    std::copy(out.begin(), out.end(), t.begin());
    const flib::NumResult r = flib::read_numbers(value(i), t);
    if (nul(i) || !r.ok()) no_number(row);
    std::copy(t.begin(), t.end(), out.begin());
    set_got(i, -1);
    return true;
  }

  // A record's file name made a full path with the input file's folder;
  // stops when it does not fit the record.
  std::string full_path(const KeyRow& row, std::string_view name) const {
    std::string full(flib::trim_blanks(flib::FULLPATH(flib::field_text(par_.DIR, FILLIST_LINELEN), name)));
    if (full.size() > OUTVAR_FILELEN) {
      std::string m = "Full file name of key  ";
      m += row.key;
      m += "  is longer than 256 characters!";
      stop(m);
    }
    return full;
  }

 private:
  FILLIST& par_;
  std::string_view routine_;
  Family family_;
  int32_t ib_;
  int32_t ie_;
  const flib::FilReport* filled_;
  int32_t first_ = 0;
  int32_t last_ = 0;
  int32_t nstep_ = 1;
  std::vector<float> work_;
  flib::SeriesMessages series_msgs_;  // the reading's own, blank at its start
};

consteval const KeyRow& K(std::string_view key) { return key_row(kSoilKeys, key); }
consteval const KeyRow& W(std::string_view key) { return key_row(kWaterKeys, key); }

// The row of a soil key that the caller names at run time (a key of the
// table: the callers take them from lists written next to the call).
const KeyRow& row_of(std::string_view key) {
  const auto it = std::find_if(kSoilKeys.begin(), kSoilKeys.end(), [key](const KeyRow& r) { return r.key == key; });
  if (it == kSoilKeys.end()) throw std::logic_error("soil key missing from the table");
  return *it;
}

// Checks the period against IB..IE (index arithmetic in 64 bits).
void check_period(const Fetch& f, int32_t first, int32_t last, int32_t nstep) {
  if (first < f.ib()) f.stop("first year (time step) < IB!");
  if (nstep < 1) f.stop("steps per year < 1!");
  if (last < first) f.stop("last year < first year!");
  const int64_t end = int64_t{first} + (int64_t{last} - first + 1) * nstep - 1;
  if (end > f.ie()) f.stop("last year (time step) > IE!");
}

// Site text: the value up to its last non-blank, blank when absent; handed
// out at once, its first 127 characters when it is longer (the note that
// says so is returned, for the end of a reading that goes well).
std::string read_site(Fetch& f, const SoilInputs& out) {
  const int32_t i = f.find(K("SiteInfo"));
  const std::string_view site = i > 0 ? flib::trim_blanks(f.value(i)) : std::string_view{};
  // Cut to the buffer, never inside a UTF-8 character.
  const std::string_view handed = flib::utf8_prefix(site, out.siteinfo.size() - 1);
  flib::str2byte(flib::padded(handed, BRISKO_TEXTLEN), out.siteinfo.data(), out.siteinfo.size());
  if (site.size() < out.siteinfo.size()) return {};
  return "WREADINP: SiteInfo is longer than 127 characters: the site text handed out is cut!";
}

// Period: first and last year (QVZ: two numbers; GORVA, GORVA2: two items,
// or three numbers with the steps per year); the whole IB..IE without it.
void read_period(Fetch& f, const SoilInputs& out) {
  const KeyRow& row = K("period");
  std::array<int32_t, 3> p{f.ib(), f.ie(), 1};
  const int32_t i = f.find(row);
  if (i > 0) {
    const std::string_view v = f.value(i);
    const std::size_t n = f.family() == Family::qvz || flib::NITEMS(v) == 2 ? 2 : 3;
    std::array<int32_t, 3> r{0, 0, 1};
    const flib::NumResult res = flib::read_numbers(v, std::span<int32_t>(r).first(n));
    if (f.nul(i) || !res.ok()) f.no_number(row);
    p = r;
  }
  out.iyrb = p[0];
  out.iyre = p[1];
  out.nstep = p[2];
  check_period(f, p[0], p[1], p[2]);
  if (i > 0) f.set_got(i, -1);
  f.set_period(p[0], p[1], p[2]);
}

void read_soil(Fetch& f, const SoilInputs& out) {
  if (f.number(K("parentCa"), out.parentca)) out.parentca = std::min(out.parentca, 1.0f);
  f.number(K("thick"), out.thick);
  f.number(K("bulkdens"), out.bulkdens);
  f.series(K("Theta"), out.theta);
  f.series(K("pCO2fac"), out.pco2fac);
  f.number(K("CEC"), out.cec);
  f.number(K("Excmod"), out.excmod);
}

// Exchangeable fractions of Ca, Mg (and for QVZ K), given all together or
// not at all; without them the base saturation.
void read_exchange_fractions(Fetch& f, const SoilInputs& out) {
  out.eca0 = out.emg0 = out.ek0 = out.bsat0 = -1.0f;
  const bool qvz = f.family() == Family::qvz;
  const bool given = f.find(K("ECa_0")) > 0 || f.find(K("EMg_0")) > 0 || (qvz && f.find(K("EK_0")) > 0);
  if (!given) {
    f.number(K("bsat_0"), out.bsat0);
    return;
  }
  f.number(K("ECa_0"), out.eca0);
  f.number(K("EMg_0"), out.emg0);
  f.number(K("EK_0"), out.ek0);
  const bool a = out.eca0 < 0.0f;
  const bool b = out.emg0 < 0.0f;
  const bool c = qvz && out.ek0 < 0.0f;
  if ((a || b || c) && !(a && b && c)) {
    f.stop("None or all exchangeable fractions (ECa_0, EMg_0, EK_0) have to be defined!");
  }
}

void read_exchange_constants(Fetch& f, const SoilInputs& out) {
  std::fill(out.lgkex.begin(), out.lgkex.end(), BRISKO_MISSING_VALUE);
  for (const std::string_view key : {"lgKHBC", "lgKAlBC"}) {
    const KeyRow& row = row_of(key);
    f.number(row, out.lgkex[static_cast<std::size_t>(row.index - 1)]);
  }
  f.number(K("expAl"), out.expal);
  f.series(K("lgKAlox"), out.lgkalox);
  f.number(K("SO4admax"), out.so4admax);
  if (out.so4admax > 0.0f) f.number(K("SO4half"), out.so4half);
}

void read_carbon_nitrogen(Fetch& f, const SoilInputs& out) {
  f.series(K("Nim_acc"), out.nimacc);
  f.number(K("Cpool_0"), out.cpool0);
  f.number(K("CNrat_0"), out.cnrat0);
  f.number(K("CNratmin"), out.cnratmin);
  f.number(K("CNratmax"), out.cnratmax);
  f.number(K("CNratseq"), out.cnratseq);
  f.number(K("f_de"), out.fde);
}

// Organic anions: the model and its parameters are read only when the
// concentration is positive somewhere in IB..IE.
void read_organic_anions(Fetch& f, const SoilInputs& out) {
  out.rcoomod = -1;
  std::fill(out.rcoopars.begin(), out.rcoopars.end(), 0.0f);
  f.series(K("cRCOO"), out.crcoo);
  const std::span<const float> c = out.crcoo.first(f.extent());
  if (std::none_of(c.begin(), c.end(), [](float x) { return x > 0.0f; })) return;
  f.number(K("RCOOmod"), out.rcoomod);
  if (out.rcoomod < 0) return;
  const std::size_t n = out.rcoomod == 0 ? 3 : static_cast<std::size_t>(std::min(out.rcoomod, 3));
  f.numbers(K("RCOOpars"), out.rcoopars.first(n));
}

void read_minimum_concentrations(Fetch& f, const SoilInputs& out) {
  std::fill(out.cmin.begin(), out.cmin.end(), 0.0f);
  for (const std::string_view key : {"cN_min", "cCa_min", "cMg_min", "cK_min", "cP_min"}) {
    const KeyRow& row = row_of(key);
    f.number(row, out.cmin[static_cast<std::size_t>(row.index - 1)]);
  }
  f.series(K("TempC"), out.tempc);
  f.series(K("percol"), out.percol);
}

// Table rows of consecutive keys of the table, from `first` to `last`.
void read_rows(Fetch& f, std::string_view first, std::string_view last, std::span<float> table) {
  const KeyRow* const end = kSoilKeys.data() + kSoilKeys.size();
  for (const KeyRow* it = &row_of(first); it != end; ++it) {
    f.table_row(*it, table);
    if (it->key == last) break;
  }
}

// Uptake (QVZ, GORVA): from a growth series and element contents, or given
// row by row; NH4 uptake is 0.
void read_uptake(Fetch& f, const SoilInputs& out) {
  if (f.family() == Family::gorva2) return;
  const std::size_t n = f.extent();
  const bool growth = f.find(K("F_growth")) > 0;
  if (growth) {
    std::vector<float> fg(n, 0.0f);
    f.series(K("F_growth"), fg);
    // Element contents and the factors that turn them into ion uptake.
    struct Content {
      std::string_view key;
      float factor;
    };
    constexpr std::array<Content, 5> contents{{{"ctNst", 0.713f},
                                                {"ctCast", 0.5f},
                                                {"ctMgst", 0.823f},
                                                {"ctKst", 0.256f},
                                                {"ctPst", 0.32f}}};
    // All five rows are worked out before any goes into the table: an
    // uptake beyond the real range stops the reading with the table as the
    // caller left it.
    std::array<float, contents.size()> fc{};
    for (std::size_t c = 0; c < contents.size(); ++c) {
      float content = 0.0f;
      f.number(row_of(contents[c].key), content);
      fc[c] = contents[c].factor * content;
    }
    for (std::size_t c = 0; c < contents.size(); ++c) {
      for (std::size_t t = f.period_begin(); t < f.period_end(); ++t) {
        if (std::isfinite(fc[c] * fg[t])) continue;
        std::string m = "Uptake from  F_growth  and  ";
        m += contents[c].key;
        m += "  out of range in year (time step) ";
        m += std::to_string(int64_t{f.ib()} + static_cast<int64_t>(t));
        m += "!";
        f.stop(m);
      }
    }
    for (std::size_t c = 0; c < contents.size(); ++c) {
      const auto r = static_cast<std::size_t>(row_of(contents[c].key).index - 1);
      for (std::size_t t = f.period_begin(); t < f.period_end(); ++t) out.uptake[t * BRISKO_NIONS + r] = fc[c] * fg[t];
    }
  } else {
    read_rows(f, "N_gupt", "P_upt", out.uptake);
  }
  for (std::size_t t = 0; t < n; ++t) out.uptake[t * BRISKO_NIONS + 2] = 0.0f;
}

// Monitoring file: the caller's name, else the key's value, else the model
// name with ".mon"; made a full path.
void read_monfile(Fetch& f, const SoilInputs& out) {
  const KeyRow& row = K("monfile");
  std::string name;
  const std::string_view current(out.monfile.FILE, OUTVAR_FILELEN);
  if (!flib::is_blank(current)) {
    name = flib::trim_blanks(flib::field_text(current.data(), current.size()));
  } else if (const int32_t i = f.find(row); i > 0) {
    name = flib::trim_blanks(f.value(i));
  } else {
    f.append_own(row);
    name = flib::trim_blanks(flib::field_text(f.list().PROG, 16));
    name += ".mon";
  }
  const std::string full = f.full_path(row, name);
  flib::put_field(out.monfile.FILE, full);
  out.monfile.OK = -1;
}

void read_balfile(Fetch& f, const SoilInputs& out) {
  const KeyRow& row = K("balfile");
  const int32_t i = f.find(row);
  if (i == 0 || flib::is_blank(f.value(i))) return;
  const std::string full = f.full_path(row, f.value(i));
  flib::put_field(out.balfile.FILE, full);
  f.set_got(i, -1);
  out.balfile.OK = -1;
}

// Keys of GORVA and GORVA2 only.
void read_gorva(Fetch& f, const SoilInputs& out) {
  f.number(K("Carbonat"), out.parentca);
  f.number(K("Alox_0"), out.alox0);
  f.number(K("PO4admax"), out.po4admax);
  if (out.po4admax > 0.0f) f.number(K("PO4half"), out.po4half);
  for (const std::string_view key : {"lgKHAl", "lgKHCa", "lgKHMg", "lgKHK"}) {
    const KeyRow& row = row_of(key);
    f.number(row, out.lgkex[static_cast<std::size_t>(row.index - 1)]);
  }
  if (out.excmod == 1) f.number(K("expH"), out.exph);
  std::fill(out.alapars.begin(), out.alapars.end(), 0.0f);
  if (out.rcoomod >= 2) f.numbers(K("AlApars"), out.alapars);
  f.number(K("f_ni"), out.fni);

  // Al weathering: given, or weighted from base-cation weathering.
  if (f.find(K("Al_we")) > 0) {
    f.series(K("Al_we"), out.alwe);
    return;
  }
  // Weights of Ca, Mg, K and Na weathering in the Al weathering.
  const KeyRow& wrow = K("ratwAlBC");
  std::array<float, 4> w{};
  if (const int32_t i = f.find(wrow); i > 0) {
    const auto n = static_cast<std::size_t>(std::clamp(flib::NITEMS(f.value(i)), 0, 4));
    if (f.nul(i) || !flib::read_numbers(f.value(i), std::span<float>(w).first(n)).ok()) f.no_number(wrow);
    f.set_got(i, -1);
  } else {
    f.append_own(wrow);
    w = {2.0f, 2.0f, 0.0f, 0.0f};
  }
  auto al_we = [&](std::size_t t) {
    const float* we = &out.weath[t * BRISKO_NIONS];
    return w[0] * we[3] + w[1] * we[4] + w[2] * we[5] + w[3] * we[6];
  };
  // Weights and weathering within the real range whose weighted sum is not:
  // the reading stops with Al_we as the caller left it.
  for (std::size_t t = 0; t < f.extent(); ++t) {
    const float* we = &out.weath[t * BRISKO_NIONS];
    if (std::isfinite(al_we(t)) || !std::all_of(we + 3, we + 7, [](float x) { return std::isfinite(x); }))
      continue;
    std::string m = "Al weathering from  ratwAlBC  out of range in year (time step) ";
    m += std::to_string(int64_t{f.ib()} + static_cast<int64_t>(t));
    m += "!";
    f.stop(m);
  }
  for (std::size_t t = 0; t < f.extent(); ++t) out.alwe[t] = al_we(t);
}

// Observation records of the model's output variables. Returns the first
// variable's observations that found no record, as a message.
std::string read_observations(const Fetch& f, std::span<const VARDESC> vartab, MDXFN mdx,
                              const SoilInputs& out) {
  std::string first;
  for (const VARDESC& v : vartab) {
    std::string m = GETOBS(mdx, f.list(), std::string_view(v.NAME, sizeof v.NAME), out.obsrec.data(),
                           std::nullopt, static_cast<int32_t>(std::min<std::size_t>(out.obsrec.size(), INT32_MAX)),
                           f.filled());
    if (first.empty() && !m.empty()) first = f.message(m);
  }
  return first;
}

void check_extents(std::size_t n, std::initializer_list<std::size_t> series,
                   std::initializer_list<std::size_t> tables) {
  for (const std::size_t s : series) {
    if (s < n) throw std::length_error("series shorter than IB..IE");
  }
  for (const std::size_t s : tables) {
    if (s / BRISKO_NIONS < n) throw std::length_error("table shorter than IB..IE");
  }
}

}  // namespace

Family family_of(std::string_view model) noexcept {
  if (model.substr(0, 3) == "QVZ") return Family::qvz;
  if (model.substr(0, 6) == "GORVA2") return Family::gorva2;
  if (model.substr(0, 5) == "GORVA") return Family::gorva;
  return Family::none;
}

std::string READINP(std::span<const VARDESC> vartab, MDXFN mdx, FILLIST& par, int32_t ib, int32_t ie,
                    const SoilInputs& out) {
  const Family family = family_of(flib::trim_blanks(flib::field_text(par.PROG, 16)));
  if (family == Family::none) return "xREADINP: Unknown model!";

  flib::OpenError why = flib::OpenError::missing;
  const flib::FilReport filled = flib::FIL2LIST(par, &why);
  if (par.N < 0 && !filled.dictionary_unread) {
    const std::string_view name = flib::trim(flib::field_text(par.FILE, FILLIST_LINELEN));
    return flib::open_failure("xREADINP: ", "File", name, why);
  }
  // A key or value the list holds cut, entries it has no room for, or a
  // dictionary that cannot be read: nothing is read from such a list.
  if (std::string m = flib::fil_report_message(filled, "xREADINP: "); !m.empty()) return m;

  Fetch f(par, "READINP", family, ib, ie, &filled);
  try {
    std::string site_note = read_site(f, out);
    read_period(f, out);
    check_extents(f.extent(),
                  {out.theta.size(), out.pco2fac.size(), out.lgkalox.size(), out.nimacc.size(),
                   out.crcoo.size(), out.tempc.size(), out.percol.size(), out.alwe.size(), out.nfix.size()},
                  {out.weath.size(), out.uptake.size(), out.dep.size()});
    read_soil(f, out);
    read_exchange_fractions(f, out);
    read_exchange_constants(f, out);
    read_carbon_nitrogen(f, out);
    read_organic_anions(f, out);
    read_minimum_concentrations(f, out);
    read_rows(f, "Ca_we", "P_we", out.weath);
    read_uptake(f, out);
    f.series(K("N_fix"), out.nfix);
    read_rows(f, "SO2_dep", "P_dep", out.dep);
    f.number(K("AddSO4ss"), out.addso4ss);
    read_monfile(f, out);
    read_balfile(f, out);
    if (family != Family::qvz) read_gorva(f, out);
    // The message is taken before the model's index function runs.
    std::string m(f.series_message());
    std::string obs = read_observations(f, vartab, mdx, out);
    if (m.empty()) m = std::move(obs);
    if (m.empty()) m = std::move(site_note);
    return m;
  } catch (Stop& s) {
    return std::move(s.msg);
  }
}

std::string READINPW(FILLIST& par, int32_t ib, int32_t ie, int32_t iyrb, int32_t iyre, int32_t nstep,
                     const WaterInputs& out) {
  const Family family = family_of(flib::trim_blanks(flib::field_text(par.PROG, 16)));
  if (family != Family::qvz && family != Family::gorva) return "xREADINPw: Unknown model!";
  if (par.N < 0) return "xREADINPw: Parameter list not read!";

  Fetch f(par, "READINPw", family, ib, ie);
  try {
    check_period(f, iyrb, iyre, nstep);
    f.set_period(iyrb, iyre, nstep);
    if (out.mdocw.size() < f.extent()) throw std::length_error("series shorter than IB..IE");

    f.number(W("Area_c"), out.areac);
    if (!(out.areac > 0.0f)) return {};
    f.number(W("Area_l"), out.areal);
    std::fill(out.ret.begin(), out.ret.end(), 0.0f);
    f.number(W("depth_l"), out.depthl);
    f.number(W("retSO4"), out.ret[0]);
    f.number(W("retNO3"), out.ret[1]);
    f.number(W("pCO2facw"), out.pco2facw);
    f.number(W("expAlw"), out.expalw);
    f.number(W("lgKAloxw"), out.lgkaloxw);
    f.number(W("Orgmodw"), out.orgmodw);
    const std::span<float> mdoc = out.mdocw.first(f.extent());
    std::fill(mdoc.begin(), mdoc.end(), 0.0f);
    std::fill(out.orgparw.begin(), out.orgparw.end(), 0.0f);
    if (out.orgmodw >= 0) {
      const std::size_t n = out.orgmodw == 0 ? 3 : static_cast<std::size_t>(std::min(out.orgmodw, 3));
      if (f.numbers(W("Orgparw"), out.orgparw.first(n))) f.series(W("mDOCw"), mdoc);
    }
    if (family == Family::gorva) {
      f.number(W("retNH4"), out.ret[2]);
      std::fill(out.alaparw.begin(), out.alaparw.end(), 0.0f);
      if (out.orgmodw >= 2) f.numbers(W("AlAparw"), out.alaparw);
    }
  } catch (Stop& s) {
    return std::move(s.msg);
  }
  return std::string(f.series_message());
}

}  // namespace gorvunex
