// The monitoring plot of 10 variables x 365,365 daily points (1001 years) in
// 4 windows, each variable with an observation file of one value a month.
// Reported: the time of one MONPLOT call, and how far the curve thinning
// reduces the points (points drawn / points given, read from the EPS).
//
// BM_MonplotCurveShape: one window, one variable of 10^6 points whose values
// alternate between two levels, take three levels at random, are random, are
// smooth, alternate on a rising trend, or alternate by a step just above the
// thinning's tolerance on the page (where the float rounding of the
// distances decides between equally far points, and the thinning spends its
// bounded work and then splits long stretches within their middle half);
// with the argument's second value 1 the same series comes once more from a
// comparison file. Reported: the time of one MONPLOT call (one
// curve, or the comparison curve, its file read, and the model curve), the
// points drawn and the EPS size.
//
// BM_MonplotZigzag: one window, one variable of 10^6 to 4 x 10^6 points that
// zigzag between two columns (times at a third and at two thirds of the
// axis, in turn) while the value rises: a line whose thinning splits one
// point at a time near a segment's end. Reported: the time of one call, the
// points drawn and the EPS size, which grow with the points and nothing
// else.
//
// BM_MonplotObservations: one window, one variable of 1200 monthly points
// (100 years) and an observation file of 10^6 lines (a value every 53
// minutes); reported: the time of one call (reading the file included), the
// EPS size and the observation marks drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "gorvunex/monplot.h"

namespace {

constexpr int kVars = 10;
constexpr int kPoints = 365 * 1001;

using record_fields::put;

// The arrays of one benchmark plot in a folder of its own (removed at the
// end), and the call's input over them: yearly labels, grid, a value label
// of the mean, unit line widths. Each plot fills the arrays, then wires.
struct PlotData {
  std::string dir, eps;
  std::vector<VARDESC> vartab;
  std::vector<std::int32_t> ivar, iwin, cumul, iset{1};
  std::vector<float> time, data;
  std::vector<OUTVAR> obs, cmp = std::vector<OUTVAR>(9);
  gorvunex::MonplotInput in;

  PlotData(const std::string& name, std::size_t vars) : vartab(vars), cumul(vars, 0), obs(vars) {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("bench_monplot_" + name + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
    eps = dir + "/" + name + ".eps";
  }
  PlotData(const PlotData&) = delete;
  PlotData& operator=(const PlotData&) = delete;
  ~PlotData() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  // A time axis from start to end in 10 intervals, nstep points a time unit.
  void wire(std::string_view title2, float start, float end, std::int32_t nstep) {
    in.epsname = eps;
    in.title1 = "Benchmark";
    in.title2 = title2;
    in.nvd = static_cast<std::int32_t>(vartab.size());
    in.ivar = ivar;
    in.iset = iset;
    in.cumul = cumul;
    in.iwin = iwin;
    in.vartab = vartab;
    in.taxis.fmt = "(i4)    ";
    in.taxis.ntick = 10;
    in.taxis.lstep = 1;
    in.taxis.start = start;
    in.taxis.end = end;
    in.pageasp = 1.414f;
    in.lwidth = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    in.igrid = 200;
    in.labmode = 0;
    in.ib = 1;
    in.ie = static_cast<std::int32_t>(time.size());
    in.nstep = nstep;
    in.time = time;
    in.data = data;
    in.cmpsrc = cmp;
    in.obssrc = obs;
  }
};

// Curve vertices written: the points of the polyline lines (those ending
// in " L"; segments, crosses and frames end otherwise).
std::size_t curve_vertices(const std::string& eps) {
  std::ifstream in(eps);
  std::string line;
  std::size_t pairs = 0;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line.compare(line.size() - 2, 2, " L") != 0) continue;
    for (std::size_t p = line.find(" L"); p != std::string::npos; p = line.find(" L", p + 2)) ++pairs;
    if (line.find(" M") != std::string::npos) ++pairs;
  }
  return pairs;
}

