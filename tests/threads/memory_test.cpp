// Memory running short inside every export of the three libraries, through
// the public headers: the k-th allocation that the libraries make during a
// call (or that the C library or the loader makes for them) is refused, for
// every k in turn (allocshim.h), alone or with every later one. Each call
// must then hand out what it hands out with memory to spare, byte for byte,
// or fail saying that memory ran short through its own channel ("out of
// memory" in a message, a code of its own where it has none): never an end
// of file, an empty list or another answer given as success, never the end
// of the process. No call may leave a file descriptor open. Three times: on
// a thread that made the call before, on a thread's first call, and as a
// new process's first call (those two in child processes of the test, which
// one call that ends the process does not take with it).
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "allocshim.h"
#include "calls.h"

extern char** environ;

namespace {

using namespace thread_calls;

// What the files that the calls write hold before each call.
const std::string kOldFile = "the file as it was before the call\n";

// The case under way, named when a call ends the process.
std::string current_case;

[[noreturn]] void on_terminate() {
  std::fprintf(stderr, "ended inside %s\n", current_case.c_str());
  std::abort();
}

// Standard error into a file while the calls run (MONWRITE says why on
// standard error), read back piece by piece.
class ErrorsToFile {
 public:
  explicit ErrorsToFile(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(f, 2);
    ::close(f);
  }
  ~ErrorsToFile() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  ErrorsToFile(const ErrorsToFile&) = delete;
  ErrorsToFile& operator=(const ErrorsToFile&) = delete;
  // What was written since the last look.
  std::string since() {
    std::fflush(stderr);
    const std::string all = read_bytes(path_);
    std::string piece = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return piece;
  }

