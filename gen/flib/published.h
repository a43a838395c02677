// A table that most calls only read, published whole: the soil-class table
// of SWHCAP, the table of model libraries of F_MDX. A lookup reads the table
// in place without a lock and without writing anything that another thread
// reads, so lookups run side by side on every core; a new table is built
// apart and replaces the old one whole (a lookup never sees half a table),
// and the old one is freed when the last thread that looked at it has moved
// on to the new one, or has ended.
//
// Each reading thread keeps a Reader (thread_local, in the owner's file):
// the version of the table it last took and its own reference to that table.
// A read compares that version with the published one, a word that only an
// install writes (alone on its cache line); only after an install does the
// thread take the lock, once, to fetch the new table.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "flib/keptlock.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

template <class T>
class Published {
 public:
  struct Reader {
    std::uint64_t seen = 0;
    std::shared_ptr<const T> table;
  };

  // The table in place, as the thread with reader r sees it; null before
  // the first install (or after one of null). Valid until r reads again.
  const T* read(Reader& r) noexcept {
    if (version_.load(std::memory_order_acquire) != r.seen) refresh(r);
    return r.table.get();
  }

  // Puts next (null: no table) in place of the table.
  void install(std::shared_ptr<const T> next) noexcept {
    {
      const std::lock_guard<KeptMutex> hold(lock_);
      current_.swap(next);
      version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    // next now holds the old table: freed here, outside the lock, unless a
    // reader still holds it.
  }

  // Puts in place the table that make(current) returns, where current is
  // the table in place (null when there is none) and no other install comes
  // between. make runs under the table's lock: it may not call out.
  template <class Make>
  void update(Make&& make) {
    std::shared_ptr<const T> old;
    {
      const std::lock_guard<KeptMutex> hold(lock_);
      std::shared_ptr<const T> next = make(current_.get());
      old = std::exchange(current_, std::move(next));
      version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
  }

 private:
  void refresh(Reader& r) noexcept {
    std::shared_ptr<const T> now;
    std::uint64_t v = 0;
    {
      const std::lock_guard<KeptMutex> hold(lock_);
      now = current_;
      v = version_.load(std::memory_order_relaxed);
    }
    r.table.swap(now);  // the table r held before goes outside the lock
    r.seen = v;
  }

  alignas(64) std::atomic<std::uint64_t> version_{0};  // 0: nothing installed yet
  alignas(64) KeptMutex lock_;
  std::shared_ptr<const T> current_;
};

FLIB_NS_END
