// C boundary of dravlin. Each wrapper turns the caller's addresses into spans
// and texts, calls the C++ routine and hands the results back. Its failure
// channel is stated above it: a message or status argument that any
// exception turns into the routine's own failure text or code; for routines
// without one, either the C++ routine is noexcept (checked below) or the call
// runs through run_quietly. Every pointer argument is checked first through
// flib/boundary.h (an absent one is reported through the same channel, and
// an export without one returns without writing). The exports follow the
// order of dravlin.h. Only SWHCAP locks (its soil-class table, only while it
// touches it: tests/threads/kept_state.txt); the others keep nothing and run
// side by side. Each that reads or writes files or calls
// out starts with flib::ExportCall (a cancellation during the call takes
// effect when it returns).
#include "dravlin.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "calendar.h"
#include "flib/boundary.h"
#include "driver.h"
#include "flib/fixtext.h"
#include "getmet.h"
#include "pickcli.h"
#include "readmet.h"
#include "soil.h"
#include "solar.h"
#include "todaily.h"

static_assert(DRAVLIN_DAYS_PER_YEAR == dravlin::kDaysPerYear, "the exported year is the engine's");
static_assert(int{PICKCLI_NO_MEMORY} == int{dravlin::PICKCLI_NO_MEMORY} && int{SWHCAP_NO_MEMORY} == int{dravlin::SWHCAP_NO_MEMORY},
              "the exported codes are the routines'");
static_assert(DRAVLIN_MONTHS_PER_YEAR == dravlin::kMonthsPerYear, "the exported year is the engine's");

