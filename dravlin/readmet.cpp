// The engine's project file.
#include "readmet.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "flib/IOlib/units.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

namespace dravlin {

namespace {

// The keywords of a project file.
constexpr std::string_view kKnownKeys[] = {
    "SiteInfo", "Longitude", "Latitude", "MetYears", "DefMetFile", "TimeResolution",
    "TempFile", "PrecFile",  "SunFile",  "Albedo",   "ThetaSat",   "ThetaFC",
    "ThetaWP",  "Theta1bar", "Clay_ct",  "Sand_ct",  "OrgC_ct",    "bulkdens",
    "modbulk",  "GDDlim",    "BegYear",  "outfile",  "SunshineUnits"};

bool known_key(std::string_view key) {
  for (std::string_view k : kKnownKeys)
    if (flib::same_text(key, k)) return true;
  return false;
}

// Value text of entry idx.
std::string_view value_of(const FILLIST& par, int32_t idx) { return flib::fil_line(par, idx); }

// A file name joined to the project file's folder; empty optional and a
// message when it does not fit the engine's text buffers.
std::optional<std::string> project_path(const FILLIST& par, std::string_view name,
                                        std::string_view key, std::string& msg) {
  std::string full(flib::trim_blanks(flib::FULLPATH(flib::field_text(par.DIR, 256), name)));
  if (full.size() > kMaxText) {
    msg = flib::file_message(
        "xReadMet:  File name of " + std::string(key) + " longer than " + std::to_string(kMaxText) + " characters:  ",
        full, "");
    return std::nullopt;
  }
  return full;
}

// A whole-number or real key with a default. A key written with an empty
// value (the program saves an empty field that way) takes the default, as
// an absent key does; its entry is marked as defaulted (DEF = GOT = 1).
template <class T>
std::string get_with_default(FILLIST& par, std::string_view key, T& value, T dflt) {
  int32_t idx = 0;
  if (flib::KEYINDEX(par, key, idx) && flib::is_blank(value_of(par, idx))) {
    value = dflt;
    par.DEF[idx - 1] = 1;
    par.GOT[idx - 1] = 1;
    return {};
  }
  if constexpr (std::is_same_v<T, float>) return flib::PARGETR(par, key, value, dflt);
  else return flib::PARGETI(par, key, value, dflt);
}

// A number of the project read by a typed reader (PARGETR, PARGETI, with
// or without a default): a value whose word holds a NUL byte (the list holds
// it as a blank, the word as two numbers) is no number, as the reader says
// of any value that does not read.
class Numbers {
 public:
  Numbers(FILLIST& par, const flib::FilReport& filled) : par_(par), filled_(filled) {}

  std::string real(std::string_view key, float& value) { return get(key, value); }
  std::string whole(std::string_view key, int32_t& value) { return get(key, value); }
  template <class T>
  std::string with_default(std::string_view key, T& value, T dflt) {
    if (std::string m = nul_word(key, std::is_same_v<T, float> ? "PARGETR" : "PARGETI"); !m.empty()) return m;
    return get_with_default(par_, key, value, dflt);
  }
  // The key's value holds a NUL byte inside a word.
  bool nul_in(std::string_view key) const {
    int32_t idx = 0;
    return flib::KEYINDEX(par_, key, idx) && filled_.nul_in_value(idx);
  }

 private:
  template <class T>
  std::string get(std::string_view key, T& value) {
    constexpr bool real = std::is_same_v<T, float>;
    if (std::string m = nul_word(key, real ? "PARGETR" : "PARGETI"); !m.empty()) return m;
    if constexpr (real) return flib::PARGETR(par_, key, value);
    else return flib::PARGETI(par_, key, value);
  }
  // The typed reader's message for a value that does not read.
  std::string nul_word(std::string_view key, std::string_view routine) const {
    if (!nul_in(key)) return {};
    return "x" + std::string(routine) + ": No number in the value of key  " + std::string(key) + "  !";
  }

