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

#include <array>
#include <atomic>
#include <chrono>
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

namespace {

// SWHCAP's table is installed whole: while two threads put new tables in
// place, again and again, queries on six others see the old table or the
// new one, never a table without a class or a mix of the two. Both tables
// hold the same 160 classes; every value of table k is 10 k, and with no
// clay, silt or carbon the field capacity is that value itself.
TEST(Threads, SoilClassQueriesSeeWholeTablesWhileNewOnesAreInstalled) {
  TempFolder root("brisko_tables");
  std::array<std::array<char, 128>, 2> file{};
  std::vector<std::array<char, 2>> codes;
  for (int k = 0; k < 2; ++k) {
    std::string text = "! code awc1 awc2 awc3 awc4\n";
    const std::string v = std::to_string(10 * (k + 1));
    for (char a = 'A'; a < 'A' + 16; ++a)
      for (char b = '0'; b <= '9'; ++b) {
        text += std::string{a, b} + " " + v + " " + v + " " + v + " " + v + "\n";
        if (k == 0) codes.push_back({a, b});
      }
    put_c(file[static_cast<std::size_t>(k)].data(), 128, root.write("classes" + std::to_string(k) + ".dat", text));
  }
  const float none = 0.0f;
  const auto query = [&](int32_t flag, const char* name, const char* code, float& fc) {
    const int32_t cls = 1 + static_cast<int32_t>(code[1] - '0') % 5;
    float sat = 0, wp = 0;
    int32_t ierr = -7;
    SWHCAP(&flag, name, code, &cls, &none, &none, &none, &sat, &fc, &wp, &ierr);
    return ierr;
  };
  float fc = 0;
  ASSERT_EQ(query(1, file[0].data(), codes[0].data(), fc), 0);
  ASSERT_EQ(fc, 10.0f);

  constexpr int kInstallers = 2, kQueriers = 6;
  std::atomic<int> installing{kInstallers};
  std::vector<std::string> wrong(kInstallers + kQueriers);
  on_threads::run(kInstallers + kQueriers, [&](int t) {
    if (t < kInstallers) {
      for (int r = 0; r < 200; ++r) {
        const int k = (t + r) % 2;
        float got = 0;
        const char* code = codes[static_cast<std::size_t>(r) % codes.size()].data();
        const int32_t e = query(1, file[static_cast<std::size_t>(k)].data(), code, got);
        if (e != 0 || got != 10.0f * static_cast<float>(k + 1))
          wrong[t] = "an install answered " + std::to_string(e) + ", " + std::to_string(got);
      }
      installing.fetch_sub(1);
      return;
    }
    for (std::size_t q = static_cast<std::size_t>(t); installing.load() > 0 || q < 20000; q += 7) {
      float got = 0;
      const int32_t e = query(0, file[0].data(), codes[q % codes.size()].data(), got);
      if (e != 0 || (got != 10.0f && got != 20.0f))
        wrong[t] = "a query answered " + std::to_string(e) + ", " + std::to_string(got);
    }
  }, kDeadline);
  for (int t = 0; t < kInstallers + kQueriers; ++t) EXPECT_EQ(wrong[t], "") << "thread " << t;
}

}  // namespace
