/*
 * Loads the two engine libraries at run time, binds their exports, and wraps each engine call over
 * the store's fixed-size buffers. A run goes through ReadInputFile (READMET fills the parameter
 * list and the site settings), then ReadMeteo (GETMET builds the daily weather and sets NDays and
 * NMonths), then RunHydrology (yearly balance, means, PAR and season). ComputeWaterContents and
 * ComputeBulkDensity work on the soil fields alone. Engine messages come back in blank-filled
 * buffers; a non-blank first letter is turned into EBriskoError. Keyword lookups scan the FILLIST
 * that READMET filled.
 */
#include "THydrology.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "Errors.h"
#include "FileNames.h"
#include "Ugenfuncs.h"
#include "dravlin.h"
#include "plimsek.h"

// Entry points of the two libraries. The handles are never released: the
// libraries keep module state for the life of the process.
struct THydrology::Entries {
  decltype(&::DRAVLIN) DRAVLIN = nullptr;
  decltype(&::GETSCAFICOL) GETSCAFICOL = nullptr;
  decltype(&::MUALVGEN) MUALVGEN = nullptr;
  decltype(&::SWHCAP) SWHCAP = nullptr;
  decltype(&::READMET) READMET = nullptr;
  decltype(&::GETMET) GETMET = nullptr;
  decltype(&::TOPPAR) TOPPAR = nullptr;
  decltype(&::GRNDENE) GRNDENE = nullptr;
  decltype(&::SEASON) SEASON = nullptr;
  decltype(&::PEDO_RHO) PEDO_RHO = nullptr;
  // Library handles, kept alongside the entry points resolved from them.
  void* dravlin = nullptr;
  void* plimsek = nullptr;
};