struct Data : PlotData {
  explicit Data(float sd) : PlotData("daily", kVars) {
    time.resize(kPoints);
    data.resize(static_cast<std::size_t>(kPoints) * kVars);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, sd);
    for (int k = 0; k < kPoints; ++k) time[static_cast<std::size_t>(k)] = 1000.0f + static_cast<float>(k) / 365.0f;
    for (int v = 0; v < kVars; ++v) {
      VARDESC& d = vartab[static_cast<std::size_t>(v)];
      put(d.NAME, 8, "V" + std::to_string(v + 1));
      put(d.DESC, 64, "Variable " + std::to_string(v + 1));
      d.YMIN = -5.0f;
      d.YMAX = 15.0f;
      d.NINT = 4;
      ivar.push_back(v + 1);
      iwin.push_back(v % 4 + 1);
      // A seasonal cycle with day-to-day noise and a slow trend.
      for (int k = 0; k < kPoints; ++k) {
        const float season = 4.0f * std::sin(6.2831853f * static_cast<float>(k % 365) / 365.0f + static_cast<float>(v));
        data[static_cast<std::size_t>(v) * kPoints + static_cast<std::size_t>(k)] =
            5.0f + season + noise(rng) + 0.002f * static_cast<float>(k / 365);
      }
      // One observation a month.
      const std::string file = dir + "/v" + std::to_string(v + 1) + ".obs";
      std::ofstream out(file);
      for (int m = 0; m < 1001 * 12; ++m) out << 1000.0 + m / 12.0 << ' ' << 5.0 + (m % 7) << '\n';
      OUTVAR& o = obs[static_cast<std::size_t>(v)];
      o.OK = -1;
      put(o.FILE, OUTVAR_FILELEN, file);
      o.TYPE = 'x';
      o.COL = 1;
      o.FAC = 1.0f;
    }
    wire("10 x 365,365", 1000.0f, 2000.0f, 365);
    in.zerow = 0.5f;
  }
};

