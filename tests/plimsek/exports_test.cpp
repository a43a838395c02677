// plimsek's exports through the public header against libplimsek.so, with
// guard zones behind every output buffer; F_MDX end to end by loading a copy
// of libplimsek.so placed beside the stand-in model libraries, as a soil
// model library does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GuardZone.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "plimsek.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGuardByte = '\x5a';

// A byte buffer of n bytes preset to '#', with a guard zone behind it.
struct Buffer : guard_zone::Guarded<char> {
  explicit Buffer(std::size_t n) : guard_zone::Guarded<char>(n, '#', kGuardByte) {}
};

// A message buffer of n bytes holds its text blank-padded to n - 1 bytes.
using record_fields::padded;

// An array of n values with a guard zone of sentinels behind it.
template <class T>
using Array = guard_zone::Guarded<T>;

// --- F_MDX -----------------------------------------------------------------

using FMdx = int32_t (*)(const char*, const char*, char*);

// Copies libplimsek.so and libgorvunex.so (and, when asked, the stand-in
// model libraries) into the folder and loads the copy by absolute path.
FMdx load_copy(const TempFolder& dir, bool with_models) {
  fs::copy_file(PLIMSEK_SO, fs::path(dir.dir()) / "libplimsek.so");
  fs::copy_file(GORVUNEX_SO, fs::path(dir.dir()) / "libgorvunex.so");
  if (with_models) {
    for (const char* lib : {"libQVZ.so", "libDIRa.so", "libGORVA.so", "libGORVA2.so"})
      fs::copy_file(fs::path(MDX_FIXTURES) / "complete" / lib, fs::path(dir.dir()) / lib);
  }
  void* h = dlopen((dir.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return nullptr;
  return reinterpret_cast<FMdx>(dlsym(h, "F_MDX"));
}

TEST(PlimsekAbi, FMdxBesideTheModelLibraries) {
  TempFolder dir("fmdx");
  const FMdx f = load_copy(dir, true);
  ASSERT_NE(f, nullptr) << dlerror();
  struct Case {
    const char* model;
    const char* name;
    int32_t index;
    const char* msg;
  };
  const Case cases[] = {
      {"QVZ", "TEMP", 101, ""},
      {"QVZ+", "SOIL C", 102, ""},
      {"DIRa", "NAMEOFTWELVE", 203, ""},
      {"GORVA3", "TEMP", 301, ""},
      {"GORVA2", "TEMP", 4001, ""},
      {"GORVA21", "SOIL\tC", 4002, ""},
      {"QVZ/../../x", "TEMP", 101, ""},
      {"QVZ", "NOSUCHNAME", 0, ""},
      {"qvz", "TEMP", 0, "xf_mdx: Unknown model!"},
      {"", "TEMP", 0, "xf_mdx: Unknown model!"},
  };
  for (const Case& c : cases) {
    Buffer msg(BRISKO_MSGLEN_SHORT);
    EXPECT_EQ(f(c.model, c.name, msg.data()), c.index) << c.model << " " << c.name;
    EXPECT_EQ(msg.text(), padded(c.msg, BRISKO_MSGLEN_SHORT - 1)) << c.model;
    EXPECT_TRUE(msg.nul_ended());
    EXPECT_TRUE(msg.guard_intact());
  }
  // Null texts read as empty ones; no message buffer: nothing is done.
  Buffer msg(BRISKO_MSGLEN_SHORT);
  EXPECT_EQ(f(nullptr, nullptr, msg.data()), 0);
  EXPECT_EQ(msg.text(), padded("xf_mdx: Unknown model!", BRISKO_MSGLEN_SHORT - 1));
  EXPECT_EQ(f("QVZ", "TEMP", nullptr), 0);
  // Second and later calls use the bound library.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(f("QVZ", "SOIL C", msg.data()), 102);
}

TEST(PlimsekAbi, FMdxWithoutModelLibraries) {
  TempFolder dir("fmdx_alone");
  const FMdx f = load_copy(dir, false);
  ASSERT_NE(f, nullptr) << dlerror();
  Buffer msg(BRISKO_MSGLEN_SHORT);
  EXPECT_EQ(f("QVZ", "TEMP", msg.data()), 0);
  EXPECT_EQ(msg.text(), padded("xf_MDX: Cannot load QVZ.DLL! No such file or directory", BRISKO_MSGLEN_SHORT - 1));
  EXPECT_TRUE(msg.guard_intact());
  EXPECT_EQ(f("GORVA2", "TEMP", msg.data()), 0);
  EXPECT_EQ(msg.text(), padded("xf_MDX: Cannot load GORVA2.DLL! No such file or directory", BRISKO_MSGLEN_SHORT - 1));
  // The library linked into this program lies in the build folder: no model
  // library there either.
  Buffer m2(BRISKO_MSGLEN_SHORT);
  EXPECT_EQ(F_MDX("DIRa", "TEMP", m2.data()), 0);
  EXPECT_EQ(m2.text(), padded("xf_MDX: Cannot load DIRa.DLL! No such file or directory", BRISKO_MSGLEN_SHORT - 1));
}

// --- FREADOBS --------------------------------------------------------------

struct ObsCall {
  int32_t n = -7, kind = -7, wide = -7, dashed = -7;
  Array<int32_t> iyr{1000, -7, 424242};
  Array<float> yy{1000, -7.5f, 4242.5f};
  Array<float> sig{1000, -7.5f, 4242.5f};
  Buffer msg{BRISKO_TEXTLEN};
  void call(const char* spec) {
    FREADOBS(spec, &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg.data());
  }
  bool guards() const { return iyr.guard_intact() && yy.guard_intact() && sig.guard_intact() && msg.guard_intact(); }
};

TEST(PlimsekAbi, FreadObs) {
  ObsCall c;
  c.call("1990 4.5 0.3");
  EXPECT_EQ(c.msg.text(), std::string(127, ' '));
  EXPECT_TRUE(c.msg.nul_ended());
  EXPECT_EQ(c.n, 1);
  EXPECT_EQ(c.iyr.v[0], 1990);
  EXPECT_EQ(c.yy.v[0], 4.5f);
  EXPECT_EQ(c.sig.v[0], 0.3f);
  EXPECT_EQ(c.kind, 'x');
  EXPECT_EQ(c.wide, 0);
  EXPECT_EQ(c.dashed, 0);
  EXPECT_EQ(c.iyr.v[1], -7);
  EXPECT_TRUE(c.guards());

  // More than 1000 observations: the first 1000, and the guard zones hold.
  TempFolder tmp("freadobs_abi", TempFolder::kEnter);  // names relative to it
  std::string lines;
  for (int i = 0; i < 1200; ++i) lines += std::to_string(1700 + i % 700) + " " + std::to_string(i) + " 1 2\n";
  const std::string f = tmp.write("many.dat", lines);
  ObsCall m;
  m.call((f + "/w;\\1 \\3").c_str());
  EXPECT_EQ(m.msg.text(), padded("xFREADOBS: More than 1000 observations; the first 1000 returned from  " + f, BRISKO_TEXTLEN - 1));
  EXPECT_EQ(m.n, 1000);
  EXPECT_EQ(m.yy.v[999], 999.0f);
  EXPECT_EQ(m.sig.v[999], 2.0f);
  EXPECT_EQ(m.kind, 'w');
  EXPECT_EQ(m.wide, 1);
  EXPECT_TRUE(m.guards());

  // A missing file: only the message.
  ObsCall x;
  const std::string none = tmp.path("none.dat");
  x.call(none.c_str());
  EXPECT_EQ(x.msg.text(), padded("xFile  " + none + "  not found", BRISKO_TEXTLEN - 1));
  EXPECT_EQ(x.n, -7);
  EXPECT_EQ(x.kind, -7);
  EXPECT_TRUE(x.guards());

  // Values that are no number (a word, "NaN", "Infinity"): their rows are
  // passed over (a second value reads 0), the others come back, and the
  // reader's message counts them.
  const std::string odd = tmp.write("odd.dat",
                                    "1990 1.5 0.1\n"
                                    "1991 NaN 0.2\n"
                                    "1992 2.5 Infinity\n"
                                    "1993 abc\n"
                                    "1994 3.5 0.3\n");
  ObsCall o;
  o.call((odd + "/d;\\1 \\2").c_str());
  EXPECT_EQ(o.msg.text(),
            padded("x3 values passed over (not a finite number), the first in line 2, in file  " + odd, BRISKO_TEXTLEN - 1));
  ASSERT_EQ(o.n, 3);
  const int32_t want_iyr[] = {1990, 1992, 1994};
  const float want_yy[] = {1.5f, 2.5f, 3.5f}, want_sig[] = {0.1f, 0.0f, 0.3f};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(o.iyr.v[i], want_iyr[i]) << i;
    EXPECT_EQ(o.yy.v[i], want_yy[i]) << i;
    EXPECT_EQ(o.sig.v[i], want_sig[i]) << i;
  }
  EXPECT_EQ(o.iyr.v[3], -7);
  EXPECT_EQ(o.kind, 'd');
  EXPECT_EQ(o.wide, 0);
  EXPECT_EQ(o.dashed, 1);
  EXPECT_TRUE(o.guards());

  // Null source text: blank, no observation.
  ObsCall b;
  b.call(nullptr);
  EXPECT_EQ(b.msg.text(), std::string(127, ' '));
  EXPECT_EQ(b.n, 0);
}

// --- INVEC0 / VARIN02 ---------------------------------------------------------

using Yearly = void (*)(const int32_t*, const int32_t*, const char*, float*, char*);

TEST(PlimsekAbi, YearlyReaders) {
  TempFolder tmp("yearly_abi", TempFolder::kEnter);  // names relative to it
  const std::string f = tmp.write("dep.dat", "!Year Dep\n2001 5\n2004 8\n");
  struct Case {
    Yearly fn;
    int32_t ib, ie;
    std::string spec;
    std::vector<float> expect;  // empty: untouched
    std::string msg;
  };
  const std::string longname = tmp.path(std::string(60, 'n') + ".dat");
  const Case cases[] = {
      {INVEC0, 2000, 2005, f + ";\\1", {5, 5, 6, 7, 8, 8}, ""},
      {INVEC0, 2000, 2002, "3.5", {3.5f, 3.5f, 3.5f}, ""},
      {INVEC0, 2005, 2000, "3.5", {}, "xINVEC0: IE < IB!"},
      {INVEC0, 2000, 2001, "\t3.5\t", {3.5f, 3.5f}, ""},  // TABs are blanks around a constant
      {VARIN02, 2000, 2001, "\t3.5\t", {3.5f, 3.5f}, ""},
      // A name too long for the 64-byte message keeps its end: "..." and
      // the last 29 characters (half the buffer goes to the words).
      {INVEC0, 2000, 2002, longname, {}, "xINVEC0: File does not exist:  ..." + std::string(25, 'n') + ".dat"},
      {VARIN02, 2000, 2005, f + ";Dep", {5, 5, 6, 7, 8, 8}, ""},
      {VARIN02, 2002, 2003, f + ";Dep", {6, 7}, ""},
      {VARIN02, 2005, 2000, f + ";Dep", {}, "xVARIN02: IYRE < IYRB!"},
      {VARIN02, 2000, 2002, longname, {}, "xVARIN02: File does not exist: ..." + std::string(25, 'n') + ".dat"},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.ie >= c.ib ? static_cast<std::size_t>(c.ie - c.ib + 1) : 1;
    Array<float> vec(n, 77.0f, 4242.5f);
    Buffer msg(BRISKO_MSGLEN_SHORT);
    c.fn(&c.ib, &c.ie, c.spec.c_str(), vec.data(), msg.data());
    EXPECT_EQ(msg.text(), padded(c.msg, BRISKO_MSGLEN_SHORT - 1)) << c.spec;
    EXPECT_TRUE(msg.nul_ended());
    EXPECT_TRUE(msg.guard_intact()) << c.spec;
    EXPECT_TRUE(vec.guard_intact()) << c.spec;
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(vec.v[i], c.expect.empty() ? 77.0f : c.expect[i], 1e-5f) << c.spec << " " << i;
  }
  // A source text is read only up to its 128th byte.
  std::string spec128(200, ' ');
  spec128.replace(0, 3, "2.5");
  spec128.replace(130, 4, "junk");
  const int32_t ib = 1990, ie = 1991;
  Array<float> vec(2, 0.0f, 4242.5f);
  Buffer msg(BRISKO_MSGLEN_SHORT);
  VARIN02(&ib, &ie, spec128.c_str(), vec.data(), msg.data());
  EXPECT_EQ(msg.text(), std::string(63, ' '));
  EXPECT_EQ(vec.v[1], 2.5f);
  INVEC0(&ib, &ie, spec128.c_str(), vec.data(), msg.data());
  EXPECT_EQ(msg.text(), std::string(63, ' '));
}

// A value that the factor or the gap filling carries beyond the real range
// is refused with the year, and the vector stays as the caller left it. The
// files are named relative to the working folder so that the year fits the
// 64-byte message.
TEST(PlimsekAbi, YearlyValuesBeyondTheRealRange) {
  TempFolder tmp("yearly_range");
  const fs::path before = fs::current_path();
  fs::current_path(tmp.dir());
  tmp.write("y.dat", "1990 1e10\n1992 1\n");
  // Times -2e36: -3e38 in 1990 and 1.8e38 in 1992.
  tmp.write("w.dat", "1990 150\n1992 -90\n");
  tmp.write("far.dat", "1980 1e10\n2000 1\n2001 2\n");
  tmp.write("big.dat", "1990 3e38\n1992 3e38\n1993 -3e38\n");
  struct Case {
    Yearly fn;
    int32_t ib, ie;
    std::string spec;
    std::vector<float> expect;  // empty: untouched
    std::string msg;
  };
  const Case cases[] = {
      // 1e10 * 1e30 is beyond the largest float: not a number to fill with.
      {INVEC0, 1990, 1992, "y.dat;1e30*\\1", {}, "xINVEC0: File y.dat: Value out of range in year 1990"},
      {VARIN02, 1990, 1992, "y.dat;1e30*\\1", {}, "xVARIN02: File y.dat: Value out of range in year 1990"},
      // Below the smallest float: not a gap either.
      {INVEC0, 1990, 1992, "y.dat;-1e30*\\1", {}, "xINVEC0: File y.dat: Value out of range in year 1990"},
      {VARIN02, 1990, 1992, "y.dat;-1e30*\\1", {}, "xVARIN02: File y.dat: Value out of range in year 1990"},
      // 1991 lies between -3e38 and 1.8e38, but the step of 4.8e38 between
      // them is beyond the float range.
      {INVEC0, 1990, 1992, "w.dat;-2e36*\\1", {}, "xINVEC0: File w.dat: Value out of range in year 1991"},
      {VARIN02, 1990, 1992, "w.dat;-2e36*\\1", {}, "xVARIN02: File w.dat: Value out of range in year 1991"},
      {VARIN02, 1991, 1991, "w.dat;-2e36*\\1", {}, "xVARIN02: File w.dat: Value out of range in year 1991"},
      // Every valid year of the file is a possible neighbour of the period.
      {VARIN02, 2000, 2001, "far.dat;1e30*\\1", {}, "xVARIN02: File far.dat: Value out of range in year 1980"},
      // INVEC0 reads only the years of the period.
      {INVEC0, 2000, 2001, "far.dat;1e30*\\1", {1e30f, 2e30f}, ""},
      // Near the largest float, but within the range.
      {INVEC0, 1990, 1992, "big.dat;\\1", {3e38f, 3e38f, 3e38f}, ""},
      {VARIN02, 1990, 1992, "big.dat;\\1", {3e38f, 3e38f, 3e38f}, ""},
  };
  for (const Case& c : cases) {
    const std::size_t n = static_cast<std::size_t>(c.ie - c.ib + 1);
    Array<float> vec(n, 77.0f, 4242.5f);
    Buffer msg(64);
    c.fn(&c.ib, &c.ie, c.spec.c_str(), vec.data(), msg.data());
    EXPECT_EQ(msg.text(), padded(c.msg, 64 - 1)) << c.spec;
    EXPECT_TRUE(msg.guard_intact()) << c.spec;
    EXPECT_TRUE(vec.guard_intact()) << c.spec;
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(vec.v[i], c.expect.empty() ? 77.0f : c.expect[i]) << c.spec << " " << i;
  }
  fs::current_path(before);
}

// A column number near 2^31 over data lines whose items carry repeat counts
// of the same size: the reader passes over a repeat count in one step, so
// each file reads in far less than a second (one repetition at a time it
// took about 1.4 s a line), with the values where the items put them:
// column 2147483647 is the item after the 2147483646 repetitions of
// "2147483646*5", the last repetition of "2147483647*6", and in 1993 there
// is no such item.
TEST(PlimsekAbi, YearlyColumnBeyondARepeatCount) {
  TempFolder tmp("yearly_repeat");
  const fs::path before = fs::current_path();
  fs::current_path(tmp.dir());
  const std::string lines = "1990 2147483646*5 10\n1991 2147483647*6\n1992 2147483646*5,20\n";
  tmp.write("r.dat", lines);
  tmp.write("s.dat", lines + "1993 1 2 3\n");
  struct Case {
    Yearly fn;
    int32_t ie;
    std::string spec;
    std::vector<float> expect;  // empty: untouched
    std::string msg;
  };
  const Case cases[] = {
      {INVEC0, 1992, "r.dat;\\2147483647", {10, 6, 20}, ""},
      {VARIN02, 1992, "r.dat;\\2147483647", {10, 6, 20}, ""},
      {INVEC0, 1993, "s.dat;\\2147483647", {}, "xINVEC0: File s.dat: No number in column**** of data line 4"},
      {VARIN02, 1993, "s.dat;\\2147483647", {}, "xVARIN02: File s.dat: No number in column**** of data line 4"},
  };
  for (const Case& c : cases) {
    const int32_t ib = 1990;
    const std::size_t n = static_cast<std::size_t>(c.ie - ib + 1);
    Array<float> vec(n, 77.0f, 4242.5f);
    Buffer msg(BRISKO_MSGLEN_SHORT);
    const auto start = std::chrono::steady_clock::now();
    c.fn(&ib, &c.ie, c.spec.c_str(), vec.data(), msg.data());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 0.5) << c.spec;
    EXPECT_EQ(msg.text(), padded(c.msg, BRISKO_MSGLEN_SHORT - 1)) << c.spec;
    EXPECT_TRUE(vec.guard_intact()) << c.spec;
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(vec.v[i], c.expect.empty() ? 77.0f : c.expect[i]) << c.spec << " " << i;
  }
  fs::current_path(before);
}

