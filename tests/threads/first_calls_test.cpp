// A process's first calls of the exports, and fork() during them. Every
// one-time initialisation of the three libraries (a function-local static
// made on first use, std::call_once, the registration of their fork
// handlers) is done when the library is loaded: none is begun by a call,
// so a fork() made while other threads are inside their first calls never
// leaves the child a half-made thing and a guard that no thread of it will
// release.
//
// The test program stands before the C++ runtime and the C library in the
// calls that begin such an initialisation (__cxa_guard_acquire for a
// function-local static, pthread_once under std::call_once, and the fork
// handlers' registration, __register_atfork), and notes those made from
// code of the libraries. Both tests run in fresh processes (this program
// started again with BRISKO_FIRST_CALLS set), whose libraries have been
// loaded but never called: one makes the first call of every export and
// counts the initialisations begun; in the other, sixteen threads make
// their first calls of every export while the main thread forks children
// that call every export, at the moment an initialisation of the libraries
// has begun (it is held until the fork is made), or at times spread over
// the first calls where none begins.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "calls.h"

extern char** environ;

namespace {

// --- Where the libraries lie, and the initialisations they begin ---

// The address ranges of the loaded libdravlin, libgorvunex and libplimsek
// (copies too), found once before any thread starts: the look at an
// address then asks nothing of the loader, whose locks a child of fork()
// may find taken.
struct Range {
  std::uintptr_t from = 0, to = 0;
};
std::array<Range, 16> ranges{};
std::atomic<int> nranges{0};

int add_ranges(dl_phdr_info* info, std::size_t, void*) {
  const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  if (std::strcmp(base, "libdravlin.so") != 0 && std::strcmp(base, "libgorvunex.so") != 0 &&
      std::strcmp(base, "libplimsek.so") != 0)
    return 0;
  for (int k = 0; k < info->dlpi_phnum; ++k) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[k];
    if (ph.p_type != PT_LOAD || nranges.load() >= static_cast<int>(ranges.size())) continue;
    const std::uintptr_t from = info->dlpi_addr + ph.p_vaddr;
    ranges[static_cast<std::size_t>(nranges.load())] = {from, from + ph.p_memsz};
    nranges.fetch_add(1);
  }
  return 0;
}

void find_libraries() {
  nranges = 0;
  dl_iterate_phdr(add_ranges, nullptr);
}

[[maybe_unused]] bool in_libraries(const void* at) {
  const auto a = reinterpret_cast<std::uintptr_t>(at);
  for (int k = 0; k < nranges.load(); ++k)
    if (a >= ranges[static_cast<std::size_t>(k)].from && a < ranges[static_cast<std::size_t>(k)].to) return true;
  return false;
}

std::atomic<bool> noting{false};
std::atomic<int> statics{0}, onces{0}, registrations{0};

// The first initialisation of the libraries begun while held is set waits,
// up to a deadline, until the main thread has forked (held: 0 none begun,
// 1 one waits, 2 the fork is made).
std::atomic<bool> holding{false};
std::atomic<int> held{0};

