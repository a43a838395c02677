// One lock per library around the state it keeps between calls. Each shared
// library (dravlin, gorvunex, plimsek) links its own copy of this code with
// hidden symbols, so each has its own lock. The state a library keeps from
// one call to the next (dravlin: the soil-class table, the random generator;
// plimsek: the last constant observation, the model libraries loaded) is
// read and written only under it, so that the calls that touch it see each
// other one after another, as a single thread would make them.
//
// An export that keeps and touches no such state takes no lock: its work
// space is its own (locals, or per-thread buffers where their size matters)
// and the file units it opens are its own (flib/IOlib/units.h), so it runs
// side by side with every other call. The table tests/threads/export_locks.txt
// says which exports lock; the test exports.locks checks it against the
// wrappers. A routine that holds the lock for a whole call takes it first, in
// one line:
//     const flib::ExportGuard guard;
// one that keeps state in a part of its work takes it around that part only.
//
// No lock is held while the dynamic loader runs (dlopen, dlsym, dladdr: it
// may be waiting for a library whose constructor calls us) or while code the
// library does not own runs: a caller's model-index function (READINP,
// GETOBS) and a sibling model library being loaded or asked (F_MDX) run
// through ForeignCall, which lets the lock go if the thread holds it. Such
// code may call any export of any library, on its own thread or by waiting
// for another one. The routine that calls out keeps nothing of the library's
// state in use across the call: what it still needs it has taken before.
//
// Lock order: no routine calls another library while it holds its own lock,
// so no two threads can wait on each other.
//
// The lock is recursive (a thread that holds it may take it again), so that
// a way back into the library on the same thread can never hang it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "flib/ns.h"

FLIB_NS_BEGIN

class ExportLock {
 public:
  void lock() noexcept {
    const std::thread::id me = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }

  void unlock() noexcept {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

  // Lets the lock go entirely when this thread holds it; returns how deep it
  // was held (0: not held by this thread), for restore.
  int release() noexcept {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return 0;
    const int depth = depth_;
    depth_ = 1;
    unlock();
    return depth;
  }

  // Takes the lock again as deep as release found it.
  void restore(int depth) noexcept {
    if (depth == 0) return;
    lock();
    depth_ = depth;
  }

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // written only by the owner
};

// The library's lock (one per shared library: the symbol is hidden).
inline ExportLock& export_lock() noexcept {
  static ExportLock lock;
  return lock;
}

// Holds the library's lock for the lifetime of an export's call.
class ExportGuard {
 public:
  ExportGuard() noexcept { export_lock().lock(); }
  ~ExportGuard() { export_lock().unlock(); }
  ExportGuard(const ExportGuard&) = delete;
  ExportGuard& operator=(const ExportGuard&) = delete;
};

// Lets the library's lock go while foreign code runs (nothing when this
// thread does not hold it, as in a test of the library's core).
class ForeignCall {
 public:
  ForeignCall() noexcept : depth_(export_lock().release()) {}
  ~ForeignCall() { export_lock().restore(depth_); }
  ForeignCall(const ForeignCall&) = delete;
  ForeignCall& operator=(const ForeignCall&) = delete;

 private:
  int depth_;
};

FLIB_NS_END
