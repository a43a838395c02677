// Locks of the things a library keeps between calls. Each kept thing has its
// own plain lock beside it, in the file that owns it, held only while that
// thing is touched; what no call keeps takes no lock, so no call waits for
// one that touches nothing it touches. tests/threads/kept_state.txt names
// every kept thing, its lock and who takes it.
//
// KeptMutex: a plain (non-recursive) mutex. A table that most calls only
// read is not read under a lock at all, so that lookups write nothing that
// another thread reads and run side by side on every core: the soil-class
// table of SWHCAP is read between two looks at its sequence word
// (flib/sequenced.h), the list of model libraries of F_MDX only grows.
//
// No kept lock is held while code the library does not own runs: a caller's
// model-index function, a model library being loaded or asked, the dynamic
// loader, an action command, another library's export. Every such place
// calls before_callout() first. Kept locks never nest: a thread takes one
// only while it holds none. Builds with BRISKO_LOCK_CHECKS (those with tests,
// and debug builds) note whether each thread holds a kept lock, and end the
// process with a message when before_callout() finds that it does, or a
// thread that holds a kept lock takes another: a callout made under a lock,
// or two locks that could be taken in opposite orders, fail loudly in the
// tests instead of waiting for ever.
//
// fork(): every kept lock of a library build is on one list of that build.
// Before the process is copied (pthread_atfork) the forking thread takes
// each of them, waiting for the threads inside a kept thing to leave it;
// afterwards the parent gives them back, and the child, whose only thread is
// the forking one, starts each afresh. So a child of a threaded caller finds
// every kept thing whole and unlocked, and may call every export (as far as
// the C library's own locks allow). Since kept locks never nest, taking them
// all in the list's order waits only for the calls inside them.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <mutex>
#include <string_view>

#include "flib/ns.h"

#ifndef BRISKO_LOCK_CHECKS
#define BRISKO_LOCK_CHECKS 0
#endif

FLIB_NS_BEGIN

class KeptMutex;

namespace kept_detail {
#if BRISKO_LOCK_CHECKS
// Whether the calling thread holds a kept lock of this library build (kept
// locks never nest: 0 or 1): a word of the thread under a key that the build
// makes when its library is loaded and deletes when it is unloaded (never a
// thread_local: a library's per-thread data takes memory on a thread's first
// touch that cannot be refused). A key is a slot of every thread's own table
// of keys: setting it allocates nothing, and nothing is left to give back
// when a thread ends. Without a key (the process has none left), or where a
// thread's slot cannot be set (a key beyond the first block of its table,
// whose second block could not be had), nothing is counted.
struct HeldKey {
  pthread_key_t key{};
  bool made = false;
};
extern HeldKey held_key;
inline int held() noexcept {
  return held_key.made ? static_cast<int>(reinterpret_cast<std::intptr_t>(pthread_getspecific(held_key.key))) : 0;
}
inline void set_held(int n) noexcept {
  if (held_key.made) (void)pthread_setspecific(held_key.key, reinterpret_cast<void*>(static_cast<std::intptr_t>(n)));
}
[[noreturn]] void nested_lock() noexcept;
inline void taking() noexcept {
  if (held() != 0) nested_lock();
}
inline void taken() noexcept { set_held(1); }
inline void released() noexcept { set_held(0); }
#else
inline void taking() noexcept {}
inline void taken() noexcept {}
inline void released() noexcept {}
#endif
[[noreturn]] void callout_under_lock(std::string_view what) noexcept;

// The list of the build's kept locks, and what fork() does with them.
struct Enrolment {
  static void enrol(KeptMutex& k) noexcept;
  static void leave(KeptMutex& k) noexcept;
  static void before_fork() noexcept;
  static void after_fork_parent() noexcept;
  static void after_fork_child() noexcept;
};
}  // namespace kept_detail

// A plain mutex of a kept thing, counted (BRISKO_LOCK_CHECKS) and on the
// build's list for fork().
class KeptMutex {
 public:
  KeptMutex() noexcept { kept_detail::Enrolment::enrol(*this); }
  ~KeptMutex() { kept_detail::Enrolment::leave(*this); }
  KeptMutex(const KeptMutex&) = delete;
  KeptMutex& operator=(const KeptMutex&) = delete;

  void lock() noexcept {
    kept_detail::taking();
    m_.lock();
    kept_detail::taken();
  }
  void unlock() noexcept {
    kept_detail::released();
    m_.unlock();
  }

 private:
  friend struct kept_detail::Enrolment;
  std::mutex m_;
  KeptMutex* prev_ = nullptr;
  KeptMutex* next_ = nullptr;
};

// Number of kept locks the calling thread holds: 0 or 1 (always 0 without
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