[[maybe_unused]] void hold_for_the_fork() {
  int none = 0;
  if (!holding.load() || !held.compare_exchange_strong(none, 1)) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (held.load() == 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

template <class F>
F next_of(std::atomic<F>& f, const char* name) {
  F g = f.load();
  if (g == nullptr) {
    g = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    f.store(g);
  }
  return g;
}

using GuardAcquire = int (*)(long long*);
using Once = int (*)(pthread_once_t*, void (*)());
using RegisterAtfork = int (*)(void (*)(), void (*)(), void (*)(), void*);
std::atomic<GuardAcquire> real_guard_acquire{nullptr};
std::atomic<Once> real_once{nullptr};
std::atomic<RegisterAtfork> real_register_atfork{nullptr};

}  // namespace

// ThreadSanitizer's runtime stands in these calls itself (it follows the
// guards and once-flags): the test program cannot stand before it there.
#if defined(__SANITIZE_THREAD__)
constexpr bool kStandsIn = false;
#else
constexpr bool kStandsIn = true;

// A function-local static about to be made (1: this thread makes it).
extern "C" __attribute__((noinline)) int __cxa_guard_acquire(long long* g) {
  const void* caller = __builtin_return_address(0);
  const int r = next_of(real_guard_acquire, "__cxa_guard_acquire")(g);
  if (in_libraries(caller)) {
    if (noting.load()) statics.fetch_add(1);
    if (r == 1) hold_for_the_fork();
  }
  return r;
}

extern "C" __attribute__((noinline)) int pthread_once(pthread_once_t* once, void (*init)()) {
  if (in_libraries(__builtin_return_address(0))) {
    if (noting.load()) onces.fetch_add(1);
    hold_for_the_fork();
  }
  return next_of(real_once, "pthread_once")(once, init);
}

// The registration names the object whose handlers they are (its
// __dso_handle): the call itself may come straight from the C library (a
// tail call of std::call_once's function).
extern "C" __attribute__((noinline)) int __register_atfork(void (*prepare)(), void (*parent)(), void (*child)(),
                                                          void* dso) {
  if (in_libraries(dso)) {
    if (noting.load()) registrations.fetch_add(1);
    hold_for_the_fork();
  }
  return next_of(real_register_atfork, "__register_atfork")(prepare, parent, child, dso);
}

#endif

namespace {

using namespace thread_calls;

// --- The fresh processes ---

// The call a child of fork() is in, in memory that the process that forked
// it sees (-1: none yet), so that a child that hangs is named with it: one
// word per child.
std::atomic<int>* calls_of_children = nullptr;
std::atomic<int>* at_call = nullptr;  // the child's own word

// Every call on the inputs; the number of calls that did not do what the
// inputs ask.
int call_everything(const std::vector<Call>& all, const Inputs& in) {
  int bad = 0;
  for (std::size_t j = 0; j < all.size(); ++j) {
    if (at_call != nullptr) at_call->store(static_cast<int>(j));
    if (!all[j].run(in).ok()) ++bad;
  }
  return bad;
}

// The first call of every export; prints the initialisations begun.
[[noreturn]] void count_first_calls() {
  find_libraries();
  TempFolder root("brisko_first_calls");
  const Inputs in(root, 0);
  noting = true;
  const int bad = call_everything(calls(), in);
  noting = false;
  std::printf("statics %d, call_once %d, fork handlers %d, calls failed %d\n", statics.load(), onces.load(),
              registrations.load(), bad);
  std::fflush(stdout);
  _exit(0);
}

// A child's calls may take a second or two on a busy machine; one that
// waits longer than this waits for ever.
constexpr auto kChildDeadline = std::chrono::seconds(20);

// Waits for the children up to one deadline, then kills those still
// running; the counts of those that ended otherwise than with status 0 and
// of those killed, and in how the call each killed one was in and where
// the kernel shows it waiting.
void wait_for(const std::vector<pid_t>& children, int& failed, int& hung, std::string& how) {
  const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
  std::vector<pid_t> pids = children;
  while (!pids.empty()) {
    for (std::size_t k = 0; k < pids.size();) {
      int status = 0;
      const pid_t got = waitpid(pids[k], &status, WNOHANG);
      if (got == 0) {
        ++k;
        continue;
      }
      if (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
      pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (pids.empty()) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      for (const pid_t pid : pids) {
        int status = 0;
        const auto k = static_cast<std::size_t>(std::find(children.begin(), children.end(), pid) - children.begin());
        const int j = calls_of_children[k].load();
        how += " hung in " + (j < 0 ? std::string("(no call)") : std::string(calls()[static_cast<std::size_t>(j)].name)) +
               " (" + read_bytes("/proc/" + std::to_string(pid) + "/wchan") + ")";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ++hung;
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

constexpr int kThreads = 16;
constexpr int kForks = 6;

// Sixteen threads make their first calls of every export, each from
// another call on, while the main thread forks kForks children: each at
// the moment an initialisation of the libraries has begun, or after its
// time where none begins. Exit status 0 when every child called every
// export with success; the count of children that did not (hung ones
// counted apart) on standard output.
[[noreturn]] void fork_during_first_calls() {
  TempFolder root("brisko_first_calls");
  std::vector<Inputs> inputs;
  for (int t = 0; t <= kThreads; ++t) inputs.emplace_back(root, t);
  // The children's F_MDX asks a copy of plimsek whose model library was
  // loaded now: a child that loaded a library itself while a thread of this
  // process was inside the loader would be the C library's matter.
  namespace fs = std::filesystem;
  fs::copy_file(PLIMSEK_SO, fs::path(root.dir()) / "libplimsek.so");
  fs::copy_file(MDX_HOOK_SO, fs::path(root.dir()) / "libQVZ.so");
  void* lib = dlopen((root.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) _exit(90);
  const auto copy_f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(lib, "F_MDX"));
  char msg[BRISKO_MSGLEN_SHORT];
  if (copy_f_mdx == nullptr || copy_f_mdx("QVZ", "TEMP", msg) != 5) _exit(91);
  std::vector<Call> childs = calls();
  for (Call& c : childs)
    if (std::string(c.name).find("F_MDX") != std::string::npos)
      c.run = [copy_f_mdx](const Inputs& in) { return plimsek_values(in, copy_f_mdx); };
  find_libraries();

  void* shared = mmap(nullptr, kForks * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                      -1, 0);
  if (shared == MAP_FAILED) _exit(92);
  calls_of_children = static_cast<std::atomic<int>*>(shared);
  for (int f = 0; f < kForks; ++f) new (&calls_of_children[f]) std::atomic<int>(-1);
  const std::vector<Call>& all = calls();
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (std::size_t k = 0; k < all.size(); ++k) (void)all[(k + static_cast<std::size_t>(t)) % all.size()].run(inputs[t]);
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  holding = true;
  const auto start = std::chrono::steady_clock::now();
  go = true;
  std::vector<pid_t> children;
  for (int f = 0; f < kForks; ++f) {
    // The children's times: 0.2, 0.5, 1, 2, 4 and 8 ms into the first calls.
    const auto at = start + std::chrono::microseconds(f == 0 ? 200 : 250 << f);
    while (held.load() != 1 && std::chrono::steady_clock::now() < at) std::this_thread::yield();
    const pid_t pid = fork();
    if (pid == 0) {
      at_call = &calls_of_children[f];
      _exit(call_everything(childs, inputs[kThreads]) == 0 ? 0 : 1);
    }
    if (pid > 0) children.push_back(pid);
    if (held.load() == 1) {
      held = 2;  // the thread that waits goes on
      holding = false;
    }
  }
  holding = false;
  held = 2;
  int failed = 0, hung = 0;
  std::string how;
  wait_for(children, failed, hung, how);
  for (std::thread& th : threads) th.join();
  std::printf("children %zu, failed %d, hung %d%s\n", children.size(), failed, hung, how.c_str());
  std::fflush(stdout);
  _exit(failed + hung == 0 && children.size() == kForks ? 0 : 1);
}

// This program started again as a fresh process: runs the mode it was
// started for before any test (and before any call of the libraries).
const bool fresh_process_done = [] {
  const char* mode = std::getenv("BRISKO_FIRST_CALLS");
  if (mode == nullptr) return false;
  if (std::strcmp(mode, "count") == 0) count_first_calls();
  if (std::strcmp(mode, "fork") == 0) fork_during_first_calls();
  _exit(99);
}();

// Starts this program again as a fresh process in the mode; its exit status
// and what it printed.
struct Fresh {
  int status = -1;
  std::string out;
};

Fresh run_fresh(const char* mode) {
  Fresh r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  std::vector<std::string> env{std::string("BRISKO_FIRST_CALLS=") + mode};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "BRISKO_FIRST_CALLS=", 19) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (rc == 0) {
    char buf[512];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(pipefd[0]);
  return r;
}

TEST(FirstCalls, NoCallBeginsAOneTimeInitialisation) {
  if (!kStandsIn) GTEST_SKIP() << "the sanitizer's runtime takes these calls itself";
  const Fresh r = run_fresh("count");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "statics 0, call_once 0, fork handlers 0, calls failed 0\n")
      << "initialisations begun by the first call of every export";
}

// This compiler's AddressSanitizer runtime takes no lock of its allocator
// around fork() (fork_test.cpp): a child whose parent had a thread inside
// an allocation waits for ever on it, whatever it calls.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kProcesses = 30;

TEST(FirstCalls, AForkDuringTheFirstCallsOfEveryExportLeavesTheChildNothingHalfMade) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator is not safe across fork()";
  if (!kStandsIn) GTEST_SKIP() << "the sanitizer's runtime takes the calls that begin an initialisation itself";
  int bad = 0;
  std::string how;
  for (int p = 0; p < kProcesses && bad < 3; ++p) {
    const Fresh r = run_fresh("fork");
    if (r.status != 0) {
      ++bad;
      how += " [process " + std::to_string(p) + ": status " + std::to_string(r.status) + ", " + r.out + "]";
    }
  }
  EXPECT_EQ(bad, 0) << "fresh processes whose children did not call every export (the test stops at 3):" << how;
}

}  // namespace
