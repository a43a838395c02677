// The check that keeps callouts out from under the kept locks: a thread that
// holds a kept lock (plain, or the lock of a table read without a lock while
// a new table is installed) and is about to run code the library does not
// own stops the process with a message; so does a thread that takes a kept lock while
// it holds another (kept locks never nest: fork() takes them all in one
// order). Once the lock is given back the callout goes ahead.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "flib/keptlock.h"
#include "flib/sequenced.h"

namespace {

TEST(KeptLocks, ACalloutUnderAKeptLockStopsTheProcess) {
#if !BRISKO_LOCK_CHECKS
  GTEST_SKIP() << "a build without BRISKO_LOCK_CHECKS does not count the locks";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  flib::KeptMutex plain;
  flib::Sequenced table;
  EXPECT_DEATH(
      {
        const std::lock_guard<flib::KeptMutex> hold(plain);
        flib::before_callout("a model library's MDX");
      },
      "callout under a kept lock: a model library's MDX");
  EXPECT_DEATH(table.install([] { flib::before_callout("the caller's model-index function"); }),
               "callout under a kept lock: the caller's model-index function");
  EXPECT_DEATH(table.install([] { flib::before_callout("dlopen"); }), "callout under a kept lock: dlopen");
  flib::KeptMutex other;
  EXPECT_DEATH(
      {
        const std::lock_guard<flib::KeptMutex> hold(plain);
        const std::lock_guard<flib::KeptMutex> second(other);
      },
      "kept lock taken while another is held");
  // A lookup of the table holds nothing.
  EXPECT_EQ(table.read([] { return flib::kept_locks_held(); }), 0);
  table.install([] { EXPECT_EQ(flib::kept_locks_held(), 1); });
  EXPECT_EQ(flib::kept_locks_held(), 0);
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
