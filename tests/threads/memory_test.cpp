// Memory running short inside every export of the three libraries, through
// the public headers: the k-th allocation that the libraries make during a
// call is refused, for every k in turn (allocshim.h), alone or with every
// later one. Each call must then hand out what it hands out with memory to
// spare, byte for byte, or fail saying that memory ran short through its own
// channel ("out of memory" in a message, a code of its own where it has
// none): never an end of file, an empty list or another answer given as
// success, never a crash. No call may leave a file descriptor open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "allocshim.h"
#include "calls.h"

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

// Every call on its inputs, with the k-th allocation of the libraries
// refused, for every k, alone and with every later one; the faults found,
// and the allocations of each call counted into counts.
std::vector<std::string> refuse_in_turn(const TempFolder& root, const std::string& lead, const char* files,
                                        long& total, std::string& counts) {
  const std::vector<Call>& all = calls();
  std::vector<std::string> faults;
  {
    ErrorsToFile errors(root.path("stderr.txt"));
    for (std::size_t c = 0; c < all.size(); ++c) {
      const Inputs in(root, static_cast<int>(c), lead);
      current_case = std::string(all[c].name) + " on " + files;
      const Blob spare = all[c].run(in);
      if (!spare.ok()) {
        faults.push_back(std::string(all[c].name) + ": fails with memory to spare");
        continue;
      }
      allocshim_count(0, 0);
      (void)all[c].run(in);
      const long allocations = allocshim_stop();
      total += allocations;
      counts += std::string(counts.empty() ? "" : "; ") + all[c].name + " on " + files + ": " +
                std::to_string(allocations);
      (void)errors.since();
      for (long k = 1; k <= allocations; ++k) {
        for (int later : {0, 1}) {
          current_case = std::string(all[c].name) + " on " + files + ", allocation " + std::to_string(k) + " of " +
                         std::to_string(allocations) + (later != 0 ? " and every later one" : "") + " refused";
          // The files the calls write are there before: a call that fails
          // leaves them as they were.
          for (const std::string& f : {in.monfile, in.epsfile}) std::ofstream(f, std::ios::binary) << kOldFile;
          const std::size_t fds = open_descriptors();
          allocshim_count(k, later);
          Blob got;
          try {
            got = all[c].run(in);
          } catch (const std::exception& e) {
            allocshim_stop();
            faults.push_back(current_case + ": " + e.what() + " came out of the call");
            continue;
          }
          allocshim_stop();
          const std::size_t fds_after = open_descriptors();
          const std::string said = got.said() + " " + texts_of(got.bytes()) + " | " + errors.since();
          // "out of memory", or GETMET's "Not enough memory for the series!"
          const bool short_said =
              said.find("out of memory") != std::string::npos || said.find("Not enough memory") != std::string::npos;
          if (!((got.ok() && got.bytes() == spare.bytes()) || short_said))
            faults.push_back(current_case + ": " + (got.ok() ? "success with other results" : "failure") +
                             " without saying memory ran short: " + said);
          // Every file a call wrote holds what a call writes with memory to
          // spare, or what was there before: never half a file.
          for (const std::string& f : {read_bytes(in.monfile), without_date(in.epsfile)})
            if (f != kOldFile && std::find(spare.files().begin(), spare.files().end(), f) == spare.files().end())
              faults.push_back(current_case + ": a file half written: " + texts_of(f.substr(0, 2000)));
          // A page that MONPLOT says it could not draw is not put in place
          // of the old one.
          if (said.find("xMonplot: out of memory") != std::string::npos && without_date(in.epsfile) != kOldFile)
            faults.push_back(current_case + ": MONPLOT failed, and its page took the old one's place");
          if (fds_after != fds)
            faults.push_back(current_case + ": " + std::to_string(fds_after - fds) + " descriptors left open");
        }
      }
    }
  }
  current_case = "(none)";
  return faults;
}

// Two sets of inputs: the small files of the thread tests, read whole when
// opened, and the same files behind a comment line of 1.2 million
// characters, read in windows of 256 KiB; the window grows for that line to
// a size that the units do not keep for later files, so that every call
// asks for the memory again.
TEST(MemoryShort, EveryAllocationOfEveryExportRefusedInTurn) {
  std::set_terminate(on_terminate);
  long total = 0;
  std::string counts;  // the allocations of each call
  std::vector<std::string> faults;
  {
    const TempFolder root("brisko_memory");
    faults = refuse_in_turn(root, {}, "small files", total, counts);
  }
  {
    const TempFolder root("brisko_memory_long");
    const std::string lead = "! " + std::string(1200000, 'x') + "\n! the first line is long\n";
    const std::vector<std::string> more = refuse_in_turn(root, lead, "files of 1.2 MB", total, counts);
    faults.insert(faults.end(), more.begin(), more.end());
  }
  EXPECT_GE(total, 100) << "the libraries' allocations are not seen";
  for (const std::string& f : faults) ADD_FAILURE() << f;
  std::printf("%ld allocations counted (malloc too: %s), %zu faults; %s\n", total,
              allocshim_counts_malloc() != 0 ? "yes" : "no", faults.size(), counts.c_str());
}

}  // namespace
