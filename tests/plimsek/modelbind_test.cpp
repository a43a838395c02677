// Binding of the sibling model libraries on the C++ core, with the folder
// passed in: stand-in libraries (libQVZ.so 101.., libDIRa.so 201..,
// libGORVA.so 301.., libGORVA2.so: MDX 401.., MDX2 4001..) over the names
// TEMP, "SOIL C" and NAMEOFTWELVE, in the folders complete, missing (no
// model-index function) and empty.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "plimsek/modelbind.h"

namespace {

const std::string kFixtures = MDX_FIXTURES;
const std::string kComplete = kFixtures + "/complete";
const std::string kMissing = kFixtures + "/missing";
const std::string kEmpty = kFixtures + "/empty";

// The last name the stand-in library of the folder was given, as it
// recorded it (exactly the bytes it read).
std::string last_name(const std::string& folder, const char* lib, int32_t& len) {
  void* h = dlopen((folder + "/" + lib).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return "<not loaded>";
  auto fn = reinterpret_cast<const char* (*)(int32_t*)>(dlsym(h, "MDX_LAST"));
  const char* s = fn(&len);
  dlclose(h);  // drops only the reference taken here
  return std::string(s, len > 0 ? static_cast<std::size_t>(len) : 0);
}

TEST(ModelBind, Families) {
  struct Case {
    const char* word;
    plimsek::Family family;
  };
  const Case cases[] = {
      {"QVZ", plimsek::Family::qvz},       {"QVZ+", plimsek::Family::qvz},
      {"DIRa", plimsek::Family::dira},     {"DIRaQV", plimsek::Family::dira},
      {"GORVA", plimsek::Family::gorva},   {"GORVA3", plimsek::Family::gorva},
      {"GORVA2", plimsek::Family::gorva2}, {"GORVA21", plimsek::Family::gorva2},
      {"qvz", plimsek::Family::none},      {" QVZ", plimsek::Family::none},
      {"DIRA", plimsek::Family::none},     {"GORV", plimsek::Family::none},
      {"", plimsek::Family::none},         {"xxxxxxQVZ", plimsek::Family::none},
  };
  for (const auto& c : cases) EXPECT_EQ(plimsek::model_family(c.word), c.family) << c.word;
}

TEST(ModelBind, IndicesFromTheCompleteFolder) {
  struct Case {
    std::string model;
    std::string name;
    int32_t index;
    const char* why;
  };
  const Case cases[] = {
      {"QVZ", "TEMP", 101, "QVZ"},
      {"QVZ+", "SOIL C", 102, "any word starting with QVZ"},
      {"QVZabcdefgh", "TEMP", 101, "judged on the first six characters"},
      {"DIRa", "TEMP", 201, "DIRa"},
      {"GORVA", "SOIL C", 302, "GORVA"},
      {"GORVA3", "TEMP", 301, "GORVA3 is GORVA, asked through MDX"},
      {"GORVA2", "TEMP", 4001, "GORVA2 is asked through MDX2"},
      {"GORVA21", "TEMP", 4001, "GORVA21 is GORVA2 (first six characters)"},
      {"QVZ", "NAMEOFTWELVE", 103, "a name of twelve characters"},
      {"QVZ", "NAMEOFTWELVEXYZ", 103, "a longer name is cut to twelve"},
      {"QVZ", "SOIL\tC", 102, "a TAB in the name becomes a blank"},
      {"QVZ", std::string("SOIL\0C", 6), 102, "a NUL in the name becomes a blank"},
      {"QVZ", "UNKNOWN", 0, "a name the model does not know"},
      {"QVZ/../x", "TEMP", 101, "path text in the model word is never part of a path"},
      {"GORVA/../../etc", "TEMP", 301, "nor here"},
  };
  for (const auto& c : cases) {
    std::string msg = "untouched";
    EXPECT_EQ(plimsek::find_index(kComplete, c.model, c.name, msg), c.index) << c.why;
    EXPECT_EQ(msg, "") << c.why;
  }
}

TEST(ModelBind, TheNameIsTwelveBlankPaddedBytes) {
  std::string msg;
  ASSERT_EQ(plimsek::find_index(kComplete, "QVZ", "SOIL\tC", msg), 102);
  int32_t len = 0;
  EXPECT_EQ(last_name(kComplete, "libQVZ.so", len), "SOIL C      ");
  EXPECT_EQ(len, 12);
  ASSERT_EQ(plimsek::find_index(kComplete, "GORVA2", "", msg), 0);
  EXPECT_EQ(last_name(kComplete, "libGORVA2.so", len), std::string(12, ' '));
  EXPECT_EQ(len, 12);
}

TEST(ModelBind, Failures) {
  // The complete folder first, so that a wrongly matched earlier load would
  // show in the cases after it.
  std::string msg;
  ASSERT_EQ(plimsek::find_index(kComplete, "QVZ", "TEMP", msg), 101);
  struct Case {
    const std::string* folder;
    const char* model;
    const char* msg;
  };
  const Case cases[] = {
      {&kComplete, "qvz", "xf_mdx: Unknown model!"},
      {&kComplete, " QVZ", "xf_mdx: Unknown model!"},
      {&kComplete, "", "xf_mdx: Unknown model!"},
      {&kMissing, "QVZ", "xf_mdx: Cannot find MDX in DLL!"},
      {&kMissing, "DIRa", "xf_mdx: Cannot find MDX in DLL!"},
      {&kMissing, "GORVA3", "xf_mdx: Cannot find MDX in DLL!"},
      {&kMissing, "GORVA2", "xf_mdx: Cannot find MDX2 in GORVA2-DLL!"},
      // The loader's reason follows: no such file beside, nor in the search
      // path (the system's text of ENOENT).
      {&kEmpty, "QVZ", "xf_MDX: Cannot load QVZ.DLL! No such file or directory"},
      {&kEmpty, "QVZ+", "xf_MDX: Cannot load QVZ+.DLL! No such file or directory"},
      {&kEmpty, "GORVA21", "xf_MDX: Cannot load GORVA2.DLL! No such file or directory"},
      {&kEmpty, "DIRa", "xf_MDX: Cannot load DIRa.DLL! No such file or directory"},
  };
  for (const auto& c : cases) {
    msg.clear();
    EXPECT_EQ(plimsek::find_index(*c.folder, c.model, "TEMP", msg), 0) << c.model;
    EXPECT_EQ(msg, c.msg) << *c.folder << " " << c.model;
  }
  // Still bound after the failures.
  EXPECT_EQ(plimsek::find_index(kComplete, "QVZ", "SOIL C", msg), 102);
  EXPECT_EQ(msg, "");
}

TEST(ModelBind, NoFolderUsesTheSearchPathOnly) {
  // The stand-ins lie in no folder of the search path.
  std::string msg;
  EXPECT_EQ(plimsek::find_index("", "DIRa", "TEMP", msg), 0);
  EXPECT_EQ(msg, "xf_MDX: Cannot load DIRa.DLL! No such file or directory");
}

// Why the loader refused a library, after the library's name, in the 63
// bytes of the caller's message buffer: the library's name always whole,
// the loader's reason cut at the end where it does not fit. The folder's
// path, which the loader puts in front of its words, is not repeated.
TEST(ModelBind, TheLoadersReasonFollowsTheLibrarysName) {
  const TempFolder tmp("modelbind_reasons");
  // A file beside of that name that is no library, in a folder whose path
  // alone would fill the buffer many times.
  std::string deep = tmp.dir();
  while (deep.size() < 3000) deep += "/" + std::string(200, 'd');
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/libGORVA2.so") << std::string(200, 'x') << "\n";
  std::ofstream(deep + "/libQVZ.so") << "short\n";
  // The library the needing stand-in needs, as the loader names it.
  const std::string gone = std::string("lib") + MDX_GONE + ".so";
  struct Case {
    std::string folder, model, msg;
    const char* why;
  };
  const Case cases[] = {
      {deep, "GORVA2", "xf_MDX: Cannot load GORVA2.DLL! invalid ELF header", "text, no library"},
      {deep, "QVZ", "xf_MDX: Cannot load QVZ.DLL! file too short", "a file shorter than an ELF header"},
      {kFixtures + "/needs", "QVZ",
       ("xf_MDX: Cannot load QVZ.DLL! " + gone + ": No such file or directory").substr(0, 63),
       "a library it needs is missing: that one's name, cut at the buffer's end"},
  };
  for (const Case& c : cases) {
    std::string msg;
    EXPECT_EQ(plimsek::find_index(c.folder, c.model, "TEMP", msg), 0) << c.why;
    EXPECT_EQ(msg, c.msg) << c.why;
    EXPECT_LE(msg.size(), 63u) << c.why;
  }
}

// The loader runs short of memory: a process whose address space ends
// 128 MiB beyond what it uses cannot map a library of 1 GiB. F_MDX tells the
// loader's reason after the library's name ("out of memory" where the loader
// keeps the system's error; the C library here says only that it could not
// map the library), not just that the library cannot be loaded; once memory
// is there again the same library loads.
TEST(ModelBind, TheLoaderRunningShortOfMemoryIsToldWithItsReason) {
  const std::string large = kFixtures + "/large";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit lim{used + (rlim_t{128} << 20), used + (rlim_t{128} << 20)};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(2);
    std::string msg;
    const int32_t index = plimsek::find_index(large, "QVZ", "TEMP", msg);
    const std::string mapping = "xf_MDX: Cannot load QVZ.DLL! failed to map segment from shared object";
    const bool told = msg == "xf_MDX: Cannot load QVZ.DLL! out of memory" || msg == mapping.substr(0, 63);
    if (index != 0 || !told) std::fprintf(stderr, "index %d, message \"%s\"\n", index, msg.c_str());
    _exit(index == 0 && told ? 0 : 3);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 2 ? "no limit could be set"
                                                                 : "the message did not tell why (above)");
  std::string msg;
  EXPECT_EQ(plimsek::find_index(large, "QVZ", "TEMP", msg), 101);
  EXPECT_EQ(msg, "");
}

// Run by SearchPathWhenNoFileBeside in a child process whose loader search
// path holds the complete folder; skipped when run on its own.
TEST(ModelBind, SearchPathChild) {
  if (std::getenv("MDX_SEARCH_CHILD") == nullptr) GTEST_SKIP() << "runs in a child process only";
  std::string msg;
  // Nothing beside: the search path finds the library.
  EXPECT_EQ(plimsek::find_index(kEmpty, "QVZ", "TEMP", msg), 101);
  EXPECT_EQ(msg, "");
  // A file beside wins, even one without the entry.
  EXPECT_EQ(plimsek::find_index(kMissing, "DIRa", "TEMP", msg), 0);
  EXPECT_EQ(msg, "xf_mdx: Cannot find MDX in DLL!");
}

TEST(ModelBind, SearchPathWhenNoFileBeside) {
  const std::string self = "/proc/self/exe";
  std::vector<std::string> args = {self, "--gtest_filter=ModelBind.SearchPathChild"};
  std::vector<std::string> env = {"MDX_SEARCH_CHILD=1", "LD_LIBRARY_PATH=" + kComplete};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("LD_LIBRARY_PATH=", 0) != 0 && v.rfind("GTEST_", 0) != 0) env.push_back(v);
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed";
}

}  // namespace