// --- EFROMLOG, LOGFROME, GETNICEINT -------------------------------------------

TEST(PlimsekAbi, ExchangeConstants) {
  const int32_t mode = 1, zi = 2, zj = 1, n = 0;
  const float lgk = 0.0f;
  EXPECT_EQ(EFROMLOG(&mode, &lgk, &zi, &zj, &n), 0.5f);  // 1^2 / 2^1
  const float e = 0.5f;
  EXPECT_NEAR(LOGFROME(&mode, &e, &zi, &zj, &n), 0.0f, 1e-7f);
  const int32_t mode2 = 2, n2 = 2;
  const float lgk2 = 0.7f;
  // 10^(0.7 + 0.5 * 2) / sqrt(2) (numpy): 35.43928915419706
  EXPECT_NEAR(EFROMLOG(&mode2, &lgk2, &zi, &zj, &n2), 35.43928915419706, 35.44 * 4e-6);
  EXPECT_TRUE(std::isnan(EFROMLOG(nullptr, &lgk, &zi, &zj, &n)));
  EXPECT_TRUE(std::isnan(LOGFROME(&mode, nullptr, &zi, &zj, &n)));
}

TEST(PlimsekAbi, NiceIntervals) {
  struct Case {
    float xmin, xmax, lo, hi;
  };
  const Case cases[] = {
      {0.23f, 87.0f, 0.0f, 90.0f},     {-3.2f, 47.0f, -5.0f, 50.0f}, {12.0f, 12.0f, 12.0f, 12.0f},
      {3.7f, 87.0f, 0.0f, 90.0f},      {-2.5f, 87.0f, -9.0f, 90.0f}, {120.0f, 180.0f, 100.0f, 200.0f},
      {1.2f, 1.9f, 1.0f, 2.0f},        {-0.5f, 250.0f, -30.0f, 300.0f}, {-50.0f, -2.0f, -50.0f, -2.0f},
      {-870.0f, -3.7f, -900.0f, -3.0f}, {0.0f, 0.37f, 0.0f, 0.4f},   {12.0f, 11.0f, 12.0f, 11.0f},
  };
  for (const Case& c : cases) {
    float lo = -1.0f, hi = -1.0f;
    GETNICEINT(&c.xmin, &c.xmax, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, c.lo) << c.xmin << " " << c.xmax;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.xmin << " " << c.xmax;
    // The same addresses for input and output.
    float a = c.xmin, b = c.xmax;
    GETNICEINT(&a, &b, &a, &b);
    EXPECT_FLOAT_EQ(a, c.lo);
    EXPECT_FLOAT_EQ(b, c.hi);
  }
  float lo = 5.0f;
  GETNICEINT(nullptr, &lo, &lo, &lo);
  EXPECT_EQ(lo, 5.0f);
}

}  // namespace
