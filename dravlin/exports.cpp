// C boundary of dravlin.
#include "dravlin.h"

// --- Radiation, hydrology driver and soil: wrappers over dravlin:: ---
#include <cstddef>
#include <span>

#include "driver.h"
#include "flib/fixtext.h"
#include "soil.h"
#include "solar.h"

namespace {

// Daily series of ny years at the boundary (ny > 0 checked by the caller).
std::size_t days_of(int32_t ny) { return static_cast<std::size_t>(ny) * dravlin::kDaysPerYear; }

// Runs a routine that has no status of its own; its C++ form throws only on
// series shorter than the counts, which the spans below cannot be.
template <class F>
void run_quietly(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

// d: day number 1..365. Returns W/m2.
float SOLCONST(const int32_t* d) { return dravlin::SOLCONST(*d); }

// latitude (deg), d: in; *h out: half day length, hours.
void SUNDOWN(const float* latitude, const int32_t* d, float* h) { *h = dravlin::SUNDOWN(*latitude, *d); }

// latitude in; etopd[365] out (caller's): Wh/m2 per day.
void TOPENE(const float* latitude, float* etopd) {
  dravlin::TOPENE(*latitude, std::span<float, dravlin::kDaysPerYear>(etopd, dravlin::kDaysPerYear));
}

// latitude, ny, psund[365*ny] in; ened[365*ny] out (caller's).
void GRNDENE(const float* latitude, const int32_t* ny, const float* psund, float* ened) {
  if (*ny <= 0) return;
  const std::size_t n = days_of(*ny);
  run_quietly([&] { dravlin::GRNDENE(*latitude, *ny, {psund, n}, {ened, n}); });
}

// latitude, ny, ened[365*ny] in; psund[365*ny] out (caller's).
void GRNDSUN(const float* latitude, const int32_t* ny, const float* ened, float* psund) {
  if (*ny <= 0) return;
  const std::size_t n = days_of(*ny);
  run_quietly([&] { dravlin::GRNDSUN(*latitude, *ny, {ened, n}, {psund, n}); });
}

// latitude, ny, ened[365*ny] in; parav[ny], pard[365*ny], sunupv[365] out (caller's).
void TOPPAR(const float* latitude, const int32_t* ny, const float* ened, float* parav, float* pard,
            float* sunupv) {
  const int32_t years = *ny > 0 ? *ny : 0;
  const std::size_t n = days_of(years);
  run_quietly([&] {
    dravlin::TOPPAR(*latitude, years, {ened, n}, {parav, static_cast<std::size_t>(years)}, {pard, n},
                    std::span<float, dravlin::kDaysPerYear>(sunupv, dravlin::kDaysPerYear));
  });
}

// 30 arguments as declared in dravlin.h; every array is the caller's.
void DRAVLIN(const int32_t* ny, const float* tempd, const float* precd, const float* psund,
             const float* latitude, const float* albedo, const float* thetawp, const float* thetafc,
             const float* thetasat, const float* theta1bar, float* tempav, float* precav, float* petav,
             float* aetav, float* psav, float* qfav, float* thetav, float* rfmiav, float* rfniav,
             float* rfdeav, float* rfmirav, float* rfmirm, float* petd, float* aetd, float* psd,
             float* qickd, float* thetad, float* rfmid, float* rfnid, float* rfded) {
  const int32_t years = *ny > 0 ? *ny : 0;
  const std::size_t nd = days_of(years);
  const std::size_t ny_ = static_cast<std::size_t>(years);
  const std::size_t nm = ny_ * dravlin::kMonthsPerYear;
  const dravlin::SoilWater soil{*thetawp, *thetafc, *thetasat, *theta1bar};
  const dravlin::DriverOutput out{{tempav, ny_}, {precav, ny_}, {petav, ny_},  {aetav, ny_},
                                  {psav, ny_},   {qfav, ny_},   {thetav, ny_}, {rfmiav, ny_},
                                  {rfniav, ny_}, {rfdeav, ny_}, {rfmirav, ny_}, {rfmirm, nm},
                                  {petd, nd},    {aetd, nd},    {psd, nd},     {qickd, nd},
                                  {thetad, nd},  {rfmid, nd},   {rfnid, nd},   {rfded, nd}};
  run_quietly([&] {
    dravlin::DRAVLIN(years, {tempd, nd}, {precd, nd}, {psund, nd}, *latitude, *albedo, soil, out);
  });
}

// ny, tempd[365*ny] in; lseasonv[ny] out (caller's): days above 5 degC.
void SEASON(const int32_t* ny, const float* tempd, int32_t* lseasonv) {
  if (*ny <= 0) return;
  run_quietly([&] {
    dravlin::SEASON(*ny, {tempd, days_of(*ny)}, {lseasonv, static_cast<std::size_t>(*ny)});
  });
}

// option, oc, clay, silt in; returns g/cm3.
float PEDO_RHO(const int32_t* option, const float* oc, const float* clay, const float* silt) {
  return dravlin::PEDO_RHO(*option, *oc, *clay, *silt);
}

// t, d, om, clay, silt, h in; *thetas, *theta out.
void MUALVGEN(const int32_t* t, const float* d, const float* om, const float* clay, const float* silt,
              const float* h, float* thetas, float* theta) {
  const dravlin::Retention r = dravlin::MUALVGEN(*t, *d, *om, *clay, *silt, *h);
  *thetas = r.thetas;
  *theta = r.theta;
}

// readflag in/out; file[128], code[2] texts in; classno, clay, silt, oc in;
// sat, fc, wp out on success; ierr out.
void SWHCAP(int32_t* readflag, const char* file, const char* code, const int32_t* classno,
            const float* clay, const float* silt, const float* oc, float* sat, float* fc, float* wp,
            int32_t* ierr) {
  try {
    const std::string name = flib::byte2str(file, 128, 128);
    const std::string cls = flib::byte2str(code, 2, 2);
    dravlin::SoilClassWater w{};
    *ierr = dravlin::SWHCAP(*readflag, name, cls, *classno, *clay, *silt, *oc, w);
    if (*ierr == dravlin::SWHCAP_OK) {
      *sat = w.sat;
      *fc = w.fc;
      *wp = w.wp;
    }
  } catch (...) {
    *ierr = dravlin::SWHCAP_NO_TABLE;
  }
}

// --- Project file, meteorological data, monthly-to-daily conversion ---
#include <string>

#include "getmet.h"
#include "pickcli.h"
#include "readmet.h"
#include "todaily.h"

namespace {

constexpr std::size_t kTextBuf = 128;  // the engine's text buffers

// Hands a text out into a caller's buffer: blank-padded, cut, NUL-ended.
void put_text(const std::optional<std::string>& text, char* buf, std::size_t size) {
  if (text) flib::set_message(buf, size, *text);
}

}  // namespace

// par: the caller's record (PROG, FILE set), filled; the 128-byte texts
// defmetfile, siteinfo, tempfile, precfile, sunfile out; outfile in/out;
// outflag 2 bytes out; numbers out, or in/out where the key may be absent;
// msg: 128 bytes, blank on success. Outputs of steps after an error keep the
// caller's values.
void READMET(FILLIST* par, char* defmetfile, char* outfile, char* outflag, char* siteinfo,
             float* longitude, float* latitude, int32_t* begyear, int32_t* metyears,
             int32_t* iresv, char* tempfile, char* precfile, char* sunfile, float* albedo,
             float* thetasat, float* thetafc, float* thetawp, float* theta1bar, float* clay,
             float* silt, float* sand, float* orgc, int32_t* modbulk, float* bulkdens,
             float* gddlim, char* msg) {
  std::string m;
  try {
    dravlin::MetProject p;
    p.longitude = *longitude;
    p.latitude = *latitude;
    p.begyear = *begyear;
    p.metyears = *metyears;
    p.iresv = {iresv[0], iresv[1], iresv[2]};
    p.albedo = *albedo;
    p.thetasat = *thetasat;
    p.thetafc = *thetafc;
    p.thetawp = *thetawp;
    p.theta1bar = *theta1bar;
    p.clay = *clay;
    p.silt = *silt;
    p.sand = *sand;
    p.orgc = *orgc;
    p.modbulk = *modbulk;
    p.bulkdens = *bulkdens;
    p.gddlim = *gddlim;
    m = dravlin::READMET(*par, flib::byte2str(outfile, kTextBuf, kTextBuf), p);
    put_text(p.defmetfile, defmetfile, kTextBuf);
    put_text(p.outfile, outfile, kTextBuf);
    put_text(p.outflag, outflag, 2);
    put_text(p.siteinfo, siteinfo, kTextBuf);
    put_text(p.tempfile, tempfile, kTextBuf);
    put_text(p.precfile, precfile, kTextBuf);
    put_text(p.sunfile, sunfile, kTextBuf);
    *longitude = p.longitude;
    *latitude = p.latitude;
    *begyear = p.begyear;
    *metyears = p.metyears;
    for (int k = 0; k < 3; ++k) iresv[k] = p.iresv[k];
    *albedo = p.albedo;
    *thetasat = p.thetasat;
    *thetafc = p.thetafc;
    *thetawp = p.thetawp;
    *theta1bar = p.theta1bar;
    *clay = p.clay;
    *silt = p.silt;
    *sand = p.sand;
    *orgc = p.orgc;
    *modbulk = p.modbulk;
    *bulkdens = p.bulkdens;
    *gddlim = p.gddlim;
  } catch (...) {
    m = "xReadMet:  Cannot read the project file (out of memory)!";
  }
  flib::set_message(msg, kTextBuf, m);
}

// nchar: length of the five text buffers; defmetfile, tempfile, precfile,
// sunfile: NUL-ended texts in; longitude, latitude, ny, iresv[3] in; tempd,
// precd, psund, ened: 365*ny floats out (caller's), written only on success;
// errmsg: nchar bytes, blank on success.
void GETMET(const int32_t* nchar, const char* defmetfile, const char* tempfile,
            const char* precfile, const char* sunfile, const float* longitude,
            const float* latitude, const int32_t* ny, const int32_t* iresv, float* tempd,
            float* precd, float* psund, float* ened, char* errmsg) {
  if (*nchar <= 0) return;  // not even room for the message
  const std::size_t nc = static_cast<std::size_t>(*nchar);
  std::string m;
  try {
    const bool years_ok = *ny >= 1 && *ny <= dravlin::kMaxYears;
    const std::size_t nd = years_ok ? days_of(*ny) : 0;
    const std::span<const int32_t, 3> res(iresv, 3);
    m = dravlin::GETMET(flib::byte2str(defmetfile, nc, nc), flib::byte2str(tempfile, nc, nc),
                        flib::byte2str(precfile, nc, nc), flib::byte2str(sunfile, nc, nc),
                        *longitude, *latitude, *ny, res, {tempd, nd}, {precd, nd}, {psund, nd},
                        {ened, nd});
  } catch (...) {
    m = "xGetMet: Not enough memory for the series!";
  }
  flib::set_message(errmsg, nc, m);
}

// file: 128-byte name (NUL-ended or blank-padded) in; longitude, latitude in;
// tempm, precm, auxm, wetm, sunm: 12 floats each out (caller's); istat out:
// 0 found, 1 no record for the cell, -1 no data.
void PICKCLI(const char* file, const float* longitude, const float* latitude, float* tempm,
             float* precm, float* auxm, float* wetm, float* sunm, int32_t* istat) {
  try {
    dravlin::PICKCLI(flib::byte2str(file, kTextBuf, kTextBuf), *longitude, *latitude,
                     std::span<float, 12>(tempm, 12), std::span<float, 12>(precm, 12),
                     std::span<float, 12>(auxm, 12), std::span<float, 12>(wetm, 12),
                     std::span<float, 12>(sunm, 12), *istat);
  } catch (...) {
    *istat = dravlin::PICKCLI_NO_DATA;
  }
}

// ny, jres[3] in; tempv, precv, psunv: 12*ny (jres 1) or 365*ny floats in;
// wetdv: 12*ny in; tempd, precd, psund: 365*ny floats out (caller's).
void MAKDAILY(const int32_t* ny, const int32_t* jres, const float* tempv, const float* precv,
              const float* wetdv, const float* psunv, float* tempd, float* precd, float* psund) {
  const std::span<const int32_t, 3> res(jres, 3);
  const bool years_ok = *ny >= 1 && *ny <= dravlin::kMaxYears;
  const std::size_t nd = years_ok ? days_of(*ny) : 0;
  const std::size_t nm = years_ok ? static_cast<std::size_t>(*ny) * 12 : 0;
  auto in = [&](const float* v, int32_t r) {
    return std::span<const float>(v, r == 1 ? nm : nd);
  };
  dravlin::MAKDAILY(years_ok ? *ny : 0, res, in(tempv, jres[0]), in(precv, jres[1]),
                    {wetdv, nm}, in(psunv, jres[2]), {tempd, nd}, {precd, nd}, {psund, nd});
}
