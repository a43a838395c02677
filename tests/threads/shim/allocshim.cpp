// See allocshim.h. What this file's functions allocate while they look at
// the stack is not the libraries'.
#include "allocshim.h"

#include <dlfcn.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCSHIM_MALLOC 0
#else
#define ALLOCSHIM_MALLOC 1
#endif

// The functions of this file lie in a section of their own, so that the look
// at the stack knows its own frames.
#define SHIM __attribute__((section("allocshim_text"), noinline))
extern "C" const char __start_allocshim_text[];
extern "C" const char __stop_allocshim_text[];

namespace {

thread_local int counting = 0;
thread_local int every_later = 0;
thread_local long counted = 0;
thread_local long fail_at = 0;
thread_local int depth = 0;  // inside a function of this file
std::atomic<const void*> program{nullptr};  // where the test program is loaded
std::atomic<bool> tracking{false};

// Inside a function of this file: the allocations it makes are the shim's.
struct Inside {
  Inside() noexcept { ++depth; }
  ~Inside() { --depth; }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
};

enum class Owner { unknown, library, program, loader };

struct Walk {
  bool through_loader = false;  // the loader's frames are passed over, as the runtime's
  Owner owner = Owner::unknown;
  int frames = 0;
};

const void* program_base() {
  Dl_info info{};
  return dladdr(reinterpret_cast<const void*>(&allocshim_count), &info) != 0 ? info.dli_fbase : nullptr;
}

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

bool is_library(const char* base) {
  return std::strcmp(base, "libdravlin.so") == 0 || std::strcmp(base, "libgorvunex.so") == 0 ||
         std::strcmp(base, "libplimsek.so") == 0;
}

// One frame, innermost first: the first frame that belongs to the three
// libraries, to the test program or to the dynamic loader (this file's own
// frames passed over) decides; frames of the C and C++ runtime and of other
// objects are passed.
SHIM _Unwind_Reason_Code frame(struct _Unwind_Context* ctx, void* arg) {
  Walk& w = *static_cast<Walk*>(arg);
  if (++w.frames > 96) return _URC_END_OF_STACK;
  const auto ip = reinterpret_cast<const char*>(_Unwind_GetIP(ctx));
  if (ip == nullptr) return _URC_NO_REASON;
  const char* at = ip - 1;  // inside the call, not after it
  if (at >= __start_allocshim_text && at < __stop_allocshim_text) return _URC_NO_REASON;
  Dl_info info{};
  if (dladdr(at, &info) == 0 || info.dli_fname == nullptr) return _URC_NO_REASON;
  const char* base = base_name(info.dli_fname);
  if (is_library(base)) {
    w.owner = Owner::library;
  } else if (info.dli_fbase == program.load(std::memory_order_relaxed)) {
    w.owner = Owner::program;
  } else if (std::strncmp(base, "ld-linux", 8) == 0) {
    if (w.through_loader) return _URC_NO_REASON;
    w.owner = Owner::loader;
  } else {
    return _URC_NO_REASON;
  }
  return _URC_END_OF_STACK;
}

// Whether the allocation now being made is the libraries'; through_loader:
// also one that the loader makes for them (a library they load, a thread's
// block of their thread-local data).
SHIM bool libraries_allocation(bool through_loader) {
  if (program.load(std::memory_order_relaxed) == nullptr) program.store(program_base(), std::memory_order_relaxed);
  Walk w;
  w.through_loader = through_loader;
  _Unwind_Backtrace(frame, &w);
  return w.owner == Owner::library;
}

// The account of the libraries' allocations not freed: an open-addressing
// table of addresses in place (nothing allocated), under a spin lock.
struct Account {
  static constexpr std::size_t kSlots = std::size_t{1} << 16;
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  const void* addr[kSlots] = {};
  std::size_t bytes[kSlots] = {};
  long count = 0;
  long seen = 0;
  unsigned long total = 0;
  bool overflow = false;
};
Account account;

struct Held {
  Held() noexcept {
    while (account.lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Held() { account.lock.clear(std::memory_order_release); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

std::size_t slot_of(const void* p) {
  auto h = reinterpret_cast<std::uintptr_t>(p) >> 4;
  h ^= h >> 17;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h >> 48) & (Account::kSlots - 1);
}

SHIM void remember(const void* p, std::size_t n) {
  const Held held;
  if (account.count + 1 >= static_cast<long>(Account::kSlots / 2)) {
    ++account.seen;
    account.overflow = true;
    return;
  }
  std::size_t s = slot_of(p);
  while (account.addr[s] != nullptr) s = (s + 1) & (Account::kSlots - 1);
  account.addr[s] = p;
  account.bytes[s] = n;
  ++account.count;
  ++account.seen;
  account.total += n;
}

// Takes the address out of the account (linear probing, the entries after
// it moved back so that no search stops short).
SHIM void forget(const void* p) {
  if (p == nullptr || !tracking.load(std::memory_order_relaxed)) return;
  const Held held;
  std::size_t s = slot_of(p);
  while (account.addr[s] != nullptr && account.addr[s] != p) s = (s + 1) & (Account::kSlots - 1);
  if (account.addr[s] == nullptr) return;
  --account.count;
  account.total -= account.bytes[s];
  account.addr[s] = nullptr;
  for (std::size_t j = (s + 1) & (Account::kSlots - 1); account.addr[j] != nullptr; j = (j + 1) & (Account::kSlots - 1)) {
    const std::size_t home = slot_of(account.addr[j]);
    // Moves entry j into the hole at s when its home does not lie in (s, j].
    const bool between = s <= j ? (s < home && home <= j) : (s < home || home <= j);
    if (!between) {
      account.addr[s] = account.addr[j];
      account.bytes[s] = account.bytes[j];
      account.addr[j] = nullptr;
      s = j;
    }
  }
}

// What one allocation does: refused (true), or noted for the account.
struct Ask {
  bool refuse = false;
  bool keep = false;
};

// The allocation now being made, before it is made.
SHIM Ask ask() {
  Ask a;
  if (depth > 0 || (counting == 0 && !tracking.load(std::memory_order_relaxed))) return a;
  const Inside in;
  // The account keeps what the libraries allocate themselves; a thread that
  // counts counts what is allocated for them, the loader's work included.
  a.keep = tracking.load(std::memory_order_relaxed) && libraries_allocation(false);
  if (counting != 0 && libraries_allocation(true)) {
    ++counted;
    a.refuse = fail_at > 0 && (counted == fail_at || (every_later != 0 && counted > fail_at));
  }
  return a;
}

// After the allocation: p (null when it failed) is noted when asked.
SHIM void* noted(const Ask& a, void* p, std::size_t n) {
  if (a.keep && p != nullptr) {
    const Inside in;
    remember(p, n);
  }
  return p;
}

// The refusal of operator new; the exception is allocated as the shim's.
[[noreturn]] SHIM void throw_bad_alloc() {
  const Inside in;
  throw std::bad_alloc();
}

// The next definition of one form of operator new or delete, looked up once.
template <class F>
struct Next {
  const char* name;
  std::atomic<F> f{nullptr};
  F get() {
    F g = f.load(std::memory_order_relaxed);
    if (g == nullptr) {
      g = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
      f.store(g, std::memory_order_relaxed);
    }
    return g;
  }
};

using New = void* (*)(std::size_t);
using NewNothrow = void* (*)(std::size_t, const std::nothrow_t&);
using NewAligned = void* (*)(std::size_t, std::align_val_t);
using NewAlignedNothrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);
using Delete = void (*)(void*);
using DeleteSized = void (*)(void*, std::size_t);
using DeleteAligned = void (*)(void*, std::align_val_t);
using DeleteSizedAligned = void (*)(void*, std::size_t, std::align_val_t);

Next<New> new_one{"_Znwm"}, new_array{"_Znam"};
Next<NewNothrow> new_one_nothrow{"_ZnwmRKSt9nothrow_t"}, new_array_nothrow{"_ZnamRKSt9nothrow_t"};
Next<NewAligned> new_one_aligned{"_ZnwmSt11align_val_t"}, new_array_aligned{"_ZnamSt11align_val_t"};
Next<NewAlignedNothrow> new_one_aligned_nothrow{"_ZnwmSt11align_val_tRKSt9nothrow_t"},
    new_array_aligned_nothrow{"_ZnamSt11align_val_tRKSt9nothrow_t"};
Next<Delete> delete_one{"_ZdlPv"}, delete_array{"_ZdaPv"};
Next<DeleteSized> delete_one_sized{"_ZdlPvm"}, delete_array_sized{"_ZdaPvm"};
Next<DeleteAligned> delete_one_aligned{"_ZdlPvSt11align_val_t"}, delete_array_aligned{"_ZdaPvSt11align_val_t"};
Next<DeleteSizedAligned> delete_one_sized_aligned{"_ZdlPvmSt11align_val_t"},
    delete_array_sized_aligned{"_ZdaPvmSt11align_val_t"};

}  // namespace

extern "C" SHIM void allocshim_count(long fail, int later) {
  if (program.load(std::memory_order_relaxed) == nullptr) program.store(program_base(), std::memory_order_relaxed);
  counted = 0;
  fail_at = fail;
  every_later = later;
  counting = 1;
}

extern "C" SHIM long allocshim_stop(void) {
  counting = 0;
  return counted;
}

extern "C" SHIM void allocshim_track(int on) {
  if (program.load(std::memory_order_relaxed) == nullptr) program.store(program_base(), std::memory_order_relaxed);
  const Held held;
  if (on != 0) {
    std::memset(account.addr, 0, sizeof account.addr);
    account.count = 0;
    account.seen = 0;
    account.total = 0;
    account.overflow = false;
  }
  tracking.store(on != 0, std::memory_order_relaxed);
}

extern "C" SHIM long allocshim_unfreed(unsigned long* bytes) {
  const Held held;
  if (bytes != nullptr) *bytes = account.total;
  return account.overflow ? -1 : account.count;
}

extern "C" SHIM long allocshim_seen(void) {
  const Held held;
  return account.seen;
}

extern "C" int allocshim_counts_malloc(void) { return ALLOCSHIM_MALLOC; }

// operator new: refused when asked, else passed on and noted.
#define SHIM_NEW(sig, next, args, size, fail)  \
  SHIM void* operator new sig {                \
    const Ask a = ask();                       \
    if (a.refuse) fail;                        \
    void* p = nullptr;                         \
    {                                          \
      const Inside in;                         \
      p = next.get() args;                     \
    }                                          \
    return noted(a, p, size);                  \
  }
SHIM_NEW((std::size_t n), new_one, (n), n, throw_bad_alloc())
SHIM_NEW([](std::size_t n), new_array, (n), n, throw_bad_alloc())
SHIM_NEW((std::size_t n, const std::nothrow_t& t) noexcept, new_one_nothrow, (n, t), n, return nullptr)
SHIM_NEW([](std::size_t n, const std::nothrow_t& t) noexcept, new_array_nothrow, (n, t), n, return nullptr)
SHIM_NEW((std::size_t n, std::align_val_t al), new_one_aligned, (n, al), n, throw_bad_alloc())
SHIM_NEW([](std::size_t n, std::align_val_t al), new_array_aligned, (n, al), n, throw_bad_alloc())
SHIM_NEW((std::size_t n, std::align_val_t al, const std::nothrow_t& t) noexcept, new_one_aligned_nothrow,
         (n, al, t), n, return nullptr)
SHIM_NEW([](std::size_t n, std::align_val_t al, const std::nothrow_t& t) noexcept, new_array_aligned_nothrow,
         (n, al, t), n, return nullptr)

// operator delete: taken out of the account, then passed on. The operator
// new of the C++ library allocates through malloc, so in the builds that see
// malloc its operator delete frees through free, which forgets the address.
#if ALLOCSHIM_MALLOC
#define SHIM_FORGET(p)
#else
#define SHIM_FORGET(p) forget(p)
#endif
#define SHIM_DELETE(sig, p, next, args) \
  SHIM void operator delete sig noexcept { \
    SHIM_FORGET(p);                        \
    const Inside in;                       \
    next.get() args;                       \
  }
SHIM_DELETE((void* p), p, delete_one, (p))
SHIM_DELETE([](void* p), p, delete_array, (p))
SHIM_DELETE((void* p, std::size_t n), p, delete_one_sized, (p, n))
SHIM_DELETE([](void* p, std::size_t n), p, delete_array_sized, (p, n))
SHIM_DELETE((void* p, std::align_val_t al), p, delete_one_aligned, (p, al))
SHIM_DELETE([](void* p, std::align_val_t al), p, delete_array_aligned, (p, al))
SHIM_DELETE((void* p, std::size_t n, std::align_val_t al), p, delete_one_sized_aligned, (p, n, al))
SHIM_DELETE([](void* p, std::size_t n, std::align_val_t al), p, delete_array_sized_aligned, (p, n, al))

#if ALLOCSHIM_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

#define SHIM_MALLOC(call, size)  \
  const Ask a = ask();           \
  if (a.refuse) {                \
    errno = ENOMEM;              \
    return nullptr;              \
  }                              \
  void* p = nullptr;             \
  {                              \
    const Inside in;             \
    p = call;                    \
  }                              \
  return noted(a, p, size);

SHIM void* malloc(std::size_t n) { SHIM_MALLOC(__libc_malloc(n), n) }
SHIM void* calloc(std::size_t k, std::size_t n) { SHIM_MALLOC(__libc_calloc(k, n), k * n) }
SHIM void* memalign(std::size_t al, std::size_t n) { SHIM_MALLOC(__libc_memalign(al, n), n) }
SHIM void* aligned_alloc(std::size_t al, std::size_t n) { SHIM_MALLOC(__libc_memalign(al, n), n) }
SHIM void* realloc(void* q, std::size_t n) {
  const Ask a = ask();
  if (a.refuse) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = nullptr;
  {
    const Inside in;
    p = __libc_realloc(q, n);
    if (p != nullptr || n == 0) forget(q);
  }
  return noted(a, p, n);
}
SHIM int posix_memalign(void** out, std::size_t al, std::size_t n) {
  if (al % sizeof(void*) != 0 || (al & (al - 1)) != 0) return EINVAL;
  const Ask a = ask();
  if (a.refuse) return ENOMEM;
  void* p = nullptr;
  {
    const Inside in;
    p = __libc_memalign(al, n);
  }
  if (p == nullptr) return ENOMEM;
  *out = noted(a, p, n);
  return 0;
}
SHIM void free(void* p) {
  forget(p);
  __libc_free(p);
}
}
#endif
