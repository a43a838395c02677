#include "flib/keptlock.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <new>

FLIB_NS_BEGIN

namespace kept_detail {

namespace {

// The kept locks of this library build: a list through the locks
// themselves (nothing is allocated), under a lock of its own that the
// forking thread takes first. Constant-initialised: no code runs for it when
// the library is loaded.
struct Enrolled {
  std::mutex lock;
  KeptMutex* first = nullptr;
};
constinit Enrolled enrolled;

void prepare() noexcept { Enrolment::before_fork(); }
void parent() noexcept { Enrolment::after_fork_parent(); }
void child() noexcept { Enrolment::after_fork_child(); }

// The fork handlers of the library build, registered when it is loaded,
// before any call can be under way: no fork() finds the registration half
// done. A library that is unloaded takes its handlers with it (the C
// library drops them with the library's other exit work).
[[gnu::constructor]] void register_fork_handlers() noexcept { (void)pthread_atfork(prepare, parent, child); }

}  // namespace

// The kept things are made when their library is loaded, under no kept lock.
void Enrolment::enrol(KeptMutex& k) noexcept {
  const std::lock_guard<std::mutex> hold(enrolled.lock);
  k.next_ = enrolled.first;
  if (enrolled.first != nullptr) enrolled.first->prev_ = &k;
  enrolled.first = &k;
}

void Enrolment::leave(KeptMutex& k) noexcept {
  const std::lock_guard<std::mutex> hold(enrolled.lock);
  if (k.prev_ != nullptr) k.prev_->next_ = k.next_;
  else if (enrolled.first == &k) enrolled.first = k.next_;
  if (k.next_ != nullptr) k.next_->prev_ = k.prev_;
  k.prev_ = k.next_ = nullptr;
}

// The thread that forks holds no kept lock (the library never forks, and
// code it calls out to runs without one), so it waits here only for the
// threads inside a kept thing.
void Enrolment::before_fork() noexcept {
  enrolled.lock.lock();
  for (KeptMutex* k = enrolled.first; k != nullptr; k = k->next_) k->m_.lock();
}

void Enrolment::after_fork_parent() noexcept {
  for (KeptMutex* k = enrolled.first; k != nullptr; k = k->next_) k->m_.unlock();
  enrolled.lock.unlock();
}

// The child's only thread is the one that forked: every lock starts afresh
// (unlocked, owned by no one), as the threads that waited for them are gone.
void Enrolment::after_fork_child() noexcept {
  for (KeptMutex* k = enrolled.first; k != nullptr; k = k->next_) new (&k->m_) std::mutex;
  new (&enrolled.lock) std::mutex;
}

void callout_under_lock(std::string_view what) noexcept {
  std::fflush(stdout);
  std::fprintf(stderr, "callout under a kept lock: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

#if BRISKO_LOCK_CHECKS
// The key of the kept lock a thread holds (flib/keptlock.h): made when the
// library is loaded, deleted when it is unloaded.
constinit HeldKey held_key{};

namespace {

[[gnu::constructor]] void make_held_key() noexcept { held_key.made = pthread_key_create(&held_key.key, nullptr) == 0; }

[[gnu::destructor]] void delete_held_key() noexcept {
  if (!held_key.made) return;
  held_key.made = false;
  (void)pthread_key_delete(held_key.key);
}

}  // namespace

void nested_lock() noexcept {
  std::fflush(stdout);
  std::fputs("kept lock taken while another is held\n", stderr);
  std::fflush(stderr);
  std::abort();
}
#endif

}  // namespace kept_detail

FLIB_NS_END