namespace {

constexpr float MissingFloor = BRISKO_MISSING_VALUE;  // values at or below it are missing

// Looks a symbol up in an open library and casts it to the entry's pointer type. A missing symbol
// throws the given message, so construction stops at the first missing export.
template <class F> void Bind(void* lib, const char* symbol, F& entry, const char* message) {
  entry = reinterpret_cast<F>(dlsym(lib, symbol));
  if (!entry) throw EBriskoError(message);
}

// A message buffer of the engine: 127 blanks and a NUL.
void BlankBuffer(char (&buf)[THydrology::TextLen]) {
  // The engine expects space-filled text rather than zeros; the last byte is kept as the
  // terminator.
  std::memset(buf, ' ', sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
}

// Raises the engine's message without its marker letter when it is not blank.
void CheckMessage(const char (&msg)[THydrology::TextLen]) {
  if (msg[0] == ' ') return;
  // strnlen bounds the scan to the buffer even if no NUL was left. The marker letter is dropped,
  // e.g. "xReadMet: ..." raises "ReadMet: ...".
  const size_t n = strnlen(msg, sizeof msg);
  throw EBriskoError(n > 0 ? std::string(msg + 1, n - 1) : std::string());
}

// Key of an entry: up to its first blank, white space removed.
std::string EntryKey(const FILLIST& list, int i) {
  // Keys are fixed-width fields that may be padded with blanks or NULs. Cutting at the first blank
  // and then at the first NUL handles both kinds of padding.
  std::string_view key(list.KEY[i], FILLIST_KEYLEN);
  key = key.substr(0, key.find(' '));
  return RemoveBlanks(key.substr(0, key.find('\0')));
}

// Clamps the engine's count to the list's capacity, so a bad N cannot index past KEY.
int EntryCount(const FILLIST& list) { return std::clamp<int32_t>(list.N, 0, FILLIST_NKEY); }

// Position of the first entry with the key, or -1 when there is none.
int FindEntry(const FILLIST& list, const std::string& name) {
  const int n = EntryCount(list);
  // When a key occurs twice, only its first entry is ever found.
  for (int i = 0; i < n; ++i)
    if (EntryKey(list, i) == name) return i;
  return -1;
}

}  // namespace

THydrology::THydrology(const std::string& libDir) : list_(std::make_unique<FILLIST>()) {
  // Zeroing the list makes EntryCount 0 before any read, so lookups find nothing.
  std::memset(list_.get(), 0, sizeof(FILLIST));
  // Every series is sized once for MaxYears years, e.g. DaysPerYear * 1001 values per daily
  // vector, so the engine writes into buffers that never need resizing.
  const size_t days = static_cast<size_t>(DaysPerYear) * MaxYears;
  for (auto* v : {&TEMPD, &PRECD, &PSUND, &SURPD, &QICKD, &THETAD, &RFMID, &RFNID, &RFDED, &PETD,
                  &AETD, &PSD, &PARD, &ENED})
    v->assign(days, 0.0f);
  RFMIRM.assign(static_cast<size_t>(MonthsPerYear) * MaxYears, 0.0f);
  SUNUPV.assign(DaysPerYear, 0.0f);
  for (auto* v : {&PSAV, &QFAV, &PRECAV, &THETAV, &AETAV, &PETAV, &RFMIAV, &RFNIAV, &RFMIRAV,
                  &RFDEAV, &TEMPAV, &PARAV})
    v->assign(MaxYears, 0.0f);
  LSEASONV.assign(MaxYears, 0);

  // Entries are built in a local and only moved into lib_ after every bind has succeeded.
  auto e = std::make_shared<Entries>();
  // RTLD_NOW resolves all of the library's symbols at load, so an unresolvable library fails here
  // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
  e->dravlin = dlopen((libDir + "libdravlin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!e->dravlin) throw EBriskoError("Cannot load dravlin.dll");
  Bind(e->dravlin, "DRAVLIN", e->DRAVLIN, "Cannot find routine DRAVLIN in dravlin.dll");
  Bind(e->dravlin, "READMET", e->READMET, "Cannot find routine ReadMet in dravlin.dll");
  Bind(e->dravlin, "GETMET", e->GETMET, "Cannot find routine GetMet in dravlin.dll");
  Bind(e->dravlin, "GRNDENE", e->GRNDENE, "Cannot find routine grndEne in dravlin.dll");
  Bind(e->dravlin, "TOPPAR", e->TOPPAR, "Cannot find routine topPAR in dravlin.dll");
  Bind(e->dravlin, "SEASON", e->SEASON, "Cannot find routine Season in dravlin.dll");
  Bind(e->dravlin, "SWHCAP", e->SWHCAP, "Cannot find routine swhcap in dravlin.dll");
  Bind(e->dravlin, "MUALVGEN", e->MUALVGEN, "Cannot find routine MUALVGEN in dravlin.dll");
  Bind(e->dravlin, "PEDO_RHO", e->PEDO_RHO, "Cannot find routine PEDO_RHO in dravlin.dll");
  e->plimsek = dlopen((libDir + "libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!e->plimsek) throw EBriskoError("Cannot load plimsek.dll");
  Bind(e->plimsek, "GETSCAFICOL", e->GETSCAFICOL, "Cannot find routine GETSCAFICOL in plimsek.dll");
  lib_ = std::move(e);
}

void THydrology::SetFileField(char (&field)[TextLen], const std::string& name, std::string_view key,
                              std::string_view folder) {
  // The field must also hold the terminating NUL, so at most TextLen-1 bytes fit.
  if (name.size() >= TextLen) throw EBriskoError(FileNameTooLong(key, name, TextLen - 1, folder));
  // Zero-filling first keeps the copy NUL-terminated and clears the rest of any longer earlier
  // name.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), name.size());
}

void THydrology::CheckYears() const {
  if (NYears < 0 || NYears > MaxYears)
    throw EBriskoError("Number of meteo years must be between 0 and " + std::to_string(MaxYears) + " !");
}

void THydrology::ReadInputFile(const std::string& fileName) {
  // The project name must leave room for a NUL in FILE, just as file fields do.
  if (fileName.size() >= sizeof list_->FILE)
    throw EBriskoError(FileNameTooLong("Project file", fileName, sizeof list_->FILE - 1, {}));
  char metFile[TextLen], msg[TextLen], outFile[TextLen] = "brisko.out", siteInfo[TextLen] = {};
  char flag[2] = {};
  BlankBuffer(metFile);
  BlankBuffer(msg);
  // The project name and the program name "Brisko" go to READMET through the list, NUL-padded.
  std::memset(list_->FILE, 0, sizeof list_->FILE);
  std::memcpy(list_->FILE, fileName.data(), fileName.size());
  std::memset(list_->PROG, 0, sizeof list_->PROG);
  std::memcpy(list_->PROG, "Brisko", 6);
  // begYear, modBulk and gddLim receive values READMET reads but this store does not keep.
  int32_t begYear = 1, modBulk = 0;
  float gddLim = 5.0f;
  lib_->READMET(list_.get(), metFile, outFile, flag, siteInfo, &Longitude, &Latitude, &begYear,
                &NYears, IRESV.data(), TempFile, PrecFile, SunFile, &Albedo, &ThetaSat, &ThetaFC,
                &ThetaWP, &Theta1bar, &Clay, &Silt, &Sand, &OrgC, &modBulk, &BulkDens, &gddLim,
                msg);
  // An 'x' message about an over-long file name is replaced by the full explanation, which throws.
  // Other 'x' messages fall through and are raised by CheckMessage.
  if (msg[0] == 'x') ExplainLongName(msg, fileName, outFile);
  // "W": READMET read everything and cut only its copy of the site text;
  // the program takes the site text whole from the list.
  if (msg[0] != 'W') CheckMessage(msg);
  // A blank first byte means no meteo file was named. Otherwise the blank padding is cut before
  // storing, so SetFileField throws when the name does not fit MetFile.
  if (metFile[0] != ' ')
    SetFileField(MetFile, StripTrailingBlanks(std::string_view(metFile, strnlen(metFile, sizeof metFile - 1))));
}

void THydrology::ExplainLongName(const char (&msg)[TextLen], const std::string& fileName,
                                 const char (&outFile)[TextLen]) const {
  // "xReadMet:  File name of <key> longer than 127 characters:  <name cut>"
  constexpr std::string_view prefix = "xReadMet:  File name of ";
  const std::string_view m(msg, strnlen(msg, TextLen));
  // Any other message returns here and is left to the caller.
  if (m.substr(0, prefix.size()) != prefix) return;
  const std::string_view rest = m.substr(prefix.size());
  const std::string key(rest.substr(0, rest.find(' ')));
  std::string name;
  // outfile is taken from READMET's output buffer; every other key comes from the parameter list.
  if (key == "outfile") {
    name = TrimText(std::string_view(outFile, strnlen(outFile, TextLen)));
  } else {
    bool read = false;
    GetKeywordText(key, read, name);
    name = TrimText(name);
  }
  // When the name cannot be recovered, the engine's own message stands.
  if (name.empty()) return;
  // Joined as the engine's reader joins it: an anchored name (".", a
  // separator first, or a drive) stands as it is.
  const bool anchored = name.empty() || name[0] == '.' || name[0] == '/' || name[0] == '\\' ||
                        (name.size() >= 2 && name[1] == ':');
  const std::string folder = anchored ? std::string() : FilePathOf(fileName);
  throw EBriskoError(FileNameTooLong(key, folder + name, TextLen - 1, folder));
}

void THydrology::ReadMeteo() {
  // NYears indexes buffers sized for MaxYears years, so it is checked before every engine call
  // that uses it.
  CheckYears();
  char msg[TextLen];
  BlankBuffer(msg);
  // GETMET is told the length of the name fields it reads.
  const int32_t nchar = TextLen;
  lib_->GETMET(&nchar, MetFile, TempFile, PrecFile, SunFile, &Longitude, &Latitude, &NYears,
               IRESV.data(), TEMPD.data(), PRECD.data(), PSUND.data(), ENED.data(), msg);
  // NDays and NMonths are set before the message is checked, so they follow NYears even when the
  // call raises.
  NDays = DaysPerYear * NYears;
  NMonths = MonthsPerYear * NYears;
  CheckMessage(msg);
}

void THydrology::RunHydrology() {
  CheckYears();
  // Each volumetric water content is scaled by Thickness before being passed, e.g. ThetaFC 0.3
  // with Thickness 1.0 stays 0.3.
  const float wp = ThetaWP * Thickness, fc = ThetaFC * Thickness, sat = ThetaSat * Thickness,
              bar1 = Theta1bar * Thickness;
  lib_->DRAVLIN(&NYears, TEMPD.data(), PRECD.data(), PSUND.data(), &Latitude, &Albedo, &wp, &fc,
                &sat, &bar1, TEMPAV.data(), PRECAV.data(), PETAV.data(), AETAV.data(), PSAV.data(),
                QFAV.data(), THETAV.data(), RFMIAV.data(), RFNIAV.data(), RFDEAV.data(),
                RFMIRAV.data(), RFMIRM.data(), PETD.data(), AETD.data(), PSD.data(), QICKD.data(),
                THETAD.data(), RFMID.data(), RFNID.data(), RFDED.data());
  const size_t ny = static_cast<size_t>(NYears);
  // Only the first NYears yearly values are averaged; the rest of each buffer is ignored.
  auto years = [ny](const std::vector<float>& v) { return std::span<const float>(v.data(), ny); };
  MeanPS = MeanAbove(years(PSAV), MissingFloor);
  MeanQF = MeanAbove(years(QFAV), MissingFloor);
  // The percolation mean is derived from the two means rather than from a yearly series, e.g. PS
  // 200 and QF 50 give 250.
  MeanPercol = MeanPS + MeanQF;
  MeanTemp = MeanAbove(years(TEMPAV), MissingFloor);
  MeanPrec = MeanAbove(years(PRECAV), MissingFloor);
  MeanPET = MeanAbove(years(PETAV), MissingFloor);
  MeanAET = MeanAbove(years(AETAV), MissingFloor);
  MeanTheta = MeanAbove(years(THETAV), MissingFloor);
  MeanRFMI = MeanAbove(years(RFMIAV), MissingFloor);
  MeanRFNI = MeanAbove(years(RFNIAV), MissingFloor);
  MeanRFDE = MeanAbove(years(RFDEAV), MissingFloor);
  MeanRFMIR = MeanAbove(years(RFMIRAV), MissingFloor);
  const size_t nd = ny * DaysPerYear;
  // Daily surplus is filled only for the run's days; the tail of the buffer keeps whatever it
  // held.
  for (size_t i = 0; i < nd; ++i) SURPD[i] = PSD[i] + QICKD[i];
  // TOPPAR reads ENED, which GETMET fills, so ReadMeteo must have run first.
  lib_->TOPPAR(&Latitude, &NYears, ENED.data(), PARAV.data(), PARD.data(), SUNUPV.data());
  MeanPAR = MeanAbove(years(PARAV), MissingFloor);
  lib_->SEASON(&NYears, TEMPD.data(), LSEASONV.data());
  // Season lengths are integers, so the missing floor is converted to int for the comparison and
  // the mean is stored as a float.
  MeanSeason = static_cast<float>(
      MeanAboveInt(std::span<const int32_t>(LSEASONV.data(), ny), static_cast<int32_t>(MissingFloor)));
}

void THydrology::ComputeWaterContents() {
  const int32_t topsoil = 1;
  // Organic matter is organic carbon times 1.72, e.g. OrgC 2 gives 3.44.
  const float om = 1.72f * OrgC;
  // Silt is the remainder to 100 percent, e.g. Clay 20 and Sand 30 give 50, and it is stored in
  // the store.
  Silt = 100.0f - Clay - Sand;
  const float hFC = 316.0f, hWP = 15000.0f, h1bar = 1000.0f;
  float sat = 0;
  // The saturated content comes from the first call only; the later calls write theirs into a
  // discarded local.
  lib_->MUALVGEN(&topsoil, &BulkDens, &om, &Clay, &Silt, &hFC, &CompThetaSat, &CompThetaFC);
  lib_->MUALVGEN(&topsoil, &BulkDens, &om, &Clay, &Silt, &hWP, &sat, &CompThetaWP);
  lib_->MUALVGEN(&topsoil, &BulkDens, &om, &Clay, &Silt, &h1bar, &sat, &CompTheta1bar);
}

float THydrology::ComputeBulkDensity(int32_t function) {
  Silt = 100.0f - Clay - Sand;
  // function is a by-value copy, and the engine receives a pointer to that copy.
  return lib_->PEDO_RHO(&function, &OrgC, &Clay, &Silt);
}

void THydrology::GetKeywordValue(const std::string& name, bool& read, std::string& value) const {
  read = false;
  value.clear();
  const int i = FindEntry(*list_, name);
  if (i < 0) return;
  // read is true only when the entry exists and its GOT flag is non-zero.
  read = list_->GOT[i] != 0;
  // Only the first 63 bytes of the line are taken, cut at a NUL; trailing blanks stay.
  std::string_view v(list_->LINE[i], 63);
  value = std::string(v.substr(0, v.find('\0')));
}

void THydrology::GetKeywordText(const std::string& name, bool& read, std::string& value) const {
  read = false;
  value.clear();
  const int i = FindEntry(*list_, name);
  if (i < 0) return;
  read = list_->GOT[i] != 0;
  // The whole field is taken, cut at a NUL and stripped of trailing blanks.
  std::string_view v(list_->LINE[i], FILLIST_LINELEN);
  value = StripTrailingBlanks(v.substr(0, v.find('\0')));
}

int THydrology::CountKnownKeywords(int n, const std::string* names) const {
  int count = 0;
  const int entries = EntryCount(*list_);
  // Every matching entry with DEF 0 counts, so a key listed twice in the file counts twice, and a
  // name given twice in names counts again.
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < entries; ++i)
      if (list_->DEF[i] == 0 && EntryKey(*list_, i) == names[k]) ++count;
  return count;
}
