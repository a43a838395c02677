// Locks of the things a library keeps between calls. Each kept thing has its
// own plain lock beside it, in the file that owns it, held only while that
// thing is touched; what no call keeps takes no lock, so no call waits for
// one that touches nothing it touches. tests/threads/kept_state.txt names
// every kept thing, its lock and who takes it.
//
// KeptMutex: a plain (non-recursive) mutex. KeptSharedMutex: a reader-writer
// lock for a thing that most calls only read (the soil-class table of SWHCAP,
// the table of model libraries of F_MDX), so that such lookups do not shut
// out each other.
//
// No kept lock is held while code the library does not own runs: a caller's
// model-index function, a model library being loaded or asked, the dynamic
// loader, an action command, another library's export. Every such place
// calls before_callout() first. Builds with BRISKO_LOCK_CHECKS (those with
// tests, and debug builds) count the kept locks each thread holds, and
// before_callout() ends the process with a message when the count is not 0:
// a callout made under a lock fails loudly in the tests instead of waiting
// for a lock it already holds, or for a thread that waits for it.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <string_view>

#include "flib/ns.h"

#ifndef BRISKO_LOCK_CHECKS
#define BRISKO_LOCK_CHECKS 0
#endif

FLIB_NS_BEGIN

namespace kept_detail {
#if BRISKO_LOCK_CHECKS
// Kept locks of this library build held by the calling thread.
inline int& held() noexcept {
  thread_local int n = 0;
  return n;
}
inline void taken() noexcept { ++held(); }
inline void released() noexcept { --held(); }
#else
inline void taken() noexcept {}
inline void released() noexcept {}
#endif
[[noreturn]] void callout_under_lock(std::string_view what) noexcept;
}  // namespace kept_detail

// A mutex of type M whose exclusive side is counted.
template <class M>
class CountedLock {
 public:
  void lock() noexcept {
    m_.lock();
    kept_detail::taken();
  }
  void unlock() noexcept {
    kept_detail::released();
    m_.unlock();
  }

 protected:
  M m_;
};

class KeptMutex : public CountedLock<std::mutex> {};

class KeptSharedMutex : public CountedLock<std::shared_mutex> {
 public:
  void lock_shared() noexcept {
    m_.lock_shared();
    kept_detail::taken();
  }
  void unlock_shared() noexcept {
    kept_detail::released();
    m_.unlock_shared();
  }
};

// Number of kept locks the calling thread holds (always 0 without
// BRISKO_LOCK_CHECKS).
inline int kept_locks_held() noexcept {
#if BRISKO_LOCK_CHECKS
  return kept_detail::held();
#else
  return 0;
#endif
}

// Called right before code the library does not own runs (what names it, for
// the message). With BRISKO_LOCK_CHECKS a kept lock held by this thread ends
// the process: "callout under a kept lock: <what>".
inline void before_callout([[maybe_unused]] std::string_view what) noexcept {
#if BRISKO_LOCK_CHECKS
  if (kept_detail::held() != 0) kept_detail::callout_under_lock(what);
#endif
}

FLIB_NS_END