  FILLIST& par_;
  const flib::FilReport& filled_;
};

}  // namespace

std::string READMET(FILLIST& par, std::string_view outfile_in, MetProject& p) {
  std::string msg;

  // One read of the file: the list and what it could not hold (a key or
  // value cut to its field, entries beyond its room, a dictionary that
  // cannot be read, NUL bytes inside words) come from the same bytes.
  flib::OpenError reason = flib::OpenError::missing;
  const flib::FilReport filled = flib::FIL2LIST(par, &reason);
  const std::string project(flib::trim_blanks(flib::TIDY(flib::field_text(par.FILE, 256))));
  if (par.N == FILLIST_MISSING) return flib::file_message("xFil2List: File  ", project, "  does not exist!");
  if (filled.dictionary_unread) return flib::open_failure("xReadMet:  ", "Dictionary", filled.dictionary, filled.dictionary_why);
  if (par.N < 0) return flib::open_failure("xFil2List: ", "File", project, reason);
  if (std::string m = flib::fil_report_message(filled, "xReadMet:  "); !m.empty()) return m;
  Numbers numbers(par, filled);
  const int32_t n = flib::fil_count(par);

  // Every key must belong to the schema; the first stranger is named.
  for (int32_t i = 1; i <= n; ++i) {
    if (!known_key(flib::fil_key(par, i)))
      return "xReadMet:  Unknown input parameter:  " +
             std::string(flib::trim_blanks(flib::fil_key(par, i)));
  }

  int32_t idx = 0;
  if (flib::KEYINDEX(par, "SunshineUnits", idx)) {
    if (flib::is_blank(value_of(par, idx))) return "xReadMet:  \"SunshineUnits\"  not specified!";
    par.GOT[idx - 1] = -1;
  }

  // A site text longer than the engine's buffer is handed out cut; the
  // reading goes on, and a note says so when nothing else goes wrong.
  std::string note;
  if (flib::KEYINDEX(par, "SiteInfo", idx)) {
    const std::string_view site = flib::trim_blanks(value_of(par, idx));
    if (site.size() > kMaxText)
      note = "WReadMet:  SiteInfo is longer than " + std::to_string(kMaxText) +
             " characters: the site text handed out is cut!";
    p.siteinfo = std::string(flib::utf8_prefix(site, kMaxText));  // never inside a UTF-8 character
    par.GOT[idx - 1] = -1;
  } else {
    p.siteinfo = std::string();
  }

  if (msg = numbers.real("Latitude", p.latitude); !msg.empty()) return msg;
  if (flib::PARGOT("Latitude", par) == 0)
    return "xReadMet: Latitude of location [degrees] missing!";
  if (msg = numbers.real("Longitude", p.longitude); !msg.empty()) return msg;
  if (flib::PARGOT("Longitude", par) == 0)
    return "xReadMet: Longitude of location [degrees] missing!";
  // Beyond a pole, or no number at all (a value past the float range reads
  // as infinite): the radiation and the grid cell would be nonsense.
  if (!(p.latitude >= -90.0f && p.latitude <= 90.0f))
    return "xReadMet: Latitude of location [degrees] must lie between -90 and 90!";
  if (!std::isfinite(p.longitude))
    return "xReadMet: Longitude of location [degrees] is not a finite number!";

  if (msg = numbers.with_default("BegYear", p.begyear, int32_t{1}); !msg.empty()) return msg;
  if (msg = numbers.with_default("MetYears", p.metyears, int32_t{1}); !msg.empty()) return msg;
  if (flib::KEYINDEX(par, "MetYears", idx) && par.DEF[idx - 1] == 1)
    flib::put_field(par.LINE[idx - 1], "1");

  // Resolutions of temperature, precipitation, sunshine: up to three whole
  // numbers; missing ones repeat the last one given.
  std::array<int32_t, 3> res = {1, 1, 1};
  if (flib::KEYINDEX(par, "TimeResolution", idx)) {
    const std::string_view value = value_of(par, idx);
    const int32_t items = std::min(flib::NITEMS(value), 3);
    if (items > 0) {
      if (numbers.nul_in("TimeResolution") || !flib::read_numbers(value, std::span<int32_t>(res.data(), items)))
        return "xReadMet:  TimeResolution must hold whole numbers:  " +
               std::string(flib::trim_blanks(value));
      for (int32_t k = items; k < 3; ++k) res[k] = res[items - 1];
    }
    par.GOT[idx - 1] = -1;
  }
  p.iresv = res;

  if (flib::KEYINDEX(par, "DefMetFile", idx)) {
    auto name = project_path(par, value_of(par, idx), "DefMetFile", msg);
    if (!name) return msg;
    p.defmetfile = flib::TIDY(*name);
    par.GOT[idx - 1] = -1;
  } else {
    p.defmetfile = std::string();
  }

  std::optional<std::string>* datafiles[3] = {&p.tempfile, &p.precfile, &p.sunfile};
  constexpr std::string_view kDataKeys[3] = {"TempFile", "PrecFile", "SunFile"};
  for (int k = 0; k < 3; ++k) {
    if (flib::KEYINDEX(par, kDataKeys[k], idx)) {
      auto name = project_path(par, value_of(par, idx), kDataKeys[k], msg);
      if (!name) return msg;
      *datafiles[k] = std::move(*name);
      par.GOT[idx - 1] = -1;
    } else {
      *datafiles[k] = std::string();
    }
  }

  // Output name: the caller's, else the outfile keyword; a trailing "/x"
  // gives the flag x.
  std::string out = flib::TIDY(outfile_in);
  if (flib::is_blank(out)) {
    if (!flib::KEYINDEX(par, "outfile", idx)) return "xReadMet: \"outfile\" missing!";
    out = flib::TIDY(flib::trim_blanks(value_of(par, idx)));
  }
  std::string flag = " ";
  const std::size_t len = flib::trim_blanks(out).size();
  if (len >= 3 && out[len - 2] == '/') {
    flag = out.substr(len - 1, 1);
    out.resize(len - 2);
  }
  if (!flib::is_blank(out)) {
    auto name = project_path(par, out, "outfile", msg);
    if (!name) return msg;
    out = std::move(*name);
  } else {
    out.clear();
  }
  p.outfile = out;
  p.outflag = flag;

  // Soil and surface values: kept as the caller gave them when absent.
  struct RealKey {
    std::string_view key;
    float* value;
  };
  const RealKey soil[] = {{"Albedo", &p.albedo},   {"ThetaSat", &p.thetasat},
                          {"ThetaFC", &p.thetafc}, {"ThetaWP", &p.thetawp},
                          {"Theta1bar", &p.theta1bar}, {"Clay_ct", &p.clay},
                          {"Sand_ct", &p.sand}};
  for (const RealKey& r : soil)
    if (msg = numbers.real(r.key, *r.value); !msg.empty()) return msg;
  // Contents near the float limit leave no silt content to hand out.
  const float silt = (100.0f - p.clay) - p.sand;
  if (!std::isfinite(silt)) return "xReadMet:  Clay_ct and Sand_ct give a silt content out of range!";
  p.silt = silt;

  if (msg = numbers.real("OrgC_ct", p.orgc); !msg.empty()) return msg;
  if (msg = numbers.real("bulkdens", p.bulkdens); !msg.empty()) return msg;
  if (msg = numbers.whole("modbulk", p.modbulk); !msg.empty()) return msg;
  if (msg = numbers.with_default("GDDlim", p.gddlim, 5.0f); !msg.empty()) return msg;
  return note;
}

}  // namespace dravlin
