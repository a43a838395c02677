// Every export of the three libraries from eight threads at once, through
// the public headers against the built libraries. Each thread calls every
// export, many times and in an order of its own, on its own inputs and
// files; each result (outputs, messages, written files) must equal what the
// same call gave on one thread before the threads started. Most exports run
// side by side; the few things kept between calls have their own locks
// (kept_state.txt, whose check fails for an export this test does not
// call). A call that shares state with another without a lock (an export
// that gains a static work array, or a kept thing whose lock is dropped:
// SWHCAP's table, FREADOBS's record, a generator shared by conversions)
// shows as other results, or as a data race in the ThreadSanitizer build
// that runs this test (scripts/test.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "OnThreads.h"
#include "TempFolder.h"
#include "calls.h"

namespace {

using namespace thread_calls;

constexpr int kThreads = 8;
constexpr int kRounds = 12;
// A run that has not ended by then waits forever: the test fails instead.
constexpr auto kDeadline = std::chrono::seconds(240);

struct Call {
  const char* name;
  std::function<Blob(const Inputs&)> run;
};

const std::vector<Call>& calls() {
  static const std::vector<Call> all{
      {"INVEC0, VARIN02", yearly_inputs},
      {"MAKDAILY", makdaily},
      {"READINP, READINPW", [](const Inputs& in) { return soil_inputs(in); }},
      {"GETMET", getmet},
      {"FIL2LIST, GETOBS, PREPOBS", list_and_observations},
      {"FREADOBS", observations},
      {"SOLCONST, SUNDOWN, TOPENE, GRNDENE, GRNDSUN, TOPPAR", solar},
      {"MONWRITE, MONPLOT, GETPANES", monitoring_files},
      {"GETSCAFICOL, EFROMLOG, LOGFROME, GETNICEINT, F_MDX", plimsek_values},
      {"READMET", readmet},
      {"DRAVLIN, SEASON", water_balance},
      {"PICKCLI", pickcli},
      {"PEDO_RHO, MUALVGEN, SWHCAP", soil},
      {"FKHCO3, FKCO3, FKOH, FKCACO3, FLGKALOX, ORGALL, SEASALTS, EXCEED, MINPOLY, SHFTPOLY, VAL_CRIT",
       chemistry},
  };
  return all;
}

TEST(Threads, EveryExportFromEightThreadsGivesTheOneThreadResults) {
  TempFolder root("brisko_threads");
  std::vector<Inputs> inputs;
  for (int t = 0; t < kThreads; ++t) inputs.emplace_back(root, t);

  // The results of one thread, one call after another.
  const std::vector<Call>& all = calls();
  std::vector<std::vector<std::string>> expected(kThreads);
  // The inputs work (the readers succeed), and the threads' results differ
  // from each other.
  for (int t = 0; t < kThreads; ++t) {
    for (const Call& c : all) {
      const Blob b = c.run(inputs[t]);
      EXPECT_TRUE(b.ok()) << c.name << " on the inputs of thread " << t;
      expected[t].push_back(b.bytes());
    }
  }
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t j = 0; j < all.size(); ++j)
      EXPECT_NE(expected[t][j], expected[(t + 1) % kThreads][j]) << all[j].name << " on threads " << t << ", " << t + 1;

  // The calls whose results differed from one thread's, by thread.
  std::vector<std::set<std::string>> differ(kThreads);
  on_threads::run(kThreads, [&](int t) {
    const std::size_t n = all.size();
    for (int r = 0; r < kRounds; ++r) {
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = (k + static_cast<std::size_t>(3 * t + r)) % n;
        if (all[j].run(inputs[t]).bytes() != expected[t][j]) differ[t].insert(all[j].name);
      }
    }
  }, kDeadline);
  for (int t = 0; t < kThreads; ++t) {
    std::string names;
    for (const std::string& d : differ[t]) names += "\n  " + d;
    EXPECT_TRUE(differ[t].empty()) << "thread " << t << ": results other than one thread's from" << names;
  }
}

}  // namespace