namespace {

constexpr std::size_t kNormals = dravlin::kMonthsPerYear;

// Daily and monthly series of ny years at the boundary (ny >= 0 checked by
// the caller).
std::size_t days_of(int32_t ny) { return static_cast<std::size_t>(ny) * dravlin::kDaysPerYear; }
std::size_t months_of(int32_t ny) { return static_cast<std::size_t>(ny) * dravlin::kMonthsPerYear; }

// Runs a routine that has no status of its own; its C++ form throws only on
// series shorter than the counts, which the spans built here cannot be.
template <class F>
void run_quietly(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// Hands a text out into a caller's buffer: blank-padded, cut, NUL-ended.
void put_text(const std::optional<std::string>& text, char* buf, std::size_t size) {
  if (text) flib::set_message(buf, size, *text);
}

// One in/out number of READMET: the caller's value goes into the project
// record before the call and the record's value comes back after it.
template <class T>
struct Passed {
  T* arg;
  T dravlin::MetProject::*field;
  void in(dravlin::MetProject& p) const { p.*field = *arg; }
  void out(const dravlin::MetProject& p) const { *arg = p.*field; }
};

}  // namespace

// --- Project file, meteorological data, monthly-to-daily conversion ---

// Failure channel: msg ("x..." text; absent arguments and out of memory
// included; nothing at all without msg). par: the
// caller's record (PROG, FILE set), filled; the 128-byte texts defmetfile,
// siteinfo, tempfile, precfile, sunfile out; outfile in/out; outflag 2 bytes
// out; numbers in/out (kept where the key is absent). Outputs of steps after
// an error keep the caller's values.
void READMET(FILLIST* par, char* defmetfile, char* outfile, char* outflag, char* siteinfo,
             float* longitude, float* latitude, int32_t* begyear, int32_t* metyears,
             int32_t* iresv, char* tempfile, char* precfile, char* sunfile, float* albedo,
             float* thetasat, float* thetafc, float* thetawp, float* theta1bar, float* clay,
             float* silt, float* sand, float* orgc, int32_t* modbulk, float* bulkdens,
             float* gddlim, char* msg) {
  const flib::ExportCall call;
  if (flib::report_missing(msg, BRISKO_TEXTLEN, "xReadMet: ",
                           {{"par", par},           {"defmetfile", defmetfile}, {"outfile", outfile},
                            {"outflag", outflag},   {"siteinfo", siteinfo},     {"longitude", longitude},
                            {"latitude", latitude}, {"begyear", begyear},       {"metyears", metyears},
                            {"iresv", iresv},       {"tempfile", tempfile},     {"precfile", precfile},
                            {"sunfile", sunfile},   {"albedo", albedo},         {"thetasat", thetasat},
                            {"thetafc", thetafc},   {"thetawp", thetawp},       {"theta1bar", theta1bar},
                            {"clay", clay},         {"silt", silt},             {"sand", sand},
                            {"orgc", orgc},         {"modbulk", modbulk},       {"bulkdens", bulkdens},
                            {"gddlim", gddlim}}))
    return;
  using P = dravlin::MetProject;
  using F = Passed<float>;
  using I = Passed<int32_t>;
  // The in/out numbers in the order of the arguments.
  const std::array<std::variant<F, I>, 16> numbers{
      F{longitude, &P::longitude}, F{latitude, &P::latitude}, I{begyear, &P::begyear},
      I{metyears, &P::metyears},   F{albedo, &P::albedo},     F{thetasat, &P::thetasat},
      F{thetafc, &P::thetafc},     F{thetawp, &P::thetawp},   F{theta1bar, &P::theta1bar},
      F{clay, &P::clay},           F{silt, &P::silt},         F{sand, &P::sand},
      F{orgc, &P::orgc},           I{modbulk, &P::modbulk},   F{bulkdens, &P::bulkdens},
      F{gddlim, &P::gddlim}};
  std::string m;
  try {
    P p;
    for (const auto& n : numbers) std::visit([&p](const auto& x) { x.in(p); }, n);
    for (std::size_t k = 0; k < p.iresv.size(); ++k) p.iresv[k] = iresv[k];
    m = dravlin::READMET(*par, flib::byte2str(outfile, BRISKO_TEXTLEN, BRISKO_TEXTLEN), p);
    put_text(p.defmetfile, defmetfile, BRISKO_TEXTLEN);
    put_text(p.outfile, outfile, BRISKO_TEXTLEN);
    put_text(p.outflag, outflag, 2);
    put_text(p.siteinfo, siteinfo, BRISKO_TEXTLEN);
    put_text(p.tempfile, tempfile, BRISKO_TEXTLEN);
    put_text(p.precfile, precfile, BRISKO_TEXTLEN);
    put_text(p.sunfile, sunfile, BRISKO_TEXTLEN);
    for (const auto& n : numbers) std::visit([&p](const auto& x) { x.out(p); }, n);
    for (std::size_t k = 0; k < p.iresv.size(); ++k) iresv[k] = p.iresv[k];
  } catch (...) {
    // Said without allocating: memory may still be short.
    flib::set_message(msg, BRISKO_TEXTLEN, "xReadMet:  Cannot read the project file (out of memory)!");
    return;
  }
  flib::set_message(msg, BRISKO_TEXTLEN, m);
}

// Failure channel: errmsg ("x..." text; absent arguments and out of memory
// included); nothing at all without nchar or errmsg or when nchar <= 0
// leaves no room for it. nchar: length of the five text
// buffers; defmetfile, tempfile, precfile, sunfile: NUL-ended texts in;
// longitude, latitude, ny, iresv[3] in; tempd, precd, psund, ened: 365*ny
// floats out (caller's), written only on success.
void GETMET(const int32_t* nchar, const char* defmetfile, const char* tempfile,
            const char* precfile, const char* sunfile, const float* longitude,
            const float* latitude, const int32_t* ny, const int32_t* iresv, float* tempd,
            float* precd, float* psund, float* ened, char* errmsg) {
  const flib::ExportCall call;
  if (nchar == nullptr || *nchar <= 0) return;
  const std::size_t nc = static_cast<std::size_t>(*nchar);
  if (flib::report_missing(errmsg, nc, "xGetMet: ",
                           {{"defmetfile", defmetfile}, {"tempfile", tempfile}, {"precfile", precfile},
                            {"sunfile", sunfile},       {"longitude", longitude}, {"latitude", latitude},
                            {"ny", ny},                 {"iresv", iresv},         {"tempd", tempd},
                            {"precd", precd},           {"psund", psund},         {"ened", ened}}))
    return;
  std::string m;
  try {
    const bool years_ok = *ny >= 1 && *ny <= dravlin::kMaxYears;
    const std::size_t nd = years_ok ? days_of(*ny) : 0;
    const std::span<const int32_t, 3> res(iresv, 3);
    m = dravlin::GETMET(flib::byte2str(defmetfile, nc, nc), flib::byte2str(tempfile, nc, nc),
                        flib::byte2str(precfile, nc, nc), flib::byte2str(sunfile, nc, nc),
                        *longitude, *latitude, *ny, res, {tempd, nd}, {precd, nd}, {psund, nd},
                        {ened, nd}, nc - 1);
  } catch (...) {
    // Said without allocating: memory may still be short.
    flib::set_message(errmsg, nc, "xGetMet: Not enough memory for the series!");
    return;
  }
  flib::set_message(errmsg, nc, m);
}

// Failure channel: istat (-1 for an absent argument, PICKCLI_NO_MEMORY
// when memory ran short; nothing at all without istat). file: 128-byte name
// (NUL-ended or blank-padded) in; longitude, latitude in; tempm, precm, auxm,
// wetm, sunm: 12 floats each out (caller's).
void PICKCLI(const char* file, const float* longitude, const float* latitude, float* tempm,
             float* precm, float* auxm, float* wetm, float* sunm, int32_t* istat) {
  const flib::ExportCall call;
  if (istat == nullptr) return;
  if (flib::missing({{"file", file},
                     {"longitude", longitude},
                     {"latitude", latitude},
                     {"tempm", tempm},
                     {"precm", precm},
                     {"auxm", auxm},
                     {"wetm", wetm},
                     {"sunm", sunm}})) {
    *istat = dravlin::PICKCLI_NO_DATA;
    return;
  }
  try {
    dravlin::PICKCLI(flib::byte2str(file, BRISKO_TEXTLEN, BRISKO_TEXTLEN), *longitude, *latitude,
                     std::span<float, kNormals>(tempm, kNormals),
                     std::span<float, kNormals>(precm, kNormals),
                     std::span<float, kNormals>(auxm, kNormals),
                     std::span<float, kNormals>(wetm, kNormals),
                     std::span<float, kNormals>(sunm, kNormals), *istat);
  } catch (...) {
    *istat = PICKCLI_NO_MEMORY;  // the only exception of the routine
  }
}

// Failure channel: none (run_quietly; absent arguments: nothing written).
// ny, jres[3] in; tempv, precv, psunv:
// 12*ny (jres 1) or 365*ny floats in; wetdv: 12*ny in; tempd, precd, psund:
// 365*ny floats out (caller's).
void MAKDAILY(const int32_t* ny, const int32_t* jres, const float* tempv, const float* precv,
              const float* wetdv, const float* psunv, float* tempd, float* precd, float* psund) {
  const flib::ExportCall call;
  if (flib::missing({{"ny", ny}, {"jres", jres}, {"tempv", tempv}, {"precv", precv}, {"wetdv", wetdv},
                     {"psunv", psunv}, {"tempd", tempd}, {"precd", precd}, {"psund", psund}}))
    return;
  const std::span<const int32_t, 3> res(jres, 3);
  const bool years_ok = *ny >= 1 && *ny <= dravlin::kMaxYears;
  const int32_t years = years_ok ? *ny : 0;
  const std::size_t nd = days_of(years);
  const std::size_t nm = months_of(years);
  auto in = [&](const float* v, int32_t r) { return std::span<const float>(v, r == 1 ? nm : nd); };
  run_quietly([&] {
    dravlin::MAKDAILY(years, res, in(tempv, jres[0]), in(precv, jres[1]), {wetdv, nm},
                      in(psunv, jres[2]), {tempd, nd}, {precd, nd}, {psund, nd});
  });
}

// --- Solar geometry, radiation and PAR ---

static_assert(noexcept(dravlin::SOLCONST(1)) && noexcept(dravlin::SUNDOWN(0.0f, 1)),
              "SOLCONST and SUNDOWN export noexcept routines");

// Failure channel: the result (noexcept; NaN without d). d: day number
// 1..365. Returns W/m2.
float SOLCONST(const int32_t* d) {
  return d != nullptr ? dravlin::SOLCONST(*d) : flib::kMissingResult;
}

// Failure channel: none (noexcept; absent arguments: nothing written).
// latitude (deg), d: in; *h out: half day length, hours.
void SUNDOWN(const float* latitude, const int32_t* d, float* h) {
  if (flib::missing({{"latitude", latitude}, {"d", d}, {"h", h}})) return;
  *h = dravlin::SUNDOWN(*latitude, *d);
}

// Failure channel: none (noexcept; absent arguments: nothing written).
// latitude in; etopd[365] out (caller's): Wh/m2 per day.
void TOPENE(const float* latitude, float* etopd) {
  if (flib::missing({{"latitude", latitude}, {"etopd", etopd}})) return;
  const std::span<float, dravlin::kDaysPerYear> year(etopd, dravlin::kDaysPerYear);
  static_assert(noexcept(dravlin::TOPENE(0.0f, year)));
  dravlin::TOPENE(*latitude, year);
}

// Failure channel: none (run_quietly; absent arguments: nothing written).
// latitude, ny, psund[365*ny] in;
// ened[365*ny] out (caller's).
void GRNDENE(const float* latitude, const int32_t* ny, const float* psund, float* ened) {
  if (flib::missing({{"latitude", latitude}, {"ny", ny}, {"psund", psund}, {"ened", ened}}) || *ny <= 0) return;
  const std::size_t n = days_of(*ny);
  run_quietly([&] { dravlin::GRNDENE(*latitude, *ny, {psund, n}, {ened, n}); });
}

// Failure channel: none (run_quietly; absent arguments: nothing written).
// latitude, ny, ened[365*ny] in; psund[365*ny] out (caller's).
void GRNDSUN(const float* latitude, const int32_t* ny, const float* ened, float* psund) {
  if (flib::missing({{"latitude", latitude}, {"ny", ny}, {"ened", ened}, {"psund", psund}}) || *ny <= 0) return;
  const std::size_t n = days_of(*ny);
  run_quietly([&] { dravlin::GRNDSUN(*latitude, *ny, {ened, n}, {psund, n}); });
}

// Failure channel: none (run_quietly; absent arguments: nothing written).
// latitude, ny, ened[365*ny] in; parav[ny], pard[365*ny], sunupv[365] out (caller's).
void TOPPAR(const float* latitude, const int32_t* ny, const float* ened, float* parav, float* pard,
            float* sunupv) {
  if (flib::missing({{"latitude", latitude}, {"ny", ny}, {"ened", ened}, {"parav", parav}, {"pard", pard},
                     {"sunupv", sunupv}}))
    return;
  const int32_t years = *ny > 0 ? *ny : 0;
  const std::size_t n = days_of(years);
  run_quietly([&] {
    dravlin::TOPPAR(*latitude, years, {ened, n}, {parav, static_cast<std::size_t>(years)}, {pard, n},
                    std::span<float, dravlin::kDaysPerYear>(sunupv, dravlin::kDaysPerYear));
  });
}

// --- Yearly hydrology driver ---

// Failure channel: none (run_quietly; absent arguments: nothing written).
// 30 arguments as declared in
// dravlin.h; every array is the caller's. The outputs are bound by name:
// several are equal by formula on some days and could not be told apart by
// value.
void DRAVLIN(const int32_t* ny, const float* tempd, const float* precd, const float* psund,
             const float* latitude, const float* albedo, const float* thetawp, const float* thetafc,
             const float* thetasat, const float* theta1bar, float* tempav, float* precav, float* petav,
             float* aetav, float* psav, float* qfav, float* thetav, float* rfmiav, float* rfniav,
             float* rfdeav, float* rfmirav, float* rfmirm, float* petd, float* aetd, float* psd,
             float* qickd, float* thetad, float* rfmid, float* rfnid, float* rfded) {
  if (flib::missing({{"ny", ny},         {"tempd", tempd},       {"precd", precd},     {"psund", psund},
                     {"latitude", latitude}, {"albedo", albedo}, {"thetawp", thetawp}, {"thetafc", thetafc},
                     {"thetasat", thetasat}, {"theta1bar", theta1bar}, {"tempav", tempav},
                     {"precav", precav}, {"petav", petav},       {"aetav", aetav},     {"psav", psav},
                     {"qfav", qfav},     {"thetav", thetav},     {"rfmiav", rfmiav},   {"rfniav", rfniav},
                     {"rfdeav", rfdeav}, {"rfmirav", rfmirav},   {"rfmirm", rfmirm},   {"petd", petd},
                     {"aetd", aetd},     {"psd", psd},           {"qickd", qickd},     {"thetad", thetad},
                     {"rfmid", rfmid},   {"rfnid", rfnid},       {"rfded", rfded}}))
    return;
  const int32_t years = *ny > 0 ? *ny : 0;
  const std::size_t nd = days_of(years);
  const std::size_t nm = months_of(years);
  const std::size_t ns = static_cast<std::size_t>(years);
  const dravlin::SoilWater soil{.wilting_point = *thetawp,
                                .field_capacity = *thetafc,
                                .saturation = *thetasat,
                                .minus_1bar = *theta1bar};
  const dravlin::DriverOutput out{.tempav = {tempav, ns},
                                  .precav = {precav, ns},
                                  .petav = {petav, ns},
                                  .aetav = {aetav, ns},
                                  .psav = {psav, ns},
                                  .qfav = {qfav, ns},
                                  .thetav = {thetav, ns},
                                  .rfmiav = {rfmiav, ns},
                                  .rfniav = {rfniav, ns},
                                  .rfdeav = {rfdeav, ns},
                                  .rfmirav = {rfmirav, ns},
                                  .rfmirm = {rfmirm, nm},
                                  .petd = {petd, nd},
                                  .aetd = {aetd, nd},
                                  .psd = {psd, nd},
                                  .qickd = {qickd, nd},
                                  .thetad = {thetad, nd},
                                  .rfmid = {rfmid, nd},
                                  .rfnid = {rfnid, nd},
                                  .rfded = {rfded, nd}};
  run_quietly([&] {
    dravlin::DRAVLIN(years, {tempd, nd}, {precd, nd}, {psund, nd}, *latitude, *albedo, soil, out);
  });
}

// Failure channel: none (run_quietly; absent arguments: nothing written).
// ny, tempd[365*ny] in; lseasonv[ny] out (caller's): days above 5 degC.
void SEASON(const int32_t* ny, const float* tempd, int32_t* lseasonv) {
  if (flib::missing({{"ny", ny}, {"tempd", tempd}, {"lseasonv", lseasonv}}) || *ny <= 0) return;
  run_quietly([&] {
    dravlin::SEASON(*ny, {tempd, days_of(*ny)}, {lseasonv, static_cast<std::size_t>(*ny)});
  });
}

// --- Soil hydraulic properties ---

static_assert(noexcept(dravlin::PEDO_RHO(1, 0.0f, 0.0f, 0.0f)) &&
                  noexcept(dravlin::MUALVGEN(1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f)),
              "PEDO_RHO and MUALVGEN export noexcept routines");

// Failure channel: the result (noexcept; NaN when an argument is absent).
// option, oc, clay, silt in; returns g/cm3.
float PEDO_RHO(const int32_t* option, const float* oc, const float* clay, const float* silt) {
  if (flib::missing({{"option", option}, {"oc", oc}, {"clay", clay}, {"silt", silt}})) return flib::kMissingResult;
  return dravlin::PEDO_RHO(*option, *oc, *clay, *silt);
}

// Failure channel: none (noexcept; absent arguments: nothing written). t,
// d, om, clay, silt, h in; *thetas, *theta out.
void MUALVGEN(const int32_t* t, const float* d, const float* om, const float* clay, const float* silt,
              const float* h, float* thetas, float* theta) {
  if (flib::missing({{"t", t}, {"d", d}, {"om", om}, {"clay", clay}, {"silt", silt}, {"h", h}, {"thetas", thetas},
                     {"theta", theta}}))
    return;
  const dravlin::Retention r = dravlin::MUALVGEN(*t, *d, *om, *clay, *silt, *h);
  *thetas = r.thetas;
  *theta = r.theta;
}

// Failure channel: ierr (SWHCAP_NO_TABLE for an absent argument,
// SWHCAP_NO_MEMORY when memory ran short; nothing at all without ierr). readflag in/out;
// file[128], code[2] texts in; classno, clay, silt, oc in; sat, fc, wp out on
// success.
void SWHCAP(int32_t* readflag, const char* file, const char* code, const int32_t* classno,
            const float* clay, const float* silt, const float* oc, float* sat, float* fc, float* wp,
            int32_t* ierr) {
  const flib::ExportCall call;
  if (ierr == nullptr) return;
  if (flib::missing({{"readflag", readflag},
                     {"file", file},
                     {"code", code},
                     {"classno", classno},
                     {"clay", clay},
                     {"silt", silt},
                     {"oc", oc},
                     {"sat", sat},
                     {"fc", fc},
                     {"wp", wp}})) {
    *ierr = dravlin::SWHCAP_NO_TABLE;
    return;
  }
  try {
    const std::string name = flib::byte2str(file, BRISKO_TEXTLEN, BRISKO_TEXTLEN);
    const std::string cls = flib::byte2str(code, 2, 2);
    dravlin::SoilClassWater w{};
    *ierr = dravlin::SWHCAP(*readflag, name, cls, *classno, *clay, *silt, *oc, w);
    if (*ierr == dravlin::SWHCAP_OK) {
      *sat = w.sat;
      *fc = w.fc;
      *wp = w.wp;
    }
  } catch (...) {
    *ierr = SWHCAP_NO_MEMORY;  // the only exception of the routine
  }
}
