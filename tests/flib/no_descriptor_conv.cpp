// The utility library's readers and writers while the process has no file
// descriptor left, in both builds: a file that is there is never called
// missing, and each message says "no unit was free" (after the open's 2 s
// wait for a descriptor; the readers wait side by side, each on a thread of
// its own). The exported readers of the three libraries have the same test
// in tests/threads/edges_test.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/auxfiles.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fillist.h"

namespace {

struct Answer {
  const char* reader;
  std::string got;
};

void readers_without_descriptors(const std::string& data, const std::string& par, const std::string& out) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = 0;
  if (setrlimit(RLIMIT_NOFILE, &lim) != 0) std::_Exit(2);
  const std::vector<std::function<Answer()>> readers{
      [&] {
        int32_t i0 = 0, j0 = 0, ncol = 0, nrow = 0;
        double vmin = 0, vmax = 0;
        return Answer{"FILECHAR", flib::FILECHAR(data, "*", i0, j0, ncol, nrow, vmin, vmax)};
      },
      [&] {
        std::string line = "as before";
        const std::string m = flib::GET1LINE(1, data, "!", line);
        return Answer{"GET1LINE", m + (line == "as before" ? "" : " (line written)")};
      },
      [&] { return Answer{"REMCOM (reading)", flib::REMCOM(data, out, "!")}; },
      [&] {
        auto list = std::make_unique<FILLIST>();
        list->N = 0;
        std::vector<std::string> dict(1);
        return Answer{"PARAGET", flib::PARAGET(par, "!", 0, {dict, 16}, *list)};
      },
      [&] {
        std::vector<float> vec(3, -7.0f);
        std::string msg;
        flib::VARIN01(data + ";\\1", 1990, 1990, 1992, 1, -999.0f, vec, msg);
        return Answer{"VARIN01", msg};
      },
#if FLIB_LATE
      [&] {
        std::string head = "as before";
        const std::string m = flib::GETHEAD(data, "!", 40, head);  // a failure blanks the header
        return Answer{"GETHEAD", m + (head == std::string(40, ' ') ? "" : " (header written)")};
      },
#else
      [&] {
        std::vector<float> vec(3, -7.0f);
        std::string msg;
        flib::VARIN00(data + ";1", 1, 1, 3, -999.0f, vec, msg);
        return Answer{"VARIN00", msg};
      },
#endif
  };
  std::vector<Answer> answers(readers.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < readers.size(); ++k) threads.emplace_back([&, k] { answers[k] = readers[k](); });
  for (std::thread& t : threads) t.join();
  bool ok = true;
  for (const Answer& a : answers) {
    const bool good = a.got.find("no unit was free") != std::string::npos &&
                      a.got.find("does not exist") == std::string::npos && a.got.find("written") == std::string::npos;
    ok = ok && good;
    std::fprintf(stderr, "%s %s: %s\n", good ? "ok  " : "FAIL", a.reader, a.got.c_str());
  }
  std::_Exit(ok ? 0 : 1);
}

TEST(NoDescriptorLeft, UtilityReadersSayNoUnitWasFree) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs file descriptors of its own";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder dir("flib_nofd");
  const std::string data = dir.write("data.dat", "! year value\n1990 1\n1991 2\n1992 3\n");
  const std::string par = dir.write("p.par", "alpha 1\n");
  EXPECT_EXIT(readers_without_descriptors(data, par, dir.path("out.txt")), testing::ExitedWithCode(0), "");
}

}  // namespace
