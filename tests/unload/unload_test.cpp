// A host that loads the libraries, calls them and unloads them, again and
// again (a plug-in host that loads model services on request): after each
// round the three libraries, and the model library that F_MDX loaded, are
// gone from the process, and every allocation the libraries made in the
// round (shim/allocshim.h: at loading, in the calls, at unloading) has been
// given back. The test program links none of the libraries: it loads a
// driver library (driver/calldriver.cpp) that links them and calls every
// export, from copies in a folder of their own, and unloads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "allocshim.h"

namespace {

namespace fs = std::filesystem;

struct Copies {
  std::string driver;
  std::vector<std::string> loaded;  // every object a round loads
};

// The driver, the three libraries and the stand-in model library (as
// libQVZ.so, beside plimsek) copied into the folder.
Copies copy_into(const TempFolder& dir) {
  Copies c;
  const auto put = [&](const char* from, const char* name) {
    const fs::path to = fs::path(dir.dir()) / name;
    fs::copy_file(from, to);
    c.loaded.push_back(to.string());
    return to.string();
  };
  c.driver = put(DRIVER_SO, "libcalldriver.so");
  put(DRAVLIN_SO, "libdravlin.so");
  put(GORVUNEX_SO, "libgorvunex.so");
  put(PLIMSEK_SO, "libplimsek.so");
  put(MDX_HOOK_SO, "libQVZ.so");
  return c;
}

// One round: the driver is loaded, a thread calls every export and ends,
// the driver is unloaded. The objects of the round that are still loaded
// afterwards come back in still.
void round(const Copies& c, int& bad, std::vector<std::string>& still) {
  void* h = dlopen(c.driver.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using Run = int (*)(int);
  const auto run = reinterpret_cast<Run>(dlsym(h, "calldriver_run"));
  ASSERT_NE(run, nullptr) << dlerror();
  if (getenv("NOCALL")) { bad = 0; std::thread([] {}).join(); } else if (getenv("SAMETHREAD")) bad = run(1); else std::thread([&] { bad = run(1); }).join();
  ASSERT_EQ(dlclose(h), 0) << dlerror();
  still.clear();
  for (const std::string& path : c.loaded) {
    if (void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
      still.push_back(fs::path(path).filename().string());
      dlclose(again);
    }
  }
}

TEST(Unload, EveryLibraryGivesBackWhatItTookWhenUnloaded) {
  TempFolder dir("brisko_unload");
  const Copies c = copy_into(dir);
  int bad = -1;
  std::vector<std::string> still;
  // The first rounds let the C library set up what it keeps for itself
  // and reuses (its lists of exit and fork handlers).
  for (int r = 0; r < 3; ++r) {
    round(c, bad, still);
    ASSERT_EQ(bad, 0) << "calls that failed in round " << r;
    ASSERT_TRUE(still.empty()) << "still loaded after round " << r << ": " << testing::PrintToString(still);
  }
  for (int r = 0; r < 20; ++r) {
    allocshim_track(1);
    round(c, bad, still);
    unsigned long bytes = 0;
    const long unfreed = allocshim_unfreed(&bytes);
    const long seen = allocshim_seen();
    allocshim_track(0);
    ASSERT_GT(seen, 100) << "the libraries' allocations are not seen";
    ASSERT_EQ(bad, 0);
    ASSERT_TRUE(still.empty()) << "still loaded: " << testing::PrintToString(still);
    ASSERT_EQ(unfreed, 0) << bytes << " bytes the libraries allocated in round " << r << " are not given back";
  }
}

}  // namespace
