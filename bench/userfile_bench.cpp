// Saving a user's file through the program's one writer, as an ordinary
// save does it: the user's own project file in the user's own folder,
// replaced by a rename; a new file; and a daily export of 1001 years (about
// 7 MB). Each save is synced to disk, which the time mostly is.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "core/UserFile.h"

namespace {

std::string ProjectText() {
  std::string t;
  for (const char* line :
       {"SiteInfo Synthetic example site", "Latitude 52.3", "Longitude 9.7", "Albedo 0.2", "ThetaSat 0.45",
        "ThetaFC 0.32", "ThetaWP 0.12", "Theta1bar 0.27", "TempFile met/temp_monthly.dat;Temp",
        "PrecFile met/prec_monthly.dat;#3", "SunFile met/sun_monthly.dat;Percent", "MetYears 10",
        "SunshineUnits Monthly average sunshine %", "bulkdens 1.4", "Clay_ct 15", "Sand_ct 40", "OrgC_ct 2.1",
        "TimeResolution 1 1 1"})
    t += std::string(line) + "\n";
  return t;
}

std::string DailyExport() {
  std::string t = "!TimeStep(day),Temperature\n";
  char line[64];
  for (int day = 1; day <= 365 * 1001; ++day) {
    std::snprintf(line, sizeof line, "%d,%.6f\n", day, 8.0 + (day % 365) / 30.0);
    t += line;
  }
  return t;
}

void Save(benchmark::State& state, const std::string& text, bool fresh) {
  QTemporaryDir dir;
  const QString name = dir.filePath("file.txt");
  if (!fresh) brisko::WriteFileSafely(name, text);
  for (auto _ : state) {
    if (fresh) QFile::remove(name);
    const brisko::WriteOutcome out = brisko::WriteFileSafely(name, text);
    if (!out.Ok()) state.SkipWithError(out.message.toStdString().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void SaveProject(benchmark::State& state) { Save(state, ProjectText(), false); }
void SaveNewProject(benchmark::State& state) { Save(state, ProjectText(), true); }
void SaveDailyExport(benchmark::State& state) { Save(state, DailyExport(), false); }

}  // namespace

BENCHMARK(SaveProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveNewProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveDailyExport)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
