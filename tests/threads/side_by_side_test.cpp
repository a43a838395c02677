// No call waits for a call that touches nothing it touches: while one thread
// makes a long call, another makes a short call of a routine that shares
// nothing with it, and the short call must end while the long one still
// runs. Under a lock shared by the two (one lock per library, held for a
// whole call) it never can: it waits until the long call has ended.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MonthlyInputs.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "plimsek.h"

namespace {

struct Pair {
  const char* what;
  std::function<void()> long_call;   // a few milliseconds or more
  std::function<void()> short_call;  // shares nothing with long_call
};

// Rounds (of at most 40, until 8 are seen) in which a short call, made a
// little after a long call began, ended while the long call still ran.
// Under a lock that both take for a whole call none can: the short call
// waits until the long one has given the lock back.
int short_calls_inside(const Pair& p) {
  int inside = 0;
  for (int round = 0; round < 40 && inside < 8; ++round) {
    std::atomic<bool> began{false}, ended{false};
    std::thread runner([&] {
      began.store(true);
      p.long_call();
      ended.store(true);
    });
    while (!began.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p.short_call();
    if (!ended.load()) ++inside;
    runner.join();
  }
  return inside;
}

TEST(SideBySide, ShortCallsRunInsideLongCallsOfUnrelatedRoutines) {
  TempFolder dir("brisko_side_by_side");
  // MAKDAILY of 1001 years and of one year of monthly values.
  MonthlyInputs long_series(1001), short_series(1);
  const auto makdaily_long = [&] { long_series.convert(); };
  const auto makdaily_short = [&] { short_series.convert(); };
  // A SWHCAP query of a table read before.
  char classes[128];
  record_fields::put_c(classes, sizeof classes, dir.write("classes.dat", "! code a b c d\nSL 120 300 -1 90\n"));
  const char code[2] = {'S', 'L'};
  const int32_t cls = 1;
  const float clay = 20, silt = 40, oc = 1;
  float sat = 0, fc = 0, wp = 0;
  int32_t ierr = -7, read = 1;
  SWHCAP(&read, classes, code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
  ASSERT_EQ(ierr, 0);
  const auto swhcap_query = [&] {
    int32_t flag = 0, e = -7;
    float a = 0, b = 0, c = 0;
    SWHCAP(&flag, classes, code, &cls, &clay, &silt, &oc, &a, &b, &c, &e);
  };
  // FREADOBS of a file of 1000 rows and 300,000 after the time window, and
  // F_MDX of a model library loaded before: both of a copy of plimsek with
  // the stand-in model library beside it.
  namespace fs = std::filesystem;
  fs::copy_file(PLIMSEK_SO, fs::path(dir.dir()) / "libplimsek.so");
  fs::copy_file(MDX_HOOK_SO, fs::path(dir.dir()) / "libQVZ.so");
  void* lib = dlopen((dir.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto plimsek_f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(lib, "F_MDX"));
  const auto plimsek_freadobs = reinterpret_cast<decltype(&FREADOBS)>(dlsym(lib, "FREADOBS"));
  ASSERT_TRUE(plimsek_f_mdx && plimsek_freadobs);
  char loaded[BRISKO_MSGLEN_SHORT];
  ASSERT_EQ(plimsek_f_mdx("QVZ", "TEMP", loaded), 5) << loaded;
  std::string obs = "! time value\n";
  for (int k = 0; k < 1000; ++k) obs += std::to_string(1600 + k) + " " + std::to_string(k % 13) + ".25\n";
  for (int k = 0; k < 300000; ++k) obs += "3000 1.5\n";
  const std::string spec = dir.write("obs.dat", obs) + ";\\1";
  std::vector<int32_t> iyr(1000);
  std::vector<float> yy(1000), sig(1000);
  const auto freadobs = [&] {
    int32_t n = 0, kind = 0, wide = 0, dashed = 0;
    char msg[BRISKO_TEXTLEN];
    plimsek_freadobs(spec.c_str(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg);
  };
  const auto f_mdx = [&] {
    char msg[BRISKO_MSGLEN_SHORT];
    (void)plimsek_f_mdx("QVZ", "TEMP", msg);
  };
  const Pair pairs[] = {
      {"SWHCAP queries while MAKDAILY converts", makdaily_long, swhcap_query},
      {"MAKDAILY of one year while MAKDAILY of 1001 years converts", makdaily_long, makdaily_short},
      {"F_MDX of a loaded model library while FREADOBS reads", freadobs, f_mdx},
  };
  for (const Pair& p : pairs) EXPECT_EQ(short_calls_inside(p), 8) << p.what;
}

}  // namespace
