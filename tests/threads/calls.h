// Calls of the exports of the three libraries as the thread tests make them,
// through the public headers: each returns the bytes of everything the call
// handed out (outputs, messages, the files it wrote), so that a call on one
// thread and the same call among others can be compared byte for byte. The
// inputs and files are a thread's own (Inputs, made once before the threads
// start); a call writes only into its own buffers and its own files.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace thread_calls {

// Open file descriptors of the process.
inline std::size_t open_descriptors() {
  // The listing itself holds a descriptor of /proc/self/fd open while it runs, so the count
  // includes that one too; two counts taken the same way before and after a call still differ only
  // by what the call left open.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The texts of what a call handed out: runs of eight or more printable
// characters, without their trailing blanks.
inline std::string texts_of(const std::string& bytes) {
  // run collects the current stretch of printable bytes, and out collects the kept stretches
  // joined by " | ". For the bytes "msg text\0ab\0", "msg text" (eight characters) is kept and
  // "ab" is dropped, giving "msg text".
  std::string out, run;
  const auto flush = [&] {
    // A run of eight or more blanks trims to nothing (find_last_not_of gives npos, and npos + 1 is
    // 0), so it adds an empty piece with its separator.
    if (run.size() >= 8) out += (out.empty() ? "" : " | ") + run.substr(0, run.find_last_not_of(' ') + 1);
    run.clear();
  };
  for (const char c : bytes) {
    // Bytes from 127 up end a run whether char is signed (they are negative) or unsigned (they
    // fail the upper bound).
    if (c >= ' ' && c < 127) {
      run += c;
    } else {
      flush();
    }
  }
  // The last run has no byte after it to end it, so it is flushed here.
  flush();
  return out;
}

// The bytes a call handed out.
class Blob {
 public:
  template <class T>
  Blob& add(const T* p, std::size_t n) {
    // The object's bytes go in as they lie in memory, so blobs compare only between runs of the
    // same program on the same machine.
    bytes_.append(reinterpret_cast<const char*>(p), n * sizeof(T));
    return *this;
  }
  template <class T>
  Blob& value(const T& v) {
    return add(&v, 1);
  }
  Blob& text(const std::string& s) {
    // The NUL ends each text, so "ab" then "c" gives other bytes than "a" then "bc".
    bytes_ += s;
    bytes_ += '\0';
    return *this;
  }
  // A text that is a file a call wrote (as a later call finds it), noted
  // apart too.
  Blob& file(const std::string& s) {
    // Callers pass the file's contents (read_bytes), not its name, so the list holds what the call
    // wrote.
    files_.push_back(s);
    return text(s);
  }
  // Notes whether the call did what the inputs ask (a reader's success).
  Blob& expect(bool good) {
    // ok_ starts true and can only turn false: one failed expectation marks the whole call.
    ok_ = ok_ && good;
    return *this;
  }
  // Notes in words a reason that a routine without a message gave by its
  // code.
  Blob& says(bool given, const char* reason) {
    // Reasons are joined with no separator; at most one per routine's code is expected to be true
    // at a time.
    if (given) said_ += reason;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  const std::vector<std::string>& files() const { return files_; }
  bool ok() const { return ok_; }
  const std::string& said() const { return said_; }

 private:
  std::string bytes_;
  std::vector<std::string> files_;
  std::string said_;
  bool ok_ = true;
};

// A blank message (blanks up to its NUL).
inline bool blank(const char* msg, std::size_t len) {
  // Needs len of at least 1. For len 4, "   \0" is blank, while "ab \0" is not and "   #" (a
  // buffer preset to '#' and never written) is not either.
  return msg[len - 1] == '\0' && std::string(msg, len - 1) == std::string(len - 1, ' ');
}

using record_fields::put;
using record_fields::put_c;
using record_fields::var;

// The file's bytes without its %%CreationDate line (the clock's).
inline std::string without_date(const std::string& path) {
  // A file that cannot be read gives an empty text, which has no date line.
  std::string s = read_bytes(path);
  const std::size_t at = s.find("%%CreationDate");
  // The line's text goes but its newline stays; when no newline follows, find gives npos and erase
  // stops at the end of the text.
  if (at != std::string::npos) s.erase(at, s.find('\n', at) - at);
  return s;
}

// No leap day: the twelve lengths add up to 365, matching the 365-day years of the series below.
constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The files and numbers of one thread: every value depends on the thread's
// number t, so that a result that went to the wrong thread shows.
struct Inputs {
  int t = 0;
  // t as a float, so the thread's number can enter float arithmetic without a cast at each use.
  float ft = 0.0f;
  std::string dir, grid, tempm, precm, sunm, project, soils, dictionary, list, obs, yearly, soil_input, monfile, epsfile,
      cmpfile;

  // lead: comment lines that every file the calls read starts with (their
  // readers pass them over), so that a test can make every file long.
  Inputs(const TempFolder& root, int thread, const std::string& lead = {})
      : t(thread), ft(static_cast<float>(thread)) {
    // Each thread gets its own subfolder, such as "t3/"; root.write makes it on the first write.
    const std::string sub = "t" + std::to_string(t) + "/";
    // Every file gets the same lead text in front; the path returned is full, or relative when
    // root was entered.
    const auto write = [&](const std::string& name, const std::string& text) { return root.write(name, lead + text); };
    // root.path does not make the folder, and the trailing slash stays in the name.
    dir = root.path(sub);
    // std::to_string prints six decimals, so num(5 + 2 + 0.5 * 3) is "8.500000".
    const auto num = [](double v) { return std::to_string(v); };
    // Climate grid of one cell (5..6 E, 50..51 N).
    std::string g = "! grid\n! 5 50 1 1 1 1\n1 1\n";
    // Temperatures rise by 0.5 a month from 5 + t: on thread 2, the fourth month is 8.5.
    for (int m = 0; m < 12; ++m) g += num(5 + t + 0.5 * m) + " ";
    g += "\n";
    // Twice the month's days plus t: on thread 1, January gives 63.
    for (int m = 0; m < 12; ++m) g += std::to_string(2 * kMonLen[m] + t) + " ";
    g += "\n";
    for (int m = 0; m < 12; ++m) g += "0 ";
    g += "\n";
    // These cycle through 8..14, with the phase set by t.
    for (int m = 0; m < 12; ++m) g += std::to_string(8 + (m + t) % 7) + " ";
    g += "\n";
    // 30 + 2m + t: on thread 0 these run from 30 to 52.
    for (int m = 0; m < 12; ++m) g += std::to_string(30 + 2 * m + t) + " ";
    g += "\n";
    grid = write(sub + "grid.new", g);
    // Monthly series of two years, one value a line.
    std::string tm = "!T\n", pm = "!P\n", sm = "!S\n";
    // k % 12 makes the second year repeat the first; on thread 0 the temperatures run from -3 to
    // 10.75.
    for (int k = 0; k < 24; ++k) {
      tm += num(-3 + 1.25 * (k % 12) + 0.1 * t) + "\n";
      pm += num(35 + 4 * (k % 12) + t) + "\n";
      sm += num(25 + 2 * (k % 12) + t) + "\n";
    }
    tempm = write(sub + "tm.dat", tm);
    precm = write(sub + "pm.dat", pm);
    sunm = write(sub + "sm.dat", sm);
    // Latitude (40 + t) and Clay_ct (10 + t) differ from thread to thread; the series files are
    // named without a folder, beside the project file.
    project = write(sub + "project.txt",
                         "SiteInfo Site " + std::to_string(t) + "\nLatitude " + num(40 + t) +
                             "\nLongitude 9.7\nAlbedo 0.2\nThetaSat 0.45\nThetaFC 0.32\nThetaWP 0.12\n"
                             "Theta1bar 0.27\nTempFile tm.dat\nPrecFile pm.dat\nSunFile sm.dat\nMetYears 2\n"
                             "bulkdens 1.4\nClay_ct " + std::to_string(10 + t) + "\nSand_ct 40\nOrgC_ct 2.1\n"
                             "TimeResolution 1 1 1\n");
    // The SL line has blank-separated values, the first of them 120 + 10t; the LS line is
    // comma-separated.
    soils = write(sub + "classes.dat", "! code awc1 awc2 awc3 awc4\nSL  " + std::to_string(120 + 10 * t) +
                                                "  300  -1  90\nLS,100,150,200,250\n");
    // Four data lines: 1991 has a third column, and 1993 holds the missing value -999.
    obs = write(sub + "obs.dat", "!time value\n1990 " + num(1 + t) + "\n1991 " + num(2 + t) +
                                          " 0.5\n1993 -999\n1994 " + num(4 + t) + "\n");
    // The list names SO4obs by an alias that its dictionary turns back.
    dictionary = write(sub + "dict.txt", "! alias key\nSulfobs SO4obs\n");
    // Sulfobs gives an inline value (4.5 + t) for 1990, and Caobs names column 1 of obs.dat.
    list = write(sub + "list.txt", "SiteInfo list " + std::to_string(t) + "\nDictionary " + dictionary +
                                            "\nSulfobs 1990 " + num(4.5 + t) + "\nCaobs obs.dat;\\1\n");
    // B is missing (-999) in 1992; the years 1991, 1993 and 1994 have no line.
    yearly = write(sub + "yearly.dat", "!Year A B\n1990 " + num(t) + " 10\n1992 " + num(t + 2) +
                                                " -999\n1995 " + num(t + 5) + " 30\n");
    // The period 1990..1994 lies inside the range 1988..1996 that soil_inputs asks for.
    soil_input = write(sub + "soil.txt", "SiteInfo soil " + std::to_string(t) + "\nperiod 1990 1994\nthick " +
                                                  num(0.5 + t) + "\nbulkdens 1.3\nCEC 80\nTempC yearly.dat;\\1\n"
                                                  "SO4obs 1992 " + num(t) + "\nCaobs obs.dat;\\1\n"
                                                  "Area_c " + num(1 + t) + "\nArea_l 2\n");
    // Only a path: MONWRITE makes this file.
    monfile = root.path(sub + "run.mon");
    cmpfile = write(sub + "cmp.mon", "!Site 0\n!pH      : acidity\n!count        ,time    ,pH\n"
                                          "     0   2000.0       " + num(5 + t) + "\n     1   2004.0       " +
                                          num(6 + t) + "\n");
    // Only a path: MONPLOT writes this file.
    epsfile = root.path(sub + "plot.eps");
  }
};

// --- dravlin ---

inline Blob solar(const Inputs& in) {
  Blob b;
  // On thread 3 the latitude is 0; each further thread moves it by 10 degrees.
  const float lat = -30.0f + 10.0f * in.ft;
  // Days start at 1 + t, 37 apart: thread 0 takes the ten days 1, 38, …, 334.
  for (int32_t d = 1 + in.t; d <= 365; d += 37) {
    // Preset to -1, so an h that SUNDOWN leaves untouched shows in the blob.
    float h = -1.0f;
    b.value(SOLCONST(&d));
    SUNDOWN(&lat, &d, &h);
    b.value(h);
  }
  std::array<float, 365> etop{};
  TOPENE(&lat, etop.data());
  b.add(etop.data(), etop.size());
  const int32_t ny = 2;
  // 730 values make two 365-day years (ny); parav holds two values and sunup 365.
  std::vector<float> psun(730), ened(730), back(730), pard(730), parav(2), sunup(365);
  // Sunshine values cycle through 0..99, shifted by t.
  for (std::size_t k = 0; k < psun.size(); ++k) psun[k] = static_cast<float>((k * 7 + static_cast<std::size_t>(in.t)) % 100);
  GRNDENE(&lat, &ny, psun.data(), ened.data());
  // GRNDSUN and TOPPAR both read ened, so GRNDENE must run first.
  GRNDSUN(&lat, &ny, ened.data(), back.data());
  TOPPAR(&lat, &ny, ened.data(), parav.data(), pard.data(), sunup.data());
  for (const auto* v : {&ened, &back, &pard, &parav, &sunup}) b.add(v->data(), v->size());
  return b;
}

inline Blob water_balance(const Inputs& in) {
  const int32_t ny = 2;
  const std::size_t nd = 730;
  std::vector<float> temp(nd), prec(nd), psun(nd);
  for (std::size_t k = 0; k < nd; ++k) {
    // Every year repeats the same days; the sine's period is 2π·58, about 364 days.
    const float day = static_cast<float>(k % 365);
    temp[k] = 8.0f + 10.0f * std::sin(day / 58.0f - 1.7f) + 0.1f * in.ft;
    // It rains 6.5 on every third day, and t shifts which days those are.
    prec[k] = (k + static_cast<std::size_t>(in.t)) % 3 == 0 ? 6.5f : 0.0f;
    psun[k] = 40.0f + static_cast<float>(k % 11);
  }
  const float lat = 45.0f + in.ft, albedo = 0.2f, wp = 0.12f, fc = 0.32f, sat = 0.45f, bar = 0.27f;
  // Eleven yearly outputs with one value per year, eight daily series of 730 days, and 24 monthly
  // values.
  std::vector<std::vector<float>> yearly(11, std::vector<float>(2)), daily(8, std::vector<float>(nd));
  std::vector<float> monthly(24);
  auto& y = yearly;
  auto& d = daily;
  DRAVLIN(&ny, temp.data(), prec.data(), psun.data(), &lat, &albedo, &wp, &fc, &sat, &bar, y[0].data(), y[1].data(),
          y[2].data(), y[3].data(), y[4].data(), y[5].data(), y[6].data(), y[7].data(), y[8].data(), y[9].data(),
          y[10].data(), monthly.data(), d[0].data(), d[1].data(), d[2].data(), d[3].data(), d[4].data(), d[5].data(),
          d[6].data(), d[7].data());
  std::array<int32_t, 2> season{};
  SEASON(&ny, temp.data(), season.data());
  Blob b;
  for (const auto& v : yearly) b.add(v.data(), v.size());
  for (const auto& v : daily) b.add(v.data(), v.size());
  b.add(monthly.data(), monthly.size()).add(season.data(), season.size());
  return b;
}

inline Blob soil(const Inputs& in) {
  Blob b;
  const float oc = 1.0f + 0.1f * in.ft, clay = 20.0f, silt = 30.0f;
  // All five options are called with the same soil, one value each.
  for (int32_t option = 1; option <= 5; ++option) b.value(PEDO_RHO(&option, &oc, &clay, &silt));
  const int32_t top = 1;
  // h scales with the thread: 100 on thread 0, 200 on thread 1.
  const float dens = 1.3f, om = 2.0f, h = 100.0f * (1.0f + in.ft);
  float thetas = -1.0f, theta = -1.0f;
  MUALVGEN(&top, &dens, &om, &clay, &silt, &h, &thetas, &theta);
  b.value(thetas).value(theta);
  // The table is read on every call: its file is the thread's own.
  char file[128], code[2] = {'S', 'L'};
  put_c(file, sizeof file, in.soils);
  // ierr starts at 99, so a call that never sets it is told apart from success (0).
  int32_t flag = 1, cls = 1, ierr = 99;
  float sat = -1.0f, fcap = -1.0f, wilt = -1.0f;
  SWHCAP(&flag, file, code, &cls, &clay, &silt, &oc, &sat, &fcap, &wilt, &ierr);
  return b.value(flag).value(ierr).value(sat).value(fcap).value(wilt).expect(ierr == 0).says(ierr == -5, "no unit was free")
      .says(ierr == SWHCAP_NO_MEMORY, "out of memory");
}

inline Blob makdaily(const Inputs& in) {
  // Three years: the 36 monthly values below are 3 × 12.
  const int32_t ny = 3;
  const std::array<int32_t, 3> jres{1, 1, 1};
  std::vector<float> temp(36), prec(36), wet(36), sun(36), tempd(3 * 365), precd(3 * 365), sund(3 * 365);
  for (std::size_t m = 0; m < 36; ++m) {
    temp[m] = -2.0f + 1.5f * static_cast<float>(m % 12) + 0.1f * in.ft;
    prec[m] = 40.0f + 3.0f * static_cast<float>((m + static_cast<std::size_t>(in.t)) % 12);
    wet[m] = 6.0f + static_cast<float>((m + static_cast<std::size_t>(in.t)) % 9);
    sun[m] = 30.0f + static_cast<float>(m % 12);
  }
  MAKDAILY(&ny, jres.data(), temp.data(), prec.data(), wet.data(), sun.data(), tempd.data(), precd.data(), sund.data());
  Blob b;
  // Succeeds when more than 100 of the 1095 days get rain.
  b.expect(std::count_if(precd.begin(), precd.end(), [](float p) { return p > 0.0f; }) > 100);
  return b.add(tempd.data(), tempd.size()).add(precd.data(), precd.size()).add(sund.data(), sund.size());
}

inline Blob readmet(const Inputs& in) {
  auto par = std::make_unique<FILLIST>();
  // Zero bytes, then PROG and the NUL-ended FILE; list_and_observations and soil_inputs preset
  // their lists to blanks instead.
  std::memset(par.get(), 0, sizeof(FILLIST));
  std::strcpy(par->PROG, "Brisko");
  put_c(par->FILE, sizeof par->FILE, in.project);
  char defmet[128], out[128], flag[2], site[128], temp[128], prec[128], sun[128], msg[128];
  // Text outputs start as '#', so bytes a call leaves unwritten show in the blob (out holds the
  // name "brisko.out" passed in).
  for (char* t : {defmet, site, temp, prec, sun, msg}) std::memset(t, '#', 128);
  put_c(out, sizeof out, "brisko.out");
  flag[0] = flag[1] = '#';
  // Every number starts at -1 so untouched outputs show.
  float lon = -1, lat = -1, albedo = -1, thsat = -1, thfc = -1, thwp = -1, th1bar = -1, clay = -1, silt = -1,
        sand = -1, orgc = -1, bulkdens = -1, gddlim = -1;
  int32_t begyear = -1, metyears = -1, ires[3] = {-1, -1, -1}, modbulk = -1;
  READMET(par.get(), defmet, out, flag, site, &lon, &lat, &begyear, &metyears, ires, temp, prec, sun, &albedo,
          &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc, &modbulk, &bulkdens, &gddlim, msg);
  Blob b;
  for (const char* t : {defmet, out, site, temp, prec, sun, msg}) b.add(t, 128);
  // par->N and the first stored line show what READMET made of the project list.
  b.add(flag, 2).add(ires, 3).value(par->N).add(par->LINE[0], 256);
  for (const float v : {lon, lat, albedo, thsat, thfc, thwp, th1bar, clay, silt, sand, orgc, bulkdens, gddlim})
    b.value(v);
  // The project file holds 17 key lines besides the lead comments; the call must read more than 10
  // and leave a blank message.
  return b.value(begyear).value(metyears).value(modbulk).expect(blank(msg, sizeof msg) && par->N > 10);
}

inline Blob getmet(const Inputs& in) {
  const int32_t nchar = 128, ny = 2;
  char grid[128], temp[128], prec[128], sun[128], msg[128];
  put_c(grid, 128, in.grid);
  put_c(temp, 128, in.tempm);
  put_c(prec, 128, in.precm);
  put_c(sun, 128, in.sunm);
  std::memset(msg, '#', sizeof msg);
  const float lon = 5.5f, lat = 50.5f;
  const int32_t ires[3] = {1, 1, 1};
  // Two years of daily values, each preset to -7.
  std::vector<float> tempd(730, -7.0f), precd(730, -7.0f), psund(730, -7.0f), ened(730, -7.0f);
  GETMET(&nchar, grid, temp, prec, sun, &lon, &lat, &ny, ires, tempd.data(), precd.data(), psund.data(), ened.data(),
         msg);
  Blob b;
  for (const auto* v : {&tempd, &precd, &psund, &ened}) b.add(v->data(), v->size());
  return b.add(msg, sizeof msg).expect(blank(msg, sizeof msg));
}

inline Blob pickcli(const Inputs& in) {
  char name[128];
  put_c(name, sizeof name, in.grid);
  const float lon = 5.5f, lat = 50.5f;
  float t[12], p[12], a[12], w[12], s[12];
  // istat starts at 99, so an unset status does not pass for 0.
  int32_t istat = 99;
  PICKCLI(name, &lon, &lat, t, p, a, w, s, &istat);
  Blob b;
  for (const float* g : {t, p, a, w, s}) b.add(g, 12);
  return b.value(istat).expect(istat == 0).says(istat == -3, "no unit was free")
      .says(istat == PICKCLI_NO_MEMORY, "out of memory");
}

// --- gorvunex ---

// Model-index function of the tests' model: SO4 1, Ca 2.
inline int32_t model_index(const char* name, int32_t len) {
  // The name is taken as exactly len bytes, not up to a NUL.
  const std::string n(name, static_cast<std::size_t>(len));
  // rfind at 0 tests a prefix: "SO4     " gives 1, while "SO41" and "SO4" without a blank give 0.
  if (n.rfind("SO4 ", 0) == 0) return 1;
  if (n.rfind("Ca ", 0) == 0) return 2;
  return 0;
}

inline Blob list_and_observations(const Inputs& in) {
  auto par = std::make_unique<FILLIST>();
  // Blank bytes, then PROG blank-padded and FILE NUL-ended.
  std::memset(par.get(), ' ', sizeof(FILLIST));
  put(par->PROG, sizeof par->PROG, "Brisko");
  put_c(par->FILE, sizeof par->FILE, in.list);
  FIL2LIST(par.get());
  Blob b;
  // The key field, the first three stored lines and 256 bytes of DIR show how the list and its
  // dictionary were read.
  b.value(par->N).add(par->KEY, sizeof par->KEY).add(par->LINE[0], 3 * sizeof par->LINE[0]).add(par->DIR, 256);
  b.says(par->N == FILLIST_NO_UNIT || par->N == FILLIST_DICTIONARY_NO_UNIT, "no unit was free");
  b.says(par->N == FILLIST_NO_MEMORY, "out of memory");
  std::array<OUTVAR, 2> rec{};
  // Names are 8 bytes, blank-padded, as model_index compares them; rec is passed both times.
  GETOBS(model_index, par.get(), "SO4     ", 8, rec.data(), nullptr);
  GETOBS(model_index, par.get(), "Ca      ", 8, rec.data(), nullptr);
  b.add(rec.data(), rec.size());
  OUTVAR src{};
  put(src.FILE, sizeof src.FILE, in.obs);
  src.COL = 1;
  const float xmiss = -999.0f;
  const int32_t first = 1990, last = 1994;
  int32_t n = -7;
  // Three values for each observation, preset to -7; only the first four rows (12 values) go into
  // the blob.
  std::vector<float> table(3 * PREPOBS_MAXOBS, -7.0f);
  char msg[128];
  PREPOBS(&src, &xmiss, &first, &last, &n, table.data(), msg);
  // Within 1990..1994 the file holds 1990, 1991, 1993 (-999, the missing value) and 1994, so three
  // observations remain: n == 3.
  b.expect(par->N == 3 && rec[0].OK == -1 && rec[1].OK == -1 && n == 3 && blank(msg, sizeof msg));
  return b.value(n).add(table.data(), 12).add(msg, sizeof msg);
}

inline Blob monitoring_files(const Inputs& in) {
  Blob b;
  // MONWRITE: two columns of four points.
  OUTVAR rec{};
  rec.OK = 1;
  put(rec.FILE, sizeof rec.FILE, in.monfile);
  // An empty text puts a blank-filled format field.
  put(rec.FMT, sizeof rec.FMT, "");
  rec.TYPE = ' ';
  char site[128];
  put_c(site, sizeof site, "Site " + std::to_string(in.t));
  const std::vector<VARDESC> vartab{var("pH", "acidity", 3, 8, 5), var("NO3", "nitrate", 0, 4, 4),
                                    var("CA", "calcium", -5, 5, 5)};
  // ivar takes vartab entries 2 and 1 (NO3, then pH); the first call passes 1990..2000, the second
  // 2000..2009.
  const int32_t two = 2, ivar[2] = {2, 1}, ib = 1, ie = 10, first = 1990, last = 2000, nt = 10;
  // data holds three variables of ten points each, in blocks of ten in vartab order.
  std::vector<float> time(10), data(30);
  for (std::size_t k = 0; k < 10; ++k) {
    time[k] = 2000.0f + static_cast<float>(k);
    // On thread 0 the pH rises from 5.0 to 5.9.
    data[k] = 5.0f + 0.1f * static_cast<float>(k) + in.ft;
    data[10 + k] = 2.0f + 0.01f * in.ft;
    data[20 + k] = 3.0f * std::sin(static_cast<float>(k) + in.ft);
  }
  const int32_t f2 = 2000, l2 = 2009;
  MONWRITE(&rec, site, vartab.data(), &two, ivar, &ib, &ie, &first, &last, &nt, time.data(), data.data());
  // The file is read twice here: once for the blob and once to check that it holds more than 100
  // bytes.
  b.file(read_bytes(in.monfile)).expect(read_bytes(in.monfile).size() > 100);
  MONWRITE(&rec, site, vartab.data(), &two, ivar, &ib, &ie, &f2, &l2, &nt, time.data(), data.data());
  // The file's contents after the second call go in as well, however MONWRITE treats the existing
  // file.
  b.file(read_bytes(in.monfile));
  // MONPLOT: three variables in two windows.
  monplot_call::MonplotCall p;
  p.name(in.epsfile);
  put_c(p.title1.data(), p.title1.size(), "Site " + std::to_string(in.t));
  put_c(p.title2.data(), p.title2.size(), "Run 1");
  p.nvd = 3;
  p.n = 3;
  p.ivar = {1, 2, 3};
  p.cumul = {0, 0, 0};
  // Window 2 holds pH and CA, window 1 holds NO3.
  p.iwin = {2, 1, 2};
  p.vartab = vartab;
  p.taxis.LSTEP = 1;
  p.taxis.START = 2000.0f;
  p.taxis.END = 2009.0f;
  // 27 values, read as nine RGB triples.
  p.coltab = {255, 0, 0, 0, 0, 255, 0, 160, 0, 200, 0, 200, 0, 200, 200, 100, 100, 0, 50, 50, 50, 150, 75, 0, 0, 75, 150};
  p.igrid = 200;
  p.labmode = -1;
  // The marker moves by a quarter year per thread: 2004.5 on thread 2.
  p.tmark = 2004.0f + in.ft / 4.0f;
  p.zerow = 0.5f;
  p.ib = ib;
  p.ie = ie;
  p.npt = nt;
  p.time = time;
  p.data = data;
  // One zero observation record per variable, so no observations are drawn.
  p.obs.resize(3);
  // A comparison run of pH.
  put(p.cmp[0].FILE, sizeof p.cmp[0].FILE, in.cmpfile);
  p.cmp[0].OK = 1;
  const std::string msg = p.run();
  // MONPLOT writes the time of the run into the file, so the date line is removed before
  // comparing; an empty message counts as success.
  b.text(msg).file(without_date(in.epsfile)).expect(msg.empty());
  // GETPANES: the pane grid of a page.
  const int32_t mode = 1 + in.t % 2, npane = 1 + in.t;
  const float wpage = 21.0f, hpage = 29.7f, fl = 0.1f, fr = 0.05f, ftop = 0.1f, fb = 0.05f, aspect = 1.5f,
              hgap = 0.1f, vgap = 0.2f;
  int32_t ncol = 0, nrow = 0;
  float wpane = 0.0f, hpane = 0.0f;
  std::vector<float> x(static_cast<std::size_t>(npane)), y(static_cast<std::size_t>(npane));
  GETPANES(&mode, &npane, &wpage, &hpage, &fl, &fr, &ftop, &fb, &aspect, &hgap, &vgap, &ncol, &nrow, x.data(),
           y.data(), &wpane, &hpane);
  return b.value(ncol).value(nrow).value(wpane).value(hpane).add(x.data(), x.size()).add(y.data(), y.size());
}

inline Blob chemistry(const Inputs& in) {
  Blob b;
  const float t = 5.0f + in.ft, lgk = 8.5f;
  b.value(FKHCO3(&t)).value(FKCO3(&t)).value(FKOH(&t)).value(FKCACO3(&t)).value(FLGKALOX(&lgk, &t));
  // Every entry is 0 except the ones set below.
  std::array<float, 32> p{};
  p[18] = 0.1f;
  p[19] = static_cast<float>(in.t % 3);
  p[20] = 4.5f;
  p[21] = 6.5f;
  p[22] = 0.2f;
  p[30] = 1.5f;
  p[31] = 2.5f;
  const float h = 0.01f * (1.0f + in.ft), x = 0.02f;
  std::array<float, 4> out{};
  std::array<float, 3> al{};
  float z = 0.0f;
  ORGALL(&h, &x, p.data(), out.data(), al.data(), &z);
  b.add(out.data(), out.size()).add(al.data(), al.size()).value(z);
  // iref cycles through 1..5.
  const int32_t iref = 1 + in.t % 5;
  const std::array<float, 9> dep{10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::array<float, 9> ss{};
  SEASALTS(&iref, dep.data(), ss.data());
  b.add(ss.data(), ss.size());
  const float clmaxs = 1000, clminn = 300, clmaxn = 2000, ndep = 500 + 100 * in.ft, sdep = 700;
  float exn = 0, exs = 0;
  int32_t region = -7;
  EXCEED(&clmaxs, &clminn, &clmaxn, &ndep, &sdep, &exn, &exs, &region);
  b.value(exn).value(exs).value(region);
  const int32_t n1 = 3, n2 = 2;
  // Polygon 1 has three points, polygon 2 has two; only y2's first point depends on the thread.
  const float x1[3] = {0, 1, 2}, y1[3] = {2, 1, 0}, x2[2] = {0, 2}, y2[2] = {0.5f + 0.1f * in.ft, 0.5f};
  int32_t nout = -1;
  std::array<float, 9> xo{}, yo{};
  MINPOLY(&n1, x1, y1, &n2, x2, y2, &nout, xo.data(), yo.data());
  b.value(nout).add(xo.data(), xo.size()).add(yo.data(), yo.size()).says(nout == MINPOLY_NO_MEMORY, "out of memory");
  const float shift = 0.1f * (1.0f + in.ft);
  // SHFTPOLY writes over MINPOLY's nout, xo and yo (already in the blob); only its first three
  // points are added.
  SHFTPOLY(&n1, x1, y1, &shift, &nout, xo.data(), yo.data());
  b.value(nout).add(xo.data(), 3).add(yo.data(), 3);
  const float a[7] = {1.0f + in.ft, 2, 3, 4, 5, 6, 7};
  // Nine codes, beyond the run 1..6 as well; whatever each returns goes in.
  for (int32_t code : {1, 2, 3, 4, 5, 6, 8, 11, 99})
    b.value(VAL_CRIT(&code, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6]));
  return b;
}

// Everything READINP and READINPW hand out for the thread's soil-model
// input file (QVZ on even threads, GORVA on odd ones), with the model-index
// function mdx.
inline Blob soil_inputs(const Inputs& in, MDXFN mdx = model_index) {
  constexpr int32_t ib = 1988, ie = 1996;
  // n is 9: the years 1988..1996, one value per year in each series, and 9 × n in each table.
  constexpr std::size_t n = ie - ib + 1;
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  // Even threads name QVZ, odd ones GORVA.
  put(par->PROG, sizeof par->PROG, in.t % 2 == 0 ? "QVZ" : "GORVA");
  put_c(par->FILE, sizeof par->FILE, in.soil_input);
  const int32_t nvar = 2;
  std::array<VARDESC, 2> vars{var("SO4", "", 0, 1, 1), var("Ca", "", 0, 1, 1)};
  std::array<char, 128> site{}, msg{};
  // Preset to -7 so untouched integers show.
  std::array<int32_t, 6> ints{-7, -7, -7, -7, -7, -7};  // iyrb iyre nstep addso4ss excmod rcoomod
  std::array<float, 24> s{};                           // the single numbers, in argument order
  // The 24 single numbers start at 777, a value no output is expected to hold.
  s.fill(777.0f);
  std::vector<float> series(9 * n, 777.0f), tables(3 * 9 * n, 777.0f);
  std::array<float, 36> lgkex{};
  std::array<float, 3> rcoopars{};
  std::array<float, 9> cmin{};
  std::array<float, 2> alapars{};
  OUTVAR monfile{}, balfile{};
  std::array<OUTVAR, 2> obsrec{};
  // sr(k) points at the k-th series of n floats, tb(k) at the k-th table of 9n floats, inside the
  // shared vectors.
  auto sr = [&](std::size_t k) { return series.data() + k * n; };
  auto tb = [&](std::size_t k) { return tables.data() + k * 9 * n; };
  READINP(&nvar, vars.data(), mdx, par.get(), &ib, &ie, site.data(), &ints[0], &ints[1], &ints[2], &ints[3], &s[0],
          &s[1], sr(0), sr(1), &s[2], &s[3], &s[4], &s[5], &s[6], &ints[4], lgkex.data(), &s[7], sr(2), sr(3), &s[8],
          &s[9], &s[10], &s[11], &s[12], &s[13], &ints[5], rcoopars.data(), sr(4), sr(5), sr(6), cmin.data(), tb(0),
          tb(1), tb(2), &monfile, obsrec.data(), &s[14], &s[15], &s[16], &s[17], &s[18], &s[19], &s[20],
          alapars.data(), &s[21], sr(7), sr(8), &balfile, msg.data());
  Blob b;
  b.add(site.data(), site.size()).add(msg.data(), msg.size()).add(ints.data(), ints.size());
  b.add(s.data(), s.size()).add(series.data(), series.size()).add(tables.data(), tables.size());
  b.add(lgkex.data(), lgkex.size()).add(rcoopars.data(), 3).add(cmin.data(), 9).add(alapars.data(), 2);
  b.value(monfile).value(balfile).add(obsrec.data(), obsrec.size()).value(par->N);
  // The water-body keys of the same list.
  float areac = 777, areal = 777, depthl = 777, pco2 = 777, expal = 777, lgk = 777;
  std::array<float, 9> ret{};
  int32_t orgmod = -7;
  std::array<float, 3> orgpar{};
  std::vector<float> mdoc(n, 777.0f);
  std::array<float, 2> alaparw{};
  // Checked before READINPW, which writes msg again.
  b.expect(blank(msg.data(), msg.size()) && obsrec[0].OK == -1 && obsrec[1].OK == -1);
  // READINPW writes over ints[0..2], whose values from READINP are already in the blob.
  READINPW(par.get(), &ib, &ie, &ints[0], &ints[1], &ints[2], &areac, &areal, &depthl, &pco2, &expal, &lgk,
           ret.data(), &orgmod, orgpar.data(), mdoc.data(), alaparw.data(), msg.data());
  for (const float v : {areac, areal, depthl, pco2, expal, lgk}) b.value(v);
  b.add(ret.data(), 9).value(orgmod).add(orgpar.data(), 3).add(mdoc.data(), n).add(alaparw.data(), 2);
  // The soil file gives Area_c as 1 + t, at least 1, so areac > 0.5 shows that the key was read.
  return b.add(msg.data(), msg.size()).expect(blank(msg.data(), msg.size()) && areac > 0.5f);
}

// --- plimsek ---

// f_mdx: F_MDX of a copy of plimsek beside a stand-in QVZ library that
// answers 5 for every name (mdxhook.c), loaded before; by default the
// library's own F_MDX, beside which no model library lies.
inline Blob plimsek_values(const Inputs& in, decltype(&F_MDX) f_mdx = nullptr) {
  Blob b;
  OUTVAR rec{};
  // The temporary text lives until the end of the full expression, which covers the call.
  GETSCAFICOL(("data" + std::to_string(in.t) + ".dat/t;2*\\3+1 4").c_str(), &rec);
  b.value(rec);
  // zj cycles through 1..3.
  const int32_t one = 1, two = 2, zi = 2, zj = 1 + in.t % 3, n = 3;
  const float lgk = 0.5f + 0.1f * in.ft, e = 2.5f + in.ft;
  b.value(EFROMLOG(&one, &lgk, &zi, &zj, &n)).value(EFROMLOG(&two, &lgk, &zi, &zj, &n));
  b.value(LOGFROME(&one, &e, &zi, &zj, &n)).value(LOGFROME(&two, &e, &zi, &zj, &n));
  const float lo = -0.3f * in.ft, hi = 17.0f + in.ft;
  float xlo = 0, xhi = 0;
  GETNICEINT(&lo, &hi, &xlo, &xhi);
  b.value(xlo).value(xhi);
  char msg[64];
  if (f_mdx != nullptr) {
    // The hooked F_MDX answers 5 for every name, so idx must be 5 with a blank message.
    const int32_t idx = f_mdx("QVZ", "TEMP", msg);
    return b.value(idx).add(msg, sizeof msg).expect(idx == 5 && blank(msg, sizeof msg));
  }
  // No model library lies beside the library: the message says so.
  b.value(F_MDX("QVZ", "TEMP", msg)).add(msg, sizeof msg).expect(std::string(msg).rfind("xf_MDX: Cannot load", 0) == 0);
  return b;
}

inline Blob yearly_inputs(const Inputs& in) {
  Blob b;
  // The years 1989..1996 make eight values, the size of vec.
  const int32_t ib = 1989, ie = 1996;
  std::array<float, 8> vec{};
  char msg[64];
  // Preset again before each call, so entries a call leaves alone show -7 and not the previous
  // call's values.
  vec.fill(-7.0f);
  INVEC0(&ib, &ie, (in.yearly + ";\\1").c_str(), vec.data(), msg);
  b.add(vec.data(), vec.size()).add(msg, sizeof msg).expect(blank(msg, sizeof msg));
  vec.fill(-7.0f);
  VARIN02(&ib, &ie, (in.yearly + ";2*B").c_str(), vec.data(), msg);
  b.add(vec.data(), vec.size()).add(msg, sizeof msg).expect(blank(msg, sizeof msg));
  return b;
}

inline Blob observations(const Inputs& in) {
  Blob b;
  std::vector<int32_t> iyr(1000, -7);
  std::vector<float> yy(1000, -7.0f), sig(1000, -7.0f);
  int32_t n = -7, kind = -7, wide = -7, dashed = -7;
  char msg[128];
  // A file-based text, then a text of inline numbers whose year depends on the thread; n and the
  // arrays are not preset again between the two calls.
  for (const std::string& spec : {in.obs + "/w;2*\\1", std::to_string(1990 + in.t) + " 4.5 0.3"}) {
    FREADOBS(spec.c_str(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg);
    // Only the first eight entries of each array go in.
    b.value(n).add(iyr.data(), 8).add(yy.data(), 8).add(sig.data(), 8).value(kind).value(wide).value(dashed);
    b.add(msg, sizeof msg).expect(blank(msg, sizeof msg) && n >= 1);
  }
  return b;
}

// Every export, in groups that belong together; the thread tests run each
// group on its own inputs and compare what it hands out with a run on one
// thread.
struct Call {
  // The group's name, as the tests report it.
  const char* name;
  std::function<Blob(const Inputs&)> run;
};

inline const std::vector<Call>& calls() {
  // Built once, on the first call; the groups keep this order.
  static const std::vector<Call> all{
      {"INVEC0, VARIN02", yearly_inputs},
      {"MAKDAILY", makdaily},
      {"READINP, READINPW", [](const Inputs& in) { return soil_inputs(in); }},
      {"GETMET", getmet},
      {"FIL2LIST, GETOBS, PREPOBS", list_and_observations},
      {"FREADOBS", observations},
      {"SOLCONST, SUNDOWN, TOPENE, GRNDENE, GRNDSUN, TOPPAR", solar},
      {"MONWRITE, MONPLOT, GETPANES", monitoring_files},
      {"GETSCAFICOL, EFROMLOG, LOGFROME, GETNICEINT, F_MDX", [](const Inputs& in) { return plimsek_values(in); }},
      {"READMET", readmet},
      {"DRAVLIN, SEASON", water_balance},
      {"PICKCLI", pickcli},
      {"PEDO_RHO, MUALVGEN, SWHCAP", soil},
      {"FKHCO3, FKCO3, FKOH, FKCACO3, FLGKALOX, ORGALL, SEASALTS, EXCEED, MINPOLY, SHFTPOLY, VAL_CRIT",
       chemistry},
  };
  return all;
}

}  // namespace thread_calls
