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

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "openshim.h"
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
using thread_calls::open_descriptors;
using thread_calls::texts_of;
using record_fields::put_c;
using record_fields::var;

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
std::string text_of_blob(const std::string& bytes, std::size_t at) {
  const std::string m = bytes.substr(at, 127);
  return m.substr(0, m.find_last_not_of(' ') + 1);
}

// What each reader of the three libraries answers for a file that is there
// while the process has no file descriptor left (or, for the second file
// of a call, one): never "does not exist" or "not found", never a result
// given as success, and the reason in its own channel, "no unit was free"
// in a message, its code where it has none.
struct Answer {
  const char* reader;
  std::string got;   // what it handed out, as text
  std::string want;  // a piece the answer must hold
};

std::string text_of(const char* msg, std::size_t len) {
  std::string m(msg, strnlen(msg, len));
  return m.substr(0, m.find_last_not_of(' ') + 1);
}

std::string write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A page of one variable over two years, into the thread's EPS file.
monplot_call::MonplotCall plot(const thread_calls::Inputs& in) {
  monplot_call::MonplotCall p;
  p.name(in.epsfile);
  p.nvd = 1;
  p.n = 1;
  p.ivar = {1};
  p.cumul = {0};
  p.iwin = {1};
  p.vartab = {var("pH", "acidity", 3, 8, 5)};
  p.ib = 1;
  p.ie = 2;
  p.npt = 2;
  p.time = {2000, 2001};
  p.data = {5, 6};
  p.obs.resize(1);
  return p;
}

// A list of the water keys, filled while descriptors were free; READINPW
// reads its mDOCw series from the file the list names.
std::unique_ptr<FILLIST> water_list(const thread_calls::Inputs& in) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  put(par->PROG, sizeof par->PROG, "QVZ");
  put_c(par->FILE, sizeof par->FILE,
        write_file(in.dir + "water.txt", "Area_c 1\nOrgmodw 0\nOrgparw 1 2 3\nmDOCw yearly.dat;\\1\n"));
  FIL2LIST(par.get());
  return par;
}

// MONWRITE of pH at two times into the file.
void monitoring_file(const std::string& path) {
  OUTVAR rec{};
  rec.OK = 1;
  put(rec.FILE, sizeof rec.FILE, path);
  put(rec.FMT, sizeof rec.FMT, "");
  rec.TYPE = ' ';
  const std::vector<VARDESC> vt{var("pH", "acidity", 3, 8, 5)};
  const int32_t one = 1, ivar = 1, ib = 1, ie = 2, first = 1, last = 2, nt = 2;
  const float time[2] = {2000, 2001}, data[2] = {5, 6};
  MONWRITE(&rec, "site", vt.data(), &one, &ivar, &ib, &ie, &first, &last, &nt, time, data);
}

// INVEC0 or VARIN02 (the same arguments) on the yearly file.
Answer yearly(const char* reader, void (*read)(const int32_t*, const int32_t*, const char*, float*, char*),
              const char* spec, const std::string& want) {
  const int32_t ib = 1989, ie = 1996;
  std::array<float, 8> vec{};
  vec.fill(-7.0f);
  char msg[BRISKO_MSGLEN_SHORT];
  read(&ib, &ie, spec, vec.data(), msg);
  return Answer{reader, text_of(msg, sizeof msg) + (vec[0] == -7.0f ? "" : " written"), want};
}

