// The check that keeps callouts out from under the kept locks: a thread that
// holds a kept lock (plain, or either side of a reader-writer lock) and is
// about to run code the library does not own stops the process with a
// message; once the lock is given back the callout goes ahead.
#include <gtest/gtest.h>

#include <mutex>
#include <shared_mutex>
#include <thread>

#include "flib/keptlock.h"

namespace {

TEST(KeptLocks, ACalloutUnderAKeptLockStopsTheProcess) {
#if !BRISKO_LOCK_CHECKS
  GTEST_SKIP() << "a build without BRISKO_LOCK_CHECKS does not count the locks";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  flib::KeptMutex plain;
  flib::KeptSharedMutex table;
  EXPECT_DEATH(
      {
        const std::lock_guard<flib::KeptMutex> hold(plain);
        flib::before_callout("a model library's MDX");
      },
      "callout under a kept lock: a model library's MDX");
  EXPECT_DEATH(
      {
        const std::shared_lock<flib::KeptSharedMutex> hold(table);
        flib::before_callout("the caller's model-index function");
      },
      "callout under a kept lock: the caller's model-index function");
  EXPECT_DEATH(
      {
        const std::lock_guard<flib::KeptSharedMutex> hold(table);
        flib::before_callout("dlopen");
      },
      "callout under a kept lock: dlopen");
  // Given back: the count is 0 again, and another thread's lock is not this
  // thread's.
  {
    const std::lock_guard<flib::KeptMutex> hold(plain);
    EXPECT_EQ(flib::kept_locks_held(), 1);
    std::thread([] {
      EXPECT_EQ(flib::kept_locks_held(), 0);
      flib::before_callout("on another thread");
    }).join();
  }
  EXPECT_EQ(flib::kept_locks_held(), 0);
  flib::before_callout("after the lock");
}

}  // namespace
