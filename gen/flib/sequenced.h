// A table that most calls only read, kept in place and read without a lock:
// the soil-class table of SWHCAP. A lookup reads what it needs between two
// looks at the table's sequence word and reads again when an install came
// between, so lookups write nothing that another thread reads and run side
// by side on every core; an install writes the table whole under the
// table's lock, and a lookup never takes half of one table and half of
// another. Nothing is allocated, nothing is kept per thread, and nothing is
// left to give back when a thread ends or the library is unloaded.
//
// The table's words are atomics: a lookup loads them with acquire order and
// an install stores them with release order (on x86 plain loads and stores),
// so the sequence word read after them tells whether an install touched them
// (the seqlock of Boehm's "Can seqlocks get along with programming language
// memory models?", without fences).
#pragma once

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "flib/keptlock.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

class Sequenced {
 public:
  // What look() returns, read so that no install came between: look reads
  // the table's atomics with std::memory_order_acquire only, and may see
  // half an install (what it returns is then dropped and it runs again), so
  // it must not act on what it reads beyond returning it.
  template <class Look>
  auto read(Look&& look) const noexcept {
    for (unsigned spins = 0;; ++spins) {
      const std::uint64_t before = sequence_.load(std::memory_order_acquire);
      if ((before & 1) == 0) {
        auto seen = look();
        if (sequence_.load(std::memory_order_relaxed) == before) return seen;
      }
      if (spins >= 64) sched_yield();  // an install under way on a thread that is not running
    }
  }

  // Runs write(), which stores the table's atomics with
  // std::memory_order_release, as one install. write runs under the table's
  // lock: it may not call out.
  template <class Write>
  void install(Write&& write) noexcept {
    const std::lock_guard<KeptMutex> hold(lock_);
    const std::uint64_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);  // odd: an install is under way
    write();
    sequence_.store(s + 2, std::memory_order_release);
  }

 private:
  alignas(64) std::atomic<std::uint64_t> sequence_{0};
  alignas(64) KeptMutex lock_;
};

FLIB_NS_END
