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
#include "flib/keptlock.h"
#include "flib/numread.h"
#include "flib/text.h"
#include "gorvunex.h"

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
    msg = "xReadMet:  File name of " + std::string(key) + " longer than " +
          std::to_string(kMaxText) + " characters:  " + full;
    return std::nullopt;
  }
  return full;
}

// What the list could not hold of the project file (a key or value cut to
// its field, entries beyond the list's room, a dictionary that cannot be
// read). gorvunex's FIL2LIST, which fills the caller's list, has no word for
// it; the reader of the engine's own build reads the file the same way into
// a scratch list and says what it could not place.
// When the file cannot be opened again (the process ran out of file
// descriptors since), *why says why.
flib::FilReport what_the_list_left_out(const FILLIST& par, std::optional<flib::OpenError>* why = nullptr) {
  auto scratch = std::make_unique<FILLIST>();
  std::memcpy(scratch->FILE, par.FILE, sizeof par.FILE);
  flib::OpenError reason = flib::OpenError::missing;
  flib::FilReport r = flib::FIL2LIST(*scratch, &reason);
  if (why && scratch->N < 0 && scratch->N >= FILLIST_NO_UNIT) *why = reason;
  return r;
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

}  // namespace

std::string READMET(FILLIST& par, std::string_view outfile_in, MetProject& p) {
  std::string msg;

  flib::before_callout("gorvunex's FIL2LIST");
  FIL2LIST(&par);
  if (par.N == FILLIST_NO_MEMORY) throw std::bad_alloc();  // said as READMET's own shortage
  const std::string project(flib::trim_blanks(flib::TIDY(flib::field_text(par.FILE, 256))));
  if (par.N <= FILLIST_DICTIONARY_MISSING && par.N >= FILLIST_DICTIONARY_NO_UNIT) {
    // The dictionary could not be read: N says why, the project file (read
    // again into a scratch list) names it.
    flib::OpenError why = par.N == FILLIST_DICTIONARY_MISSING   ? flib::OpenError::missing
                          : par.N == FILLIST_DICTIONARY_NO_UNIT ? flib::OpenError::no_unit
                                                                : flib::OpenError::cannot_open;
    const flib::FilReport again = what_the_list_left_out(par);
    // The scratch read's own open of the dictionary names the reason that
    // N groups as "cannot be read" (not readable, not a file, UTF-16).
    if (why == flib::OpenError::cannot_open && again.dictionary_unread) why = again.dictionary_why;
    const std::string dict = again.dictionary.empty() ? "named in  " + project : again.dictionary;
    return flib::open_failure("xReadMet:  ", "Dictionary", dict, why);
  }
  if (par.N < 0) {
    // gorvunex's reader says why by N: missing, no unit free, or there but
    // not to be read; for the last, an open of our own names the reason.
    if (par.N == FILLIST_MISSING) return "xFil2List: File  " + project + "  does not exist!";
    flib::OpenError why = flib::OpenError::no_unit;
    if (par.N != FILLIST_NO_UNIT && flib::Unit::open_read(project, &why))
      why = flib::OpenError::cannot_open;  // it opens now: what failed there was the system
    if (why == flib::OpenError::missing) why = flib::OpenError::cannot_open;  // gone since
    return flib::open_failure("xFil2List: ", "File", project, why);
  }
  std::optional<flib::OpenError> again;
  flib::FilReport left = what_the_list_left_out(par, &again);
  if (again)  // gone, or the descriptors with it, since gorvunex's read
    return flib::open_failure("xFil2List: ", "File", project,
                              *again == flib::OpenError::missing ? flib::OpenError::cannot_open : *again);
  left.dictionary_unread = false;  // gorvunex's reader read it (N says so otherwise)
  if (std::string m = flib::fil_report_message(left, "xReadMet:  "); !m.empty()) return m;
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

  if (msg = flib::PARGETR(par, "Latitude", p.latitude); !msg.empty()) return msg;
  if (flib::PARGOT("Latitude", par) == 0)
    return "xReadMet: Latitude of location [degrees] missing!";
  if (msg = flib::PARGETR(par, "Longitude", p.longitude); !msg.empty()) return msg;
  if (flib::PARGOT("Longitude", par) == 0)
    return "xReadMet: Longitude of location [degrees] missing!";
  // Beyond a pole, or no number at all (a value past the float range reads
  // as infinite): the radiation and the grid cell would be nonsense.
  if (!(p.latitude >= -90.0f && p.latitude <= 90.0f))
    return "xReadMet: Latitude of location [degrees] must lie between -90 and 90!";
  if (!std::isfinite(p.longitude))
    return "xReadMet: Longitude of location [degrees] is not a finite number!";

  if (msg = get_with_default(par, "BegYear", p.begyear, int32_t{1}); !msg.empty()) return msg;
  if (msg = get_with_default(par, "MetYears", p.metyears, int32_t{1}); !msg.empty()) return msg;
  if (flib::KEYINDEX(par, "MetYears", idx) && par.DEF[idx - 1] == 1)
    flib::put_field(par.LINE[idx - 1], "1");

  // Resolutions of temperature, precipitation, sunshine: up to three whole
  // numbers; missing ones repeat the last one given.
  std::array<int32_t, 3> res = {1, 1, 1};
  if (flib::KEYINDEX(par, "TimeResolution", idx)) {
    const std::string_view value = value_of(par, idx);
    const int32_t items = std::min(flib::NITEMS(value), 3);
    if (items > 0) {
      if (!flib::read_numbers(value, std::span<int32_t>(res.data(), items)))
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
    if (msg = flib::PARGETR(par, r.key, *r.value); !msg.empty()) return msg;
  // Contents near the float limit leave no silt content to hand out.
  const float silt = (100.0f - p.clay) - p.sand;
  if (!std::isfinite(silt)) return "xReadMet:  Clay_ct and Sand_ct give a silt content out of range!";
  p.silt = silt;

  if (msg = flib::PARGETR(par, "OrgC_ct", p.orgc); !msg.empty()) return msg;
  if (msg = flib::PARGETR(par, "bulkdens", p.bulkdens); !msg.empty()) return msg;
  if (msg = flib::PARGETI(par, "modbulk", p.modbulk); !msg.empty()) return msg;
  if (msg = get_with_default(par, "GDDlim", p.gddlim, 5.0f); !msg.empty()) return msg;
  return note;
}

}  // namespace dravlin
