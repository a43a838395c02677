// A program that loads the libraries, calls them and unloads them, from any
// thread and in any order, ends with a normal exit. Each case runs in a
// child process of this program (which has loaded none of the libraries)
// and ends it with exit(0), which runs the C library's exit handlers and the
// loader's unload work of whatever is still loaded: the child's status must
// be 0, and what the case closed must be gone from the process before it
// ends. The libraries are copies in folders of their own, as in the unload
// test: plimsek beside a stand-in model library (libQVZ.so, which F_MDX
// loads), beside one that calls plimsek itself (and so needs it), and the
// driver library that links the three libraries and calls every export.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What a child's case found, as its exit status.
constexpr int kClean = 0;
constexpr int kNotLoaded = 2;    // a library did not load
constexpr int kWrongAnswer = 3;  // F_MDX or the driver's calls did not answer as asked
constexpr int kStillLoaded = 4;  // a library closed by the case is still in the process

std::string said(int status) {
  switch (status) {
    case kClean:
      return "a normal exit";
    case kNotLoaded:
      return "a library did not load";
    case kWrongAnswer:
      return "the calls did not answer as asked";
    case kStillLoaded:
      return "a library it closed stayed loaded";
    default:
      return status > 128 ? "ended by signal " + std::to_string(status - 128) : "status " + std::to_string(status);
  }
}

// Runs body in a child process, which ends by exit() with what body
// returns; the child's exit status, or 128 + the signal that ended it.
int in_child(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) std::exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The body run on a thread of its own that ends before the body returns.
int on_thread(const std::function<int()>& body) {
  int r = -1;
  std::thread([&] { r = body(); }).join();
  return r;
}

void* open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

bool loaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

// A folder with copies of the given files under the given names.
struct Copies {
  TempFolder dir;
  explicit Copies(const char* name, std::initializer_list<std::pair<const char*, const char*>> files) : dir(name) {
    for (const auto& [from, to] : files) fs::copy_file(from, fs::path(dir.dir()) / to);
  }
  std::string operator[](const char* name) const { return dir.path(name); }
};

using FMdx = int (*)(const char*, const char*, char*);

// plimsek of the folder asked for the model's index of a name: the model
// library loads beside it and answers want.
int ask(void* plimsek, int want) {
  const auto f = reinterpret_cast<FMdx>(dlsym(plimsek, "F_MDX"));
  char msg[64];
  return f != nullptr && f("QVZ", "SO4", msg) == want && msg[0] == ' ' ? kClean : kWrongAnswer;
}

// The caller loads the model library itself (q), then plimsek (h), whose
// F_MDX finds the same library; then does the rest.
int with_own_handle(const Copies& c, int want, const std::function<int(void* q, void* h)>& rest) {
  void* q = open(c["libQVZ.so"]);
  void* h = open(c["libplimsek.so"]);
  if (q == nullptr || h == nullptr) return kNotLoaded;
  if (const int r = ask(h, want); r != kClean) return r;
  return rest(q, h);
}

// One case of plimsek and its model library.
struct ModelCase {
  const char* what;
  std::function<int(const Copies&)> run;
};

// The cases, for a model library that answers want; with_cycle: the model
// library needs plimsek, which then stays loaded as long as the model
// library does (plimsek lets it go only when it is unloaded itself), so that
// a dlclose of plimsek unloads neither of them before the process ends.
std::vector<ModelCase> model_cases(int want, bool with_cycle) {
  const auto gone = [with_cycle](const Copies& c) {
    return !with_cycle && (loaded(c["libplimsek.so"]) || loaded(c["libQVZ.so"])) ? kStillLoaded : kClean;
  };
  const auto whole = [want, gone](const Copies& c) {
    void* h = open(c["libplimsek.so"]);
    if (h == nullptr) return kNotLoaded;
    if (const int r = ask(h, want); r != kClean) return r;
    dlclose(h);
    return gone(c);
  };
  return {
      {"F_MDX and dlclose on the main thread", whole},
      {"F_MDX and dlclose on a thread that ends", [whole](const Copies& c) { return on_thread([&] { return whole(c); }); }},
      {"F_MDX on a thread that ends before the dlclose",
       [want, gone](const Copies& c) {
         void* h = open(c["libplimsek.so"]);
         if (h == nullptr) return kNotLoaded;
         if (const int r = on_thread([&] { return ask(h, want); }); r != kClean) return r;
         dlclose(h);
         return gone(c);
       }},
      {"F_MDX, and the process ends with plimsek loaded",
       [want](const Copies& c) {
         void* h = open(c["libplimsek.so"]);
         return h == nullptr ? kNotLoaded : ask(h, want);
       }},
      {"dlopen and F_MDX on a thread that ends, dlclose on the main thread",
       [want, gone](const Copies& c) {
         void* h = nullptr;
         const int r = on_thread([&] {
           h = open(c["libplimsek.so"]);
           return h == nullptr ? kNotLoaded : ask(h, want);
         });
         if (r != kClean) return r;
         dlclose(h);
         return gone(c);
       }},
      {"the caller's own handle of the model library outlives plimsek",
       [want, with_cycle](const Copies& c) {
         return with_own_handle(c, want, [&](void* q, void* h) {
           dlclose(h);
           if (!with_cycle && loaded(c["libplimsek.so"])) return kStillLoaded;
           const auto mdx = reinterpret_cast<int (*)(const char*, int)>(dlsym(q, "MDX"));
           if (mdx == nullptr || mdx("SO4         ", 12) != want) return kWrongAnswer;
           dlclose(q);
           return with_cycle || !loaded(c["libQVZ.so"]) ? kClean : kStillLoaded;
         });
       }},
      {"the caller's own handle of the model library closed before plimsek",
       [want, gone](const Copies& c) {
         return with_own_handle(c, want, [&](void* q, void* h) {
           dlclose(q);
           dlclose(h);
           return gone(c);
         });
       }},
  };
}

