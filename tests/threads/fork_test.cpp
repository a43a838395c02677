// fork() while other threads are inside calls of every export of the three
// libraries: the child, whose only thread is the forking one, finds every
// kept thing whole and unlocked, and calls every export with the results a
// process without threads gets. A child that waits past its deadline (on a
// lock that a thread of the parent held when the process was copied) is
// killed and counted.
//
// The child's F_MDX asks a model library loaded before the fork (a copy of
// plimsek beside a stand-in): whether the child may load a library itself
// while a thread of the parent was inside the dynamic loader is the C
// library's matter (glibc's loader can be caught halfway then), and the
// parent's threads load all the time (their F_MDX finds no library).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <new>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "calls.h"

namespace {

using namespace thread_calls;

// This compiler's AddressSanitizer runtime (GCC 12's) takes no lock of its
// allocator around fork() and has no way to be asked to: a child whose
// parent had a thread inside new or malloc at the fork waits for ever on
// the allocator's lock at its own first allocation, whatever it calls (the
// children that hung under it waited in the allocator's refill, reached
// from the test's own std::string, not from the libraries). The test runs
// in every other build, ThreadSanitizer's too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kThreads = 16;
constexpr int kChildren = 60;
// A child's calls take well under a second; a child that waits longer
// than this (also on a machine busy with other work) waits for ever.
constexpr auto kChildDeadline = std::chrono::seconds(30);
constexpr int kEnoughHung = 3;  // then the test stops forking

// The call a child is in, in memory that the parent sees (-1: none yet).
std::atomic<int>* at_call = nullptr;

// Runs every call on the inputs and ends the process: status 0 when each
// handed out what it did in the parent before the threads started.
[[noreturn]] void child(const std::vector<Call>& all, const Inputs& in, const std::vector<std::string>& expected) {
  int status = 0;
  for (std::size_t j = 0; j < all.size(); ++j) {
    at_call->store(static_cast<int>(j));
    if (all[j].run(in).bytes() != expected[j]) {
      std::fprintf(stderr, "child: %s differs\n", all[j].name);
      status = 1;
    }
  }
  std::fflush(stderr);
  _exit(status);
}

enum class End { ok, differs, hung };

// Waits for the child up to the deadline; a child still running then is
// killed. A child that ended otherwise than with status 0 is described in
// how.
End wait_for(pid_t pid, std::string& how) {
  const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return End::ok;
      how += WIFSIGNALED(status) ? " signal " + std::to_string(WTERMSIG(status))
                                 : " status " + std::to_string(WEXITSTATUS(status));
      return End::differs;
    }
    if (got < 0) return End::differs;
    if (std::chrono::steady_clock::now() >= deadline) {
      // Where it waits: the call, and the kernel's word for the wait.
      const int j = at_call->load();
      std::string wchan = read_bytes("/proc/" + std::to_string(pid) + "/wchan");
      how += " hung in call " + (j < 0 ? std::string("(none)") : std::string(calls()[static_cast<std::size_t>(j)].name)) +
             " (" + wchan + ")";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return End::hung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(Fork, AChildCallsEveryExportWhileOtherThreadsAreInsideCalls) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator is not safe across fork()";
  TempFolder root("brisko_fork");
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  at_call = new (shared) std::atomic<int>(-1);
  std::vector<Inputs> inputs;
  for (int t = 0; t <= kThreads; ++t) inputs.emplace_back(root, t);
  const Inputs& own = inputs[kThreads];  // the child's
  const std::vector<Call>& all = calls();

  // The child's calls: F_MDX of a copy of plimsek with a model library
  // beside it, loaded now.
  namespace fs = std::filesystem;
  fs::copy_file(PLIMSEK_SO, fs::path(root.dir()) / "libplimsek.so");
  fs::copy_file(MDX_HOOK_SO, fs::path(root.dir()) / "libQVZ.so");
  void* lib = dlopen((root.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const auto copy_f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(lib, "F_MDX"));
  ASSERT_NE(copy_f_mdx, nullptr);
  std::vector<Call> mine = all;
  for (Call& c : mine)
    if (std::string(c.name).find("F_MDX") != std::string::npos)
      c.run = [copy_f_mdx](const Inputs& in) { return plimsek_values(in, copy_f_mdx); };
  std::vector<std::string> expected;
  for (const Call& c : mine) {
    const Blob b = c.run(own);
    EXPECT_TRUE(b.ok()) << c.name;
    expected.push_back(b.bytes());
  }

  // Thread t runs the groups in turn from group t on: every export is under
  // way on some thread at any moment.
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t k = static_cast<std::size_t>(t); !stop.load(); ++k) (void)all[k % all.size()].run(inputs[t]);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  int hung = 0, differs = 0;
  std::string how;
  for (int c = 0; c < kChildren; ++c) {
    std::this_thread::sleep_for(std::chrono::microseconds(300 * (c % 11)));
    at_call->store(-1);
    const pid_t pid = fork();
    if (pid == 0) child(mine, own, expected);
    ASSERT_GT(pid, 0) << "fork failed";
    switch (wait_for(pid, how)) {
      case End::ok:
        break;
      case End::differs:
        ++differs;
        break;
      case End::hung:
        ++hung;
        break;
    }
    if (hung >= kEnoughHung) break;
  }
  stop = true;
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(hung, 0) << "children that waited for ever (forking stops at " << kEnoughHung << "):" << how;
  EXPECT_EQ(differs, 0) << "children whose calls handed out other results, of " << kChildren << ":" << how;
}

}  // namespace