// Argument: day-to-day noise in hundredths of the value unit (the value
// axes span 20 units); 30 keeps nearly every point, 1 is a smooth series.
void BM_Monplot(benchmark::State& state) {
  Data d(static_cast<float>(state.range(0)) / 100.0f);
  for (auto _ : state) {
    const std::string msg = gorvunex::MONPLOT(d.in);
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  const std::size_t pairs = curve_vertices(d.eps);
  state.counters["points_given"] = static_cast<double>(kVars) * kPoints;
  state.counters["points_drawn"] = static_cast<double>(pairs);
  state.counters["kept_share"] = static_cast<double>(pairs) / (static_cast<double>(kVars) * kPoints);
  state.counters["eps_bytes"] = static_cast<double>(std::filesystem::file_size(d.eps));
}
BENCHMARK(BM_Monplot)->Arg(30)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

constexpr int kObsLines = 1'000'000;
constexpr int kObsYears = 100;

struct ObsData : PlotData {
  // sd: noise of the observations in value units (the axis spans 20).
  explicit ObsData(float sd) : PlotData("obs", 1) {
    ivar = {1};
    iwin = {1};
    VARDESC& d = vartab[0];
    put(d.NAME, 8, "NO3");
    put(d.DESC, 64, "Nitrate in the seepage water");
    d.YMIN = -5.0f;
    d.YMAX = 15.0f;
    d.NINT = 4;
    for (int k = 0; k < 12 * kObsYears; ++k) {
      time.push_back(1900.0f + static_cast<float>(k) / 12.0f);
      data.push_back(5.0f + 4.0f * std::sin(6.2831853f * static_cast<float>(k % 12) / 12.0f));
    }
    // A seasonal cycle with noise, written as a logger would.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, static_cast<double>(sd));
    const std::string file = dir + "/no3.obs";
    {
      std::ofstream out(file);
      char line[64];
      for (int k = 0; k < kObsLines; ++k) {
        const double t = 1900.0 + kObsYears * static_cast<double>(k) / kObsLines;
        const double v = 5.0 + 4.0 * std::sin(6.2831853 * (t - std::floor(t))) + noise(rng);
        const int n = std::snprintf(line, sizeof line, "%.5f %.3f\n", t, v);
        out.write(line, n);
      }
    }
    OUTVAR& o = obs[0];
    o.OK = -1;
    put(o.FILE, OUTVAR_FILELEN, file);
    o.TYPE = 'x';
    o.COL = 1;
    o.FAC = 1.0f;
    wire("10^6 observations", 1900.0f, 1999.0f, 12);
  }
};

// Argument: the observations' noise in hundredths of the value unit.
void BM_MonplotObservations(benchmark::State& state) {
  ObsData d(static_cast<float>(state.range(0)) / 100.0f);
  for (auto _ : state) {
    const std::string msg = gorvunex::MONPLOT(d.in);
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  // Marks: the diagonal crosses, lines with two moves.
  std::ifstream in(d.eps);
  std::string line;
  std::size_t marks = 0;
  while (std::getline(in, line)) {
    const std::size_t m = line.find(" M");
    if (m != std::string::npos && line.find(" M", m + 2) != std::string::npos) ++marks;
  }
  state.counters["obs_lines"] = kObsLines;
  state.counters["marks_drawn"] = static_cast<double>(marks);
  state.counters["eps_MB"] = static_cast<double>(std::filesystem::file_size(d.eps)) / 1.0e6;
}
BENCHMARK(BM_MonplotObservations)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

constexpr int kShapePoints = 1'000'000;

enum Shape : int { kAlternate = 0, kThreeLevels = 1, kRandom = 2, kSmooth = 3, kTrendAlternate = 4, kSmallAlternate = 5 };

struct ShapeData : PlotData {
  ShapeData(int shape, bool comparison) : PlotData("shape", 1) {
    ivar = {1};
    iwin = {1};
    time.resize(kShapePoints);
    data.resize(kShapePoints);
    VARDESC& d = vartab[0];
    put(d.NAME, 8, "FLAG");
    put(d.DESC, 64, "A flag, a quantised output, noise or a wave");
    d.YMIN = -0.5f;
    d.YMAX = 2.5f;
    d.NINT = 3;
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> level(0, 2);
    std::uniform_real_distribution<float> uniform(0.0f, 2.0f);
    for (int k = 0; k < kShapePoints; ++k) {
      const auto i = static_cast<std::size_t>(k);
      time[i] = static_cast<float>(k) / 1000.0f;  // 1000 steps a time unit
      switch (shape) {
        case kAlternate: data[i] = static_cast<float>(k % 2); break;
        case kThreeLevels: data[i] = static_cast<float>(level(rng)); break;
        case kRandom: data[i] = uniform(rng); break;
        case kTrendAlternate:
          data[i] = static_cast<float>(k % 2) + static_cast<float>(k) / static_cast<float>(kShapePoints);
          break;
        case kSmallAlternate: data[i] = 1.0f + 0.004f * static_cast<float>(k % 2); break;
        default: data[i] = 1.0f + std::sin(6.2831853f * static_cast<float>(k) / 50000.0f); break;
      }
    }
    if (comparison) {
      const std::string file = dir + "/earlier.mon";
      std::ofstream out(file);
      out << "!count time FLAG\n";
      char line[64];
      for (int k = 0; k < kShapePoints; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int n = std::snprintf(line, sizeof line, "%d %.3f %.7g\n", k + 1, static_cast<double>(k) / 1000.0,
                                    static_cast<double>(data[i]));
        out.write(line, n);
      }
      OUTVAR& c = cmp[0];
      c.OK = -1;
      put(c.FILE, OUTVAR_FILELEN, file);
    }
    wire("10^6 points", 0.0f, 1000.0f, 1000);
  }
};

// Arguments: the shape (0 alternating, 1 three levels, 2 random, 3 smooth, 4
// alternating on a trend, 5 alternating by a small step) and 1 to draw the
// series from a comparison file as well.
void BM_MonplotCurveShape(benchmark::State& state) {
  ShapeData d(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    const std::string msg = gorvunex::MONPLOT(d.in);
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  const std::size_t pairs = curve_vertices(d.eps);
  state.counters["points_given"] = kShapePoints * (state.range(1) != 0 ? 2.0 : 1.0);
  state.counters["points_drawn"] = static_cast<double>(pairs);
  state.counters["eps_bytes"] = static_cast<double>(std::filesystem::file_size(d.eps));
}
BENCHMARK(BM_MonplotCurveShape)
    ->ArgsProduct({{kAlternate, kThreeLevels, kRandom, kSmooth, kTrendAlternate, kSmallAlternate}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

struct ZigzagData : PlotData {
  explicit ZigzagData(int n) : PlotData("zigzag", 1) {
    ivar = {1};
    iwin = {1};
    time.resize(static_cast<std::size_t>(n));
    data.resize(static_cast<std::size_t>(n));
    VARDESC& d = vartab[0];
    put(d.NAME, 8, "ZIGZAG");
    put(d.DESC, 64, "Between two times, rising");
    d.YMIN = 0.0f;
    d.YMAX = 1.0f;
    d.NINT = 4;
    for (int k = 0; k < n; ++k) {
      const auto i = static_cast<std::size_t>(k);
      time[i] = k % 2 == 0 ? 333.0f : 667.0f;
      data[i] = static_cast<float>(k) / static_cast<float>(n);
    }
    wire("zigzag", 0.0f, 1000.0f, 1);
  }
};

// Argument: the points, in millions.
void BM_MonplotZigzag(benchmark::State& state) {
  ZigzagData d(static_cast<int>(state.range(0)) * 1'000'000);
  for (auto _ : state) {
    const std::string msg = gorvunex::MONPLOT(d.in);
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  state.counters["points_given"] = static_cast<double>(d.time.size());
  state.counters["points_drawn"] = static_cast<double>(curve_vertices(d.eps));
  state.counters["eps_bytes"] = static_cast<double>(std::filesystem::file_size(d.eps));
}
BENCHMARK(BM_MonplotZigzag)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