 private:
  std::string path_;
  int saved_ = -1;
  std::size_t seen_ = 0;
};

// What a call hands out with memory to spare.
struct Spare {
  bool ok = false;
  std::string bytes;
  std::vector<std::string> files;
};

Spare spare_of(const Blob& b) { return {b.ok(), b.bytes(), b.files()}; }

// Where a refused call runs: on the calling thread, or on a thread of its
// own that makes its first call of the libraries and ends.
enum class On { this_thread, fresh_thread };

Blob run_on(On on, const std::function<Blob()>& call) {
  if (on == On::this_thread) return call();
  Blob got;
  std::exception_ptr failed;
  std::thread([&] {
    try {
      got = call();
    } catch (...) {
      failed = std::current_exception();
    }
  }).join();
  if (failed) std::rethrow_exception(failed);
  return got;
}

// The call with the libraries' k-th allocation refused, and with later every
// later one too, against what it hands out with memory to spare: the faults
// it shows. what names the case.
std::vector<std::string> refused_call(const Call& c, const Inputs& in, const Spare& spare, long k, int later, On on,
                                      ErrorsToFile& errors, const std::string& what) {
  std::vector<std::string> faults;
  current_case = what;
  // The files the calls write are there before: a call that fails leaves
  // them as they were.
  for (const std::string& f : {in.monfile, in.epsfile}) std::ofstream(f, std::ios::binary) << kOldFile;
  const std::size_t fds = open_descriptors();
  (void)errors.since();
  Blob got;
  try {
    got = run_on(on, [&] {
      allocshim_count(k, later);
      try {
        Blob b = c.run(in);
        allocshim_stop();
        return b;
      } catch (...) {
        allocshim_stop();
        throw;
      }
    });
  } catch (const std::exception& e) {
    faults.push_back(what + ": " + e.what() + " came out of the call");
    return faults;
  }
  const std::size_t fds_after = open_descriptors();
  const std::string said = got.said() + " " + texts_of(got.bytes()) + " | " + errors.since();
  // "out of memory", or GETMET's "Not enough memory for the series!"
  const bool short_said =
      said.find("out of memory") != std::string::npos || said.find("Not enough memory") != std::string::npos;
  if (!((got.ok() && got.bytes() == spare.bytes) || short_said))
    faults.push_back(what + ": " + (got.ok() ? "success with other results" : "failure") +
                     " without saying memory ran short: " + said);
  // Every file a call wrote holds what a call writes with memory to spare,
  // or what was there before: never half a file.
  for (const std::string& f : {read_bytes(in.monfile), without_date(in.epsfile)})
    if (f != kOldFile && std::find(spare.files.begin(), spare.files.end(), f) == spare.files.end())
      faults.push_back(what + ": a file half written: " + texts_of(f.substr(0, 2000)));
  // A page that MONPLOT says it could not draw is not put in place of the
  // old one.
  if (said.find("xMonplot: out of memory") != std::string::npos && without_date(in.epsfile) != kOldFile)
    faults.push_back(what + ": MONPLOT failed, and its page took the old one's place");
  if (fds_after != fds) faults.push_back(what + ": " + std::to_string(fds_after - fds) + " descriptors left open");
  return faults;
}

std::string refusal_case(const Call& c, const char* files, long k, long of, int later, const char* where) {
  return std::string(c.name) + " on " + files + where + ", allocation " + std::to_string(k) + " of " +
         std::to_string(of) + (later != 0 ? " and every later one" : "") + " refused";
}

// F_MDX of a copy of plimsek beside a stand-in model library (libQVZ.so,
// tests/threads/mdxhook.c): a process's first call loads the model library,
// the loader allocating for plimsek; later calls find it loaded. The copy
// is loaded once, before any call.
decltype(&F_MDX) model_f_mdx() {
  static const TempFolder folder("brisko_memory_model");
  static const auto f = [] {
    namespace fs = std::filesystem;
    fs::copy_file(PLIMSEK_SO, fs::path(folder.dir()) / "libplimsek.so");
    fs::copy_file(MDX_HOOK_SO, fs::path(folder.dir()) / "libQVZ.so");
    void* lib = dlopen(folder.path("libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return lib != nullptr ? reinterpret_cast<decltype(&F_MDX)>(dlsym(lib, "F_MDX")) : nullptr;
  }();
  return f;
}

// Every group of calls of the thread tests, SWHCAP's query of the table that
// the process holds (no file read: a query of a table read on another
// thread, or of none in a new process), and F_MDX with its model library.
std::vector<Call> memory_calls() {
  std::vector<Call> all = calls();
  all.push_back({"SWHCAP query", [](const Inputs&) {
                   int32_t flag = 0, cls = 1, ierr = 99;
                   const float clay = 20.0f, silt = 30.0f, oc = 1.0f;
                   float sat = -1.0f, fcap = -1.0f, wilt = -1.0f;
                   const char file[128] = {}, code[2] = {'S', 'L'};
                   SWHCAP(&flag, file, code, &cls, &clay, &silt, &oc, &sat, &fcap, &wilt, &ierr);
                   return Blob().value(flag).value(ierr).value(sat).value(fcap).value(wilt).says(
                       ierr == SWHCAP_NO_MEMORY, "out of memory");
                 }});
  const auto f = model_f_mdx();
  all.push_back({"F_MDX beside its model library", [f](const Inputs& in) {
                   if (f == nullptr) return Blob().expect(false);
                   return plimsek_values(in, f);
                 }});
  return all;
}

// Every call on its inputs on this thread, with the k-th allocation of the
// libraries refused, for every k, alone and with every later one; the
// faults found, and the allocations of each call counted into counts.
std::vector<std::string> refuse_in_turn(const TempFolder& root, const std::string& lead, const char* files,
                                        long& total, std::string& counts) {
  const std::vector<Call> all = memory_calls();
  std::vector<std::string> faults;
  {
    ErrorsToFile errors(root.path("stderr.txt"));
    for (std::size_t c = 0; c < all.size(); ++c) {
      const Inputs in(root, static_cast<int>(c), lead);
      current_case = std::string(all[c].name) + " on " + files;
      const Spare spare = spare_of(all[c].run(in));
      if (!spare.ok) {
        faults.push_back(std::string(all[c].name) + ": fails with memory to spare");
        continue;
      }
      allocshim_count(0, 0);
      (void)all[c].run(in);
      const long allocations = allocshim_stop();
      total += allocations;
      counts += std::string(counts.empty() ? "" : "; ") + all[c].name + " on " + files + ": " +
                std::to_string(allocations);
      for (long k = 1; k <= allocations; ++k) {
        for (int later : {0, 1}) {
          const std::vector<std::string> f = refused_call(all[c], in, spare, k, later, On::this_thread, errors,
                                                          refusal_case(all[c], files, k, allocations, later, ""));
          faults.insert(faults.end(), f.begin(), f.end());
        }
      }
    }
  }
  current_case = "(none)";
  return faults;
}

// Every call refused in turn by refuse (refuse_in_turn or
// first_calls_refused) on two sets of inputs: the small files of the thread
// tests, read whole when opened, and the same files behind a comment line of
// 1.2 million characters, read in windows of 256 KiB; the window grows for
// that line to a size that the units do not keep for later files, so that
// every call asks for the memory again. Each fault fails the test.
template <class Refuse>
void refuse_on_both_sets_of_inputs(const std::string& folder, Refuse refuse) {
  std::set_terminate(on_terminate);
  long total = 0;
  std::string counts;  // the allocations of each call
  std::vector<std::string> faults;
  {
    const TempFolder root(folder);
    faults = refuse(root, std::string(), "small files", total, counts);
  }
  {
    const TempFolder root(folder + "_long");
    const std::string lead = "! " + std::string(1200000, 'x') + "\n! the first line is long\n";
    const std::vector<std::string> more = refuse(root, lead, "files of 1.2 MB", total, counts);
    faults.insert(faults.end(), more.begin(), more.end());
  }
  EXPECT_GE(total, 100) << "the libraries' allocations are not seen";
  for (const std::string& f : faults) ADD_FAILURE() << f;
  std::printf("%ld allocations counted (malloc too: %s), %zu faults; %s\n", total,
              allocshim_counts_malloc() != 0 ? "yes" : "no", faults.size(), counts.c_str());
}

TEST(MemoryShort, EveryAllocationOfEveryExportRefusedInTurn) {
  refuse_on_both_sets_of_inputs("brisko_memory", refuse_in_turn);
}

// --- A thread's first call, and a new process's, in child processes ---

// Texts with their lengths, one after the other, to hand a child's findings
// back through a pipe.
void put(std::string& out, const std::string& s) {
  const std::uint64_t n = s.size();
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += s;
}

std::string get(std::string_view& in) {
  std::uint64_t n = 0;
  if (in.size() < sizeof n) return {};
  std::copy_n(in.data(), sizeof n, reinterpret_cast<char*>(&n));
  in.remove_prefix(sizeof n);
  const std::string s(in.substr(0, n));
  in.remove_prefix(std::min<std::size_t>(n, in.size()));
  return s;
}

// Runs body in a child process (a copy of this one; its standard error goes
// to errfile): what body returns comes back in out. False when the child
// did not end normally; how says how it ended and what it wrote on
// standard error.
bool in_child(const std::string& errfile, const std::function<std::string()>& body, std::string& out,
              std::string& how) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    how = "no pipe";
    return false;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv("LIBC_FATAL_STDERR_", "1", 1);  // the C library's last words to standard error, not the terminal
    const int e = ::open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(e, 2);
    ::close(e);
    const std::string text = body();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  out.clear();
  char buf[65536];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    how = "no child";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  how = WIFSIGNALED(status) ? "the process ended by signal " + std::to_string(WTERMSIG(status))
                            : "the process ended with status " + std::to_string(WEXITSTATUS(status));
  how += ": " + texts_of(read_bytes(errfile).substr(0, 600));
  return false;
}

// Each call on its inputs as a first call, in a child process per call:
// where On::fresh_thread, on a thread of its own in a copy of this process
// (which has made the call before, on its main thread, for what it hands
// out with memory to spare); otherwise on the main thread of a copy of this
// process, which has loaded the libraries and never called them (what the
// call hands out with memory to spare then comes from a child too). First
// the allocations of the first call are counted, then each is refused in
// turn, alone and with every later one. The faults found; the allocations
// counted into total and counts.
std::vector<std::string> first_calls_refused(const TempFolder& root, const std::string& lead, const char* files,
                                             On on, long& total, std::string& counts) {
  const std::vector<Call> all = memory_calls();
  const char* where = on == On::fresh_thread ? " (a thread's first call)" : " (a new process's first call)";
  const std::string errfile = root.path("child_stderr.txt");
  std::vector<std::string> faults;
  for (std::size_t c = 0; c < all.size(); ++c) {
    const Inputs in(root, static_cast<int>(c), lead);
    const std::string name = std::string(all[c].name) + " on " + files + where;
    // What the call hands out with memory to spare, and the allocations of
    // its first call.
    Spare spare;
    if (on == On::fresh_thread) spare = spare_of(all[c].run(in));
    std::string out, how;
    const bool normal = in_child(errfile, [&] {
      current_case = name + ", allocations counted";
      long n = 0;
      const Blob b = run_on(on, [&] {
        allocshim_count(0, 0);
        Blob r = all[c].run(in);
        n = allocshim_stop();
        return r;
      });
      std::string text;
      put(text, std::to_string(n));
      put(text, b.ok() ? "1" : "0");
      put(text, b.bytes());
      for (const std::string& f : b.files()) put(text, f);
      return text;
    }, out, how);
    std::string_view reply = out;
    const long allocations = normal ? std::stol("0" + get(reply)) : 0;
    const bool ok = get(reply) == "1";
    if (on != On::fresh_thread) {
      spare.ok = ok;
      spare.bytes = get(reply);
      while (!reply.empty()) spare.files.push_back(get(reply));
    }
    if (!normal) {
      faults.push_back(name + ", with memory to spare: " + how);
      continue;
    }
    if (!spare.ok || !ok) {
      faults.push_back(name + ": fails with memory to spare");
      continue;
    }
    total += allocations;
    counts += std::string(counts.empty() ? "" : "; ") + all[c].name + " on " + files + ": " +
              std::to_string(allocations);
    for (long k = 1; k <= allocations; ++k) {
      for (int later : {0, 1}) {
        const std::string what = refusal_case(all[c], files, k, allocations, later, where);
        if (in_child(errfile, [&] {
              ErrorsToFile errors(errfile);
              std::string text;
              for (const std::string& f : refused_call(all[c], in, spare, k, later, on, errors, what)) put(text, f);
              return text;
            }, out, how)) {
          for (std::string_view r = out; !r.empty();) faults.push_back(get(r));
        } else {
          faults.push_back(what + ": " + how);
        }
      }
    }
  }
  return faults;
}

// A thread's first call with memory short: a thread keeps nothing of the
// libraries that its first call would have to make without a way to say
// that it could not (a thread_local object whose destructor's registration
// takes memory, a library's thread-local data that the loader makes on the
// thread's first touch).
// A sanitizer's runtime owns malloc (allocshim.h): the allocations that end
// a first call (the C library's and the loader's) are not seen there, and a
// copy of a sanitized process is slow to make, so these two tests run in the
// normal build only.
constexpr const char* kSanitizedFirstCalls =
    "a sanitizer's runtime owns malloc, which first calls need: the normal build runs this test";

TEST(MemoryShort, AThreadsFirstCallOfEveryExportWithEachAllocationRefused) {
  if (allocshim_counts_malloc() == 0) GTEST_SKIP() << kSanitizedFirstCalls;
  refuse_on_both_sets_of_inputs("brisko_memory_thread", [](const TempFolder& root, const std::string& lead,
                                                           const char* files, long& total, std::string& counts) {
    return first_calls_refused(root, lead, files, On::fresh_thread, total, counts);
  });
}

// A new process's first call with memory short: nothing the libraries make
// once (when loaded or on a first call) is left for a first call to make
// without a way to say that it could not; F_MDX's first call loads its
// model library.
// The copies are made from this program started again for this test alone
// (BRISKO_MEMORY_FRESH set), so that no other test has called the libraries
// in the process they copy.
TEST(MemoryShort, ANewProcesssFirstCallOfEveryExportWithEachAllocationRefused) {
  if (allocshim_counts_malloc() == 0) GTEST_SKIP() << kSanitizedFirstCalls;
  if (std::getenv("BRISKO_MEMORY_FRESH") == nullptr) {
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--gtest_filter=MemoryShort.ANewProcesssFirstCallOfEveryExportWithEachAllocationRefused"};
    std::vector<std::string> env = {"BRISKO_MEMORY_FRESH=1"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("GTEST_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh process found faults (above)";
    return;
  }
  (void)model_f_mdx();  // loaded, not called: every child's F_MDX loads the model library
  refuse_on_both_sets_of_inputs("brisko_memory_process", [](const TempFolder& root, const std::string& lead,
                                                            const char* files, long& total, std::string& counts) {
    return first_calls_refused(root, lead, files, On::this_thread, total, counts);
  });
}

}  // namespace