// The readers, each on a thread of its own (each waits its 2 s for a
// descriptor side by side with the others). The child works in the
// thread's folder, so that the short messages of INVEC0 and VARIN02 hold
// the whole reason.
std::vector<Answer> every_reader(const thread_calls::Inputs& in, FILLIST& water) {
  std::vector<std::function<Answer()>> readers{
      // (A message too short for a long path names the file by its end, in
      // fewer words: the reason is the piece every form holds.)
      [&] { return Answer{"PREPOBS", prepobs(in.obs), "obs.dat  cannot be opened for reading: no unit was free"}; },
      [&] { return Answer{"FREADOBS", freadobs(in.obs), "obs.dat  cannot be opened for reading: no unit was free"}; },
      [&] {
        return Answer{"READINP", text_of_blob(thread_calls::soil_inputs(in).bytes(), 128),
                      "no unit was free"};
      },
      [&] {
        int32_t iyrb = 1990, iyre = 1994, nstep = 1, orgmod = -7;
        float areac = 0, areal = 0, depthl = 0, pco2 = 0, expal = 0, lgk = 0;
        std::array<float, 9> ret{};
        std::array<float, 3> orgpar{};
        std::array<float, 2> alapar{};
        std::vector<float> mdoc(5, -7.0f);
        const int32_t ib = 1990, ie = 1994;
        char msg[BRISKO_TEXTLEN];
        READINPW(&water, &ib, &ie, &iyrb, &iyre, &nstep, &areac, &areal, &depthl, &pco2, &expal, &lgk, ret.data(),
                 &orgmod, orgpar.data(), mdoc.data(), alapar.data(), msg);
        return Answer{"READINPW", text_of(msg, sizeof msg), "no unit was free"};
      },
      [&] {
        return Answer{"READMET", text_of_blob(thread_calls::readmet(in).bytes(), 6 * 128),
                      "no unit was free"};
      },
      [&] {
        auto par = std::make_unique<FILLIST>();
        std::memset(par.get(), ' ', sizeof(FILLIST));
        put_c(par->FILE, sizeof par->FILE, in.list);
        FIL2LIST(par.get());
        return Answer{"FIL2LIST", "N=" + std::to_string(par->N), "N=" + std::to_string(FILLIST_NO_UNIT)};
      },
      [&] {
        const std::string b = thread_calls::getmet(in).bytes();
        return Answer{"GETMET", text_of_blob(b, b.size() - 128),
                      "no unit was free"};
      },
      [&] {
        char name[BRISKO_TEXTLEN];
        put_c(name, sizeof name, in.grid);
        const float lon = 5.5f, lat = 50.5f;
        float t[12], p[12], a[12], w[12], u[12];
        int32_t istat = 99;
        PICKCLI(name, &lon, &lat, t, p, a, w, u, &istat);
        return Answer{"PICKCLI", "istat=" + std::to_string(istat), "istat=-3"};
      },
      [&] {
        char file[BRISKO_TEXTLEN], code[2] = {'S', 'L'};
        put_c(file, sizeof file, in.soils);
        int32_t flag = 1, cls = 1, ierr = 99;
        const float clay = 20, silt = 30, oc = 1;
        float sat = -7, fc = -7, wp = -7;
        SWHCAP(&flag, file, code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
        return Answer{"SWHCAP", "ierr=" + std::to_string(ierr) + " fc=" + std::to_string(fc), "ierr=-5 fc=-7.000000"};
      },
      [&] {
        return yearly("INVEC0", INVEC0, "yearly.dat;\\1", "xINVEC0: File yearly.dat cannot be opened: no unit was free.");
      },
      [&] {
        return yearly("VARIN02", VARIN02, "yearly.dat;2*B",
                      "xVARIN02: File  yearly.dat  cannot be opened: no unit was free");
      },
      [&] {
        const std::string out = in.dir + "never.mon";
        monitoring_file(out);
        return Answer{"MONWRITE", ::access(out.c_str(), F_OK) == 0 ? "written" : "not written", "not written"};
      },
      [&] {
        monplot_call::MonplotCall p = plot(in);
        return Answer{"MONPLOT", p.run(),
                      "xMonplot: Cannot create EPS file " + in.epsfile + ": no unit was free"};
      },
      [&] {
        char msg[BRISKO_MSGLEN_SHORT];
        const int32_t idx = F_MDX("QVZ", "TEMP", msg);
        return Answer{"F_MDX", std::to_string(idx) + " " + text_of(msg, sizeof msg), "0 xf_MDX: Cannot load QVZ.DLL!"};
      },
  };
  std::vector<Answer> answers(readers.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < readers.size(); ++k) threads.emplace_back([&, k] { answers[k] = readers[k](); });
  for (std::thread& t : threads) t.join();
  return answers;
}

// Uses up every file descriptor the process may have, then asks every
// reader of the three libraries for files that are there; then, with one
// descriptor free (MONPLOT's page takes it), MONPLOT's comparison file.
void readers_without_descriptors(const thread_calls::Inputs& in) {
  if (::chdir(in.dir.c_str()) != 0) std::_Exit(2);
  const auto water = water_list(in);
  // The comparison file: a monitoring file written while descriptors were
  // free.
  monitoring_file(in.monfile);
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = std::min<rlim_t>(lim.rlim_cur, open_descriptors() + 16);
  setrlimit(RLIMIT_NOFILE, &lim);
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  std::vector<Answer> answers = every_reader(in, *water);
  // One descriptor free: the page takes it, the comparison file finds none.
  ::close(taken.back());
  monplot_call::MonplotCall p = plot(in);
  put(p.cmp[0].FILE, sizeof p.cmp[0].FILE, in.monfile);
  p.cmp[0].OK = 1;
  answers.push_back(Answer{"MONPLOT comparison file", p.run(), "no unit was free"});
  bool ok = true;
  for (const Answer& a : answers) {
    const bool good = a.got.find(a.want) != std::string::npos && a.got.find("not found") == std::string::npos &&
                      a.got.find("does not exist") == std::string::npos;
    ok = ok && good;
    std::fprintf(stderr, "%s %s: %s\n", good ? "ok  " : "FAIL", a.reader, a.got.c_str());
  }
  std::exit(ok ? 0 : 7);
}

// Whether a text holds a failure message of the short message buffers that
// the file's name filled before the reason (INVEC0 and VARIN02 give the
// reason for short names, NoDescriptorLeft.AFileThatIsThereIsNeverCalledMissing).
bool cut_short(const std::string& said) {
  for (std::size_t at = 0; (at = said.find(": File ", at)) != std::string::npos; ++at) {
    const std::size_t begin = said.rfind(" x", at) + 1, end = std::min(said.find(" | ", at), said.size());
    if (end - begin == BRISKO_MSGLEN_SHORT - 1) return true;
  }
  return false;
}

// Every export of the three libraries, with the descriptors running out at
// each open it makes in turn: the k-th open of the libraries' files in the
// call is refused as a process without a free descriptor refuses it
// (EMFILE), and so is every later one, or every later one of the same file
// only (the other files find a descriptor). A call either hands out what it
// does with descriptors to spare, byte for byte, or fails, and then says
// "no unit was free" (a routine without a message by its code) and never
// "does not exist" or "not found": so every open, a dictionary's, a
// comparison file's, the second and third file of a call too, knows why it
// failed, and no call goes on without a file it could not open.
TEST(NoDescriptorLeft, EveryOpenOfEveryExportSaysNoUnitWasFree) {
  TempFolder root("brisko_nthopen");
  const std::vector<thread_calls::Call>& all = thread_calls::calls();
  // The opens each call makes, counted on a thread of its own.
  std::vector<long> opens(all.size(), 0);
  {
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < all.size(); ++c) {
      threads.emplace_back([&, c] {
        const thread_calls::Inputs in(root, static_cast<int>(c));
        openshim_count(0, 0);
        (void)all[c].run(in);
        opens[c] = openshim_stop();
      });
    }
    for (std::thread& t : threads) t.join();
  }
  long total = 0;
  for (const long n : opens) total += n;
  ASSERT_GE(total, 12) << "the libraries' opens are not seen";

  struct Case {
    std::size_t call;
    long k;
    int same_file;
    std::string folder = {}, said = {};
    bool spare_ok = false, ok = false, same = false;
  };
  std::vector<Case> cases;
  for (std::size_t c = 0; c < all.size(); ++c)
    for (long k = 1; k <= opens[c]; ++k)
      for (int same_file : {0, 1}) cases.push_back({c, k, same_file});
  // Each refused open waits its 2 s for a descriptor: the cases run side
  // by side, each on inputs of its own. MONWRITE says why on standard
  // error, which goes to a file meanwhile (its lines name the case's
  // folder).
  const std::string errors = root.path("stderr.txt");
  std::fflush(stderr);
  const int saved = ::dup(2), file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  std::vector<std::thread> threads;
  for (std::size_t j = 0; j < cases.size(); ++j) {
    threads.emplace_back([&, j] {
      Case& cs = cases[j];
      const TempFolder own("brisko_nthopen");
      cs.folder = own.dir();
      const thread_calls::Inputs in(own, static_cast<int>(cs.call));
      const thread_calls::Blob spare = all[cs.call].run(in);
      // The files the calls write are written anew.
      std::filesystem::remove(in.monfile);
      std::filesystem::remove(in.epsfile);
      openshim_count(cs.k, cs.same_file);
      const thread_calls::Blob got = all[cs.call].run(in);
      openshim_stop();
      cs.said = got.said() + " " + texts_of(got.bytes());
      cs.spare_ok = spare.ok();
      cs.ok = got.ok();
      cs.same = got.bytes() == spare.bytes();
    });
  }
  for (std::thread& t : threads) t.join();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  const std::string lines = read_bytes(errors);
  for (Case& cs : cases) {
    for (std::size_t at = 0; (at = lines.find(cs.folder, at)) != std::string::npos; ++at) {
      const std::size_t begin = lines.rfind('\n', at) + 1;
      cs.said += " | " + lines.substr(begin, lines.find('\n', at) - begin);
    }
    const bool missing =
        cs.said.find("does not exist") != std::string::npos || cs.said.find("not found") != std::string::npos;
    const bool says_why = cs.said.find("no unit was free") != std::string::npos || cut_short(cs.said);
    // MONWRITE, which has no message, keeps the old file and says why on
    // standard error: other results then, but with the reason.
    const bool good = cs.spare_ok && ((cs.ok && cs.same) || (!missing && says_why));
    EXPECT_TRUE(good) << all[cs.call].name << ", open " << cs.k << " of " << opens[cs.call] << " refused"
                      << (cs.same_file ? " (later opens of its file only)" : " (every later open)") << ": "
                      << (!cs.spare_ok ? "fails with descriptors to spare"
                          : cs.ok      ? "success with other results"
                                       : "failure")
                      << ": " << cs.said;
  }
}

TEST(NoDescriptorLeft, AFileThatIsThereIsNeverCalledMissing) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer runtime needs file descriptors of its own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder root("brisko_nofd");
  const thread_calls::Inputs in(root, 0);
  EXPECT_EXIT(readers_without_descriptors(in), testing::ExitedWithCode(0), "");
}

}  // namespace