TEST(UnloadAndExit, PlimsekAndTheModelLibraryItLoaded) {
  const Copies plain("brisko_exit_model", {{PLIMSEK_SO, "libplimsek.so"},
                                           {GORVUNEX_SO, "libgorvunex.so"},
                                           {MDX_HOOK_SO, "libQVZ.so"}});
  const Copies cycle("brisko_exit_cycle", {{PLIMSEK_SO, "libplimsek.so"},
                                           {GORVUNEX_SO, "libgorvunex.so"},
                                           {MDX_CALLER_SO, "libQVZ.so"}});
  for (const bool with_cycle : {false, true}) {
    const Copies& c = with_cycle ? cycle : plain;
    for (const ModelCase& m : model_cases(with_cycle ? 7 : 5, with_cycle)) {
      const int status = in_child([&] { return m.run(c); });
      EXPECT_EQ(status, kClean) << m.what << (with_cycle ? " (a model library that needs plimsek)" : "") << ": "
                                << said(status);
    }
  }
}

// The three libraries opened in each order, every export called through the
// driver (F_MDX asking the model library beside plimsek) on the main thread,
// on a thread that ends, or on a thread that also closes everything, and
// closed in another order; or the process ends with all of them loaded.
TEST(UnloadAndExit, EveryLibraryInEveryOrderFromAnyThread) {
  const Copies c("brisko_exit_all", {{DRIVER_SO, "libcalldriver.so"},
                                      {DRAVLIN_SO, "libdravlin.so"},
                                      {GORVUNEX_SO, "libgorvunex.so"},
                                      {PLIMSEK_SO, "libplimsek.so"},
                                      {MDX_HOOK_SO, "libQVZ.so"}});
  const std::vector<std::string> all = {c["libdravlin.so"], c["libgorvunex.so"], c["libplimsek.so"]};
  enum class Where { main, thread, thread_closes, no_close };
  // Opens the libraries in order, calls every export, closes the driver and
  // the libraries in the order given (none: the process ends with them).
  const auto round = [&](const std::vector<std::string>& opening, const std::vector<std::string>& closing,
                         bool calls_on_thread) {
    std::vector<void*> handles;
    for (const std::string& p : opening)
      if (void* h = open(p)) handles.push_back(h);
    void* driver = open(c["libcalldriver.so"]);
    if (handles.size() != opening.size() || driver == nullptr) return kNotLoaded;
    const auto run = reinterpret_cast<int (*)(int)>(dlsym(driver, "calldriver_run"));
    if (run == nullptr) return kNotLoaded;
    const int bad = calls_on_thread ? on_thread([&] { return run(1); }) : run(1);
    if (bad != 0) return kWrongAnswer;
    if (closing.empty()) return kClean;
    dlclose(driver);
    for (const std::string& p : closing) {
      const auto at = std::find(opening.begin(), opening.end(), p) - opening.begin();
      dlclose(handles[static_cast<std::size_t>(at)]);
    }
    for (const std::string& p : all)
      if (loaded(p)) return kStillLoaded;
    return loaded(c["libQVZ.so"]) || loaded(c["libcalldriver.so"]) ? kStillLoaded : kClean;
  };
  std::vector<std::string> order = all;
  std::sort(order.begin(), order.end());
  int n = 0;
  do {
    std::vector<std::string> reverse(order.rbegin(), order.rend());
    for (const Where w : {Where::main, Where::thread, Where::thread_closes, Where::no_close}) {
      if (w == Where::no_close && n > 0) continue;
      const std::vector<std::string> closing =
          w == Where::no_close ? std::vector<std::string>{} : w == Where::main ? reverse : order;
      const int status = in_child([&] {
        return w == Where::thread_closes ? on_thread([&] { return round(order, closing, false); })
                                         : round(order, closing, w == Where::thread);
      });
      std::string names;
      for (const std::string& p : order) names += " " + fs::path(p).filename().string();
      EXPECT_EQ(status, kClean) << "opened" << names << ", calls "
                                << (w == Where::main            ? "on the main thread, closed in reverse"
                                    : w == Where::thread        ? "on a thread that ends, closed in the same order"
                                    : w == Where::thread_closes ? "and closes on a thread that ends, same order"
                                                                : "on the main thread, never closed")
                                << ": " << said(status);
    }
    ++n;
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
