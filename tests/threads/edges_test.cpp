// Edges of the file units and of threads, through the public headers:
// a thread cancelled (pthread_cancel) inside a reader ends when the call
// returns, with nothing held, and the reader works again afterwards; and a
// process with no file descriptor left gets "no unit was free", never a
// missing file, from readers whose file is there. Each runs in a child
// process of its own, so that a reader that ends the whole process fails the
// test instead of ending the test program.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RecordFields.h"
#include "TempFolder.h"
#include "calls.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

// The sanitizers' own runtime misreads both: unwinding a cancelled thread
// (a false stack-buffer-overflow in its sigaltstack interceptor) and a
// process without file descriptors (it opens files to describe memory).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

using record_fields::put;
using record_fields::put_c;

// Open file descriptors of the process.
std::size_t open_descriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// An observation file of 900 rows (a call takes a while, most of it reading).
std::string observations(const TempFolder& dir) {
  std::string text = "! time value\n";
  for (int k = 0; k < 900; ++k) text += std::to_string(1600 + k) + " " + std::to_string(k % 17) + ".5\n";
  return dir.write("obs.dat", text);
}

// What FREADOBS or PREPOBS hands out for the file.
struct Reading {
  std::string (*read)(const std::string& file);
  const char* name;
};

std::string freadobs(const std::string& file) {
  std::vector<int32_t> iyr(1000);
  std::vector<float> yy(1000), sig(1000);
  int32_t n = -7, kind = 0, wide = 0, dashed = 0;
  char msg[BRISKO_TEXTLEN];
  FREADOBS((file + ";\\1").c_str(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg);
  return std::to_string(n) + " " + std::to_string(yy[899]) + " " + std::string(msg);
}

std::string prepobs(const std::string& file) {
  OUTVAR rec{};
  put(rec.FILE, sizeof rec.FILE, file);
  rec.COL = 1;
  const float xmiss = -999.0f;
  const int32_t first = 1600, last = 2500;
  int32_t n = -7;
  std::vector<float> obs(3 * PREPOBS_MAXOBS);
  char msg[BRISKO_TEXTLEN];
  PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg);
  return std::to_string(n) + " " + std::to_string(obs[3 * 899 + 1]) + " " + std::string(msg);
}

struct Loop {
  const Reading* r;
  std::string file;
};

void* read_for_ever(void* arg) {
  const Loop& l = *static_cast<const Loop*>(arg);
  for (;;) (void)l.r->read(l.file);
  return nullptr;
}

// Four threads read back to back and are cancelled; each must end (its join
// answers PTHREAD_CANCELED), the process must go on, no descriptor may stay
// open, and the reader must give the same result as before. Exit status 0
// when all holds.
void cancel_readers(const Reading& r) {
  TempFolder dir("brisko_cancel");
  const Loop loop{&r, observations(dir)};
  const std::string before = r.read(loop.file);
  const std::size_t fds = open_descriptors();
  for (int round = 0; round < 5; ++round) {
    std::vector<pthread_t> threads(4);
    for (pthread_t& t : threads)
      if (pthread_create(&t, nullptr, read_for_ever, const_cast<Loop*>(&loop)) != 0) std::_Exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 10 * round));
    for (pthread_t t : threads) pthread_cancel(t);
    for (pthread_t t : threads) {
      void* result = nullptr;
      pthread_join(t, &result);
      if (result != PTHREAD_CANCELED) {
        std::fprintf(stderr, "%s: a thread was not cancelled\n", r.name);
        std::_Exit(4);
      }
    }
  }
  if (open_descriptors() != fds) {
    std::fprintf(stderr, "%s: descriptors left open\n", r.name);
    std::_Exit(5);
  }
  // The routine works again, on this thread and on another.
  std::string again, elsewhere;
  again = r.read(loop.file);
  std::thread([&] { elsewhere = r.read(loop.file); }).join();
  if (again != before || elsewhere != before) {
    std::fprintf(stderr, "%s: after the cancellations '%s', before '%s'\n", r.name, again.c_str(), before.c_str());
    std::_Exit(6);
  }
  std::exit(0);
}

const Reading kFreadobs{freadobs, "FREADOBS"};
const Reading kPrepobs{prepobs, "PREPOBS"};

TEST(CancelledThreads, EndWhenTheCallReturnsAndTheReaderWorksAgain) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer runtime misreads a cancelled thread's unwinding";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(cancel_readers(kFreadobs), testing::ExitedWithCode(0), "") << "FREADOBS";
  EXPECT_EXIT(cancel_readers(kPrepobs), testing::ExitedWithCode(0), "") << "PREPOBS";
}

// The text of a message buffer without its trailing blanks.
std::string text_of(const std::string& bytes, std::size_t at) {
  const std::string m = bytes.substr(at, 127);
  return m.substr(0, m.find_last_not_of(' ') + 1);
}

// Uses up every file descriptor the process may have, then asks readers of
// the three libraries for files that are there.
void readers_without_descriptors(const thread_calls::Inputs& in) {
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = std::min<rlim_t>(lim.rlim_cur, open_descriptors() + 16);
  setrlimit(RLIMIT_NOFILE, &lim);
  while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
  }
  std::string out = "PREPOBS: " + prepobs(in.obs) + "\n";
  // READINP: site and message come first in what soil_inputs hands out.
  out += "READINP: " + text_of(thread_calls::soil_inputs(in).bytes(), 128) + "\n";
  // READMET: the message is its seventh text.
  out += "READMET: " + text_of(thread_calls::readmet(in).bytes(), 6 * 128) + "\n";
  std::fputs(out.c_str(), stderr);
  const bool ok = out.find("not found") == std::string::npos && out.find("does not exist") == std::string::npos;
  std::exit(ok ? 0 : 7);
}

TEST(NoDescriptorLeft, AFileThatIsThereIsNeverCalledMissing) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer runtime needs file descriptors of its own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder root("brisko_nofd");
  const thread_calls::Inputs in(root, 0);
  EXPECT_EXIT(readers_without_descriptors(in), testing::ExitedWithCode(0),
              "PREPOBS: .*no unit was free *\nREADINP: xREADINP: File .* no unit was free!\n"
              "READMET: xFil2List: File .* cannot be opened \\(no free unit, or not readable\\)!");
}

}  // namespace
