// The soil-model input reader on a GORVA input file of 40 keys, 10 of them
// series read from column files of 200 years, over IB..IE = 1800..1999.
// Beside it, in the same run: the same file with the 10 series given as
// constants (no column files), and the keyword-file reader alone; the
// differences say where the time goes (list, keys, series files).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flib/fillist.h"
#include "gorvunex/readinp.h"

namespace {

// IB and IE bound the period, so kN is 1999 - 1800 + 1 = 200, the length of every yearly vector in
// Storage and of every column file.
constexpr int32_t kIb = 1800;
constexpr int32_t kIe = 1999;
constexpr std::size_t kN = kIe - kIb + 1;

// Ten series keys and thirty plain keys.
const std::array<const char*, 10> kSeriesKeys = {"Theta", "pCO2fac", "lgKAlox", "Nim_acc", "TempC",
                                                  "percol", "Ca_we",   "SO2_dep", "NOx_dep", "Ca_dep"};
const std::array<const char*, 30> kPlainKeys = {
    "thick",   "bulkdens", "CEC",     "Excmod",  "ECa_0",   "EMg_0",   "lgKHBC",  "lgKAlBC", "expAl",   "SO4admax",
    "SO4half", "Cpool_0",  "CNrat_0", "CNratmin", "CNratmax", "CNratseq", "f_de",  "cN_min",  "cCa_min", "cMg_min",
    "cK_min",  "cP_min",   "AddSO4ss", "Carbonat", "Alox_0",  "PO4admax", "lgKHAl", "lgKHMg",  "expH",    "f_ni"};

// Creates a per-process temporary folder, writes one column file per series key, and writes two
// input files that share the SiteInfo, period and plain-key lines and differ only in how the ten
// series are given.
struct Files {
  std::filesystem::path dir;
  std::string with_files, constants;
  Files() {
    dir = std::filesystem::temp_directory_path() / ("bench_readinp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string a = "SiteInfo benchmark site\nperiod 1800 1999\n";
    std::string b = a;
    for (std::size_t k = 0; k < kSeriesKeys.size(); ++k) {
      const std::string name = "series" + std::to_string(k) + ".dat";
      std::ofstream out(dir / name);
      out << "!Year value other\n";
      // Each data line holds the year, a value and a constant third column; for k = 2 the value
      // runs from 0.1*1 + 2 = 2.1 in 1800 to 0.1*200 + 2 = 22.0 in 1999.
      for (int y = kIb; y <= kIe; ++y) out << y << ' ' << 0.1 * (y - kIb + 1) + static_cast<double>(k) << " 1.5\n";
      // In the file-based input the series refers to the column file and, after the semicolon, to
      // the column named value in that file's header line.
      a += std::string(kSeriesKeys[k]) + " " + name + ";value\n";
      b += std::string(kSeriesKeys[k]) + " 0.5\n";
    }
    for (const char* key : kPlainKeys) {
      const std::string k(key);
      // Excmod and AddSO4ss are written as the integer 1, matching their int32_t fields in
      // Storage; every other plain key gets 1.25.
      const std::string line = k + (k == "Excmod" || k == "AddSO4ss" ? " 1\n" : " 1.25\n");
      a += line;
      b += line;
    }
    with_files = (dir / "files.txt").string();
    constants = (dir / "constants.txt").string();
    std::ofstream(with_files) << a;
    std::ofstream(constants) << b;
  }
  // Removal goes through an error_code, so a folder that cannot be removed does not throw during
  // destruction.
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// The function-local static writes the files once, on the first benchmark that needs them, and
// removes them at program exit.
Files& files() {
  static Files f;
  return f;
}

// Holds every output buffer that READINP fills: per-year series of kN values, and weath, uptake
// and dep of 9*kN values.
struct Storage {
  int32_t iyrb = 0, iyre = 0, nstep = 0, addso4ss = 0, excmod = 0, rcoomod = 0;
  float thick = 0, bulkdens = 0, cec = 0, eca0 = 0, emg0 = 0, ek0 = 0, bsat0 = 0, expal = 0, cpool0 = 0,
        cnrat0 = 0, cnratmin = 0, cnratmax = 0, cnratseq = 0, fde = 0, parentca = 0, alox0 = 0, so4admax = 0,
        so4half = 0, po4admax = 0, po4half = 0, exph = 0, fni = 0;
  std::array<char, 128> site{};
  std::vector<float> theta = std::vector<float>(kN), pco2fac = theta, lgkalox = theta, nimacc = theta,
                     crcoo = theta, tempc = theta, percol = theta, alwe = theta, nfix = theta;
  std::vector<float> weath = std::vector<float>(9 * kN), uptake = weath, dep = weath;
  std::array<float, 36> lgkex{};
  std::array<float, 3> rcoopars{};
  std::array<float, 9> cmin{};
  std::array<float, 2> alapars{};
  OUTVAR monfile{}, balfile{};
  std::array<OUTVAR, 1> obsrec{};
  gorvunex::SoilInputs view() {
    return {.siteinfo = site, .iyrb = iyrb, .iyre = iyre, .nstep = nstep, .addso4ss = addso4ss,
            .thick = thick, .bulkdens = bulkdens, .theta = theta, .pco2fac = pco2fac, .cec = cec,
            .eca0 = eca0, .emg0 = emg0, .ek0 = ek0, .bsat0 = bsat0, .excmod = excmod, .lgkex = lgkex,
            .expal = expal, .lgkalox = lgkalox, .nimacc = nimacc, .cpool0 = cpool0, .cnrat0 = cnrat0,
            .cnratmin = cnratmin, .cnratmax = cnratmax, .cnratseq = cnratseq, .fde = fde, .rcoomod = rcoomod,
            .rcoopars = rcoopars, .crcoo = crcoo, .tempc = tempc, .percol = percol, .cmin = cmin,
            .weath = weath, .uptake = uptake, .dep = dep, .monfile = monfile, .obsrec = obsrec,
            .parentca = parentca, .alox0 = alox0, .so4admax = so4admax, .so4half = so4half,
            .po4admax = po4admax, .po4half = po4half, .exph = exph, .alapars = alapars, .fni = fni,
            .alwe = alwe, .nfix = nfix, .balfile = balfile};
  }
};

// The whole FILLIST is set to blanks, then the program name and the path are copied in without a
// terminator, giving blank-padded fixed-width fields.
std::unique_ptr<FILLIST> list_for(const std::string& file) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  std::memcpy(par->PROG, "GORVA", 5);
  std::memcpy(par->FILE, file.data(), file.size());
  return par;
}

void run_readinp(benchmark::State& state, const std::string& file) {
  auto par = list_for(file);
  Storage s;
  // The view is built once, outside the timed loop, so its construction is not measured.
  const gorvunex::SoilInputs view = s.view();
  for (auto _ : state) {
    // The monitor file name is reset to blanks so every iteration starts from the same field
    // contents.
    std::memset(s.monfile.FILE, ' ', sizeof s.monfile.FILE);
    const std::string msg = gorvunex::READINP({}, nullptr, *par, kIb, kIe, view);
    // A non-empty message means the read failed; the benchmark is then marked as skipped with that
    // message.
    if (!msg.empty()) state.SkipWithError(msg.c_str());
    benchmark::DoNotOptimize(s.tempc.data());
  }
}

// These two runs differ only in the series lines, so the gap between their times is the cost of
// reading the ten column files.
void BM_ReadinpSeriesFiles(benchmark::State& state) { run_readinp(state, files().with_files); }
void BM_ReadinpConstants(benchmark::State& state) { run_readinp(state, files().constants); }

// Runs only the keyword-file reader on the same input, separating list parsing from key handling
// in READINP.
void BM_Fil2List(benchmark::State& state) {
  auto par = list_for(files().with_files);
  for (auto _ : state) {
    flib::FIL2LIST(*par);
    benchmark::DoNotOptimize(par->N);
  }
}

BENCHMARK(BM_ReadinpSeriesFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadinpConstants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fil2List)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
