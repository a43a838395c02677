// Calls that lead from one library into another, from several threads at
// once and back on one thread: dravlin's READMET reads its project file
// while gorvunex's READINP calls the model's index function, which
// may call dravlin, plimsek or gorvunex again; plimsek's F_MDX loads and asks
// a sibling model library, which may call gorvunex (here a stand-in whose
// MDX runs a hook of this test first), and the dynamic loader, which holds
// its own lock while a library's constructor runs, is asked by F_MDX's first
// call for plimsek's folder. No two threads may end up waiting on each other
// and no thread on itself: a run that has not ended by the deadline fails
// the test. Every result must equal what the same call gives on one thread
// without callbacks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OnThreads.h"
#include "TempFolder.h"
#include "calls.h"

namespace {

using namespace thread_calls;
namespace fs = std::filesystem;

constexpr int kIterations = 150;
constexpr auto kDeadline = std::chrono::seconds(120);

// plimsek as a soil-model library finds it: a copy beside the stand-in
// model library libQVZ.so, loaded by its absolute path.
struct Sibling {
  decltype(&F_MDX) f_mdx = nullptr;
  decltype(&GETNICEINT) getniceint = nullptr;
  decltype(&INVEC0) invec0 = nullptr;
  void (*set_hook)(void (*)()) = nullptr;
};
Sibling sibling;

// The inputs of the thread that runs a callback (set before it calls).
thread_local const Inputs* current = nullptr;
// How deep the thread is in callbacks that start further readings.
thread_local int depth = 0;

// Model-index functions that call back into the libraries before they
// answer as model_index does.
int32_t index_via_plimsek(const char* name, int32_t len) {
  const float lo = -1.0f, hi = 7.0f;
  float xlo = 0, xhi = 0;
  sibling.getniceint(&lo, &hi, &xlo, &xhi);
  const int32_t ib = 1990, ie = 1992;
  float vec[3];
  char msg[64];
  sibling.invec0(&ib, &ie, (current->yearly + ";\\1").c_str(), vec, msg);
  return model_index(name, len);
}

int32_t index_via_sibling(const char* name, int32_t len) {
  char msg[64];
  if (sibling.f_mdx("QVZ", "TEMP", msg) != 5) return -100;
  return model_index(name, len);
}

int32_t index_via_dravlin(const char* name, int32_t len) {
  const int32_t d = 100;
  (void)SOLCONST(&d);
  (void)readmet(*current);
  return model_index(name, len);
}

// Reads the soil inputs again (once; deeper it asks FIL2LIST and GETOBS).
int32_t index_via_gorvunex(const char* name, int32_t len) {
  if (depth == 0) {
    ++depth;
    (void)soil_inputs(*current, index_via_gorvunex);
    --depth;
  } else {
    (void)list_and_observations(*current);
  }
  return model_index(name, len);
}

// The stand-in model library's hook, run inside F_MDX: gorvunex, and once a
// whole soil-input reading whose model-index function calls plimsek.
void sibling_hook() {
  const float t = 10.0f;
  (void)FKOH(&t);
  if (current != nullptr && depth == 0) {
    ++depth;
    (void)soil_inputs(*current, index_via_plimsek);
    --depth;
  }
}

// A model library being loaded whose constructor calls plimsek, while
// another thread makes plimsek's first F_MDX call: the loader holds its lock
// while the constructor runs, and the first F_MDX call asks the loader for
// plimsek's own folder. The constructor (through brisko_constructor_hook)
// waits until the other thread is in F_MDX, gives it time to run into the
// loader, then calls plimsek's FREADOBS.
struct LoadingLibrary {
  decltype(&FREADOBS) freadobs = nullptr;
  std::atomic<int> stage{0};  // 1: in the constructor; 2: the other thread calls F_MDX
  int32_t n = -1;
  std::string msg;
};
LoadingLibrary* loading = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void brisko_constructor_hook() {
  if (loading == nullptr) return;
  loading->stage.store(1);
  while (loading->stage.load() < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<int32_t> iyr(1000);
  std::vector<float> yy(1000), sig(1000);
  int32_t kind = 0, wide = 0, dashed = 0;
  char msg[BRISKO_TEXTLEN];
  loading->freadobs("1990 4.5 0.25", &loading->n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg);
  loading->msg.assign(msg, BRISKO_TEXTLEN - 1);
}

namespace {

class LockOrder : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("brisko_lockorder");
    fs::copy_file(PLIMSEK_SO, fs::path(folder_->dir()) / "libplimsek.so");
    fs::copy_file(MDX_HOOK_SO, fs::path(folder_->dir()) / "libQVZ.so");
    void* p = dlopen((folder_->dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* q = dlopen((folder_->dir() + "/libQVZ.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(p, nullptr) << dlerror();
    ASSERT_NE(q, nullptr) << dlerror();
    sibling.f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(p, "F_MDX"));
    sibling.getniceint = reinterpret_cast<decltype(&GETNICEINT)>(dlsym(p, "GETNICEINT"));
    sibling.invec0 = reinterpret_cast<decltype(&INVEC0)>(dlsym(p, "INVEC0"));
    sibling.set_hook = reinterpret_cast<void (*)(void (*)())>(dlsym(q, "MDX_HOOK"));
    ASSERT_TRUE(sibling.f_mdx && sibling.getniceint && sibling.invec0 && sibling.set_hook);
    sibling.set_hook(sibling_hook);
    for (int t = 0; t < 4; ++t) inputs_.emplace_back(*folder_, t);
  }
  static void TearDownTestSuite() {
    inputs_.clear();
    delete folder_;
  }

  // F_MDX of the copy for the thread's inputs: 5 and a blank message.
  static bool f_mdx_answers(const Inputs& in) {
    current = &in;
    char msg[64];
    const int32_t j = sibling.f_mdx("QVZ", "TEMP", msg);
    current = nullptr;
    return j == 5 && std::string(msg, 63) == std::string(63, ' ');
  }

  static TempFolder* folder_;
  static std::vector<Inputs> inputs_;
};
TempFolder* LockOrder::folder_ = nullptr;
std::vector<Inputs> LockOrder::inputs_;

// On one thread: each callback comes back into the library that called it
// (READINP within READINP's model-index function, F_MDX within the sibling's
// MDX) and into the other libraries.
TEST_F(LockOrder, CallbacksComeBackOnTheirThread) {
  const Inputs& in = inputs_[0];
  const std::string plain = soil_inputs(in).bytes();
  std::vector<std::string> got;
  bool answered = false;
  on_threads::run({[&] {
    current = &in;
    for (MDXFN mdx : {index_via_gorvunex, index_via_plimsek, index_via_sibling, index_via_dravlin})
      got.push_back(soil_inputs(in, mdx).bytes());
    current = nullptr;
    answered = f_mdx_answers(in);
  }}, kDeadline);
  for (const std::string& g : got) EXPECT_EQ(g, plain);
  EXPECT_TRUE(answered);
}

// Pairs of threads whose calls lead through the libraries in opposite
// directions, four pairs at once.
TEST_F(LockOrder, OppositeCallsOnTwoThreadsDoNotWaitOnEachOther) {
  std::vector<std::string> plain;
  std::vector<std::string> readmet_plain;
  for (const Inputs& in : inputs_) {
    plain.push_back(soil_inputs(in).bytes());
    readmet_plain.push_back(readmet(in).bytes());
  }
  std::vector<int> failures(8, 0);
  // Each body reads with the inputs of thread t.
  const auto reading = [&](int slot, int t, MDXFN mdx) {
    return [&, slot, t, mdx] {
      current = &inputs_[static_cast<std::size_t>(t)];
      for (int i = 0; i < kIterations; ++i)
        if (soil_inputs(*current, mdx).bytes() != plain[static_cast<std::size_t>(t)]) ++failures[slot];
      current = nullptr;
    };
  };
  on_threads::run({
      // plimsek -> sibling -> gorvunex -> caller -> plimsek, against
      // gorvunex -> caller -> plimsek -> sibling -> gorvunex.
      [&] {
        for (int i = 0; i < kIterations; ++i)
          if (!f_mdx_answers(inputs_[0])) ++failures[0];
      },
      reading(1, 1, index_via_sibling),
      // dravlin, against gorvunex -> caller -> dravlin.
      [&] {
        for (int i = 0; i < kIterations; ++i)
          if (readmet(inputs_[2]).bytes() != readmet_plain[2]) ++failures[2];
      },
      reading(3, 2, index_via_dravlin),
      // gorvunex -> caller -> plimsek, against plimsek's own calls.
      reading(4, 3, index_via_plimsek),
      [&] {
        for (int i = 0; i < kIterations; ++i)
          if (!f_mdx_answers(inputs_[3])) ++failures[5];
      },
      // gorvunex -> caller -> gorvunex, twice.
      reading(6, 0, index_via_gorvunex),
      reading(7, 1, index_via_gorvunex),
  }, kDeadline);
  for (std::size_t k = 0; k < failures.size(); ++k) EXPECT_EQ(failures[k], 0) << "thread " << k;
}

// Neither thread waits on the other: F_MDX does not hold plimsek's lock
// while the loader looks up its folder, so the constructor's FREADOBS runs
// and the load ends, and then F_MDX loads the model library and answers.
TEST_F(LockOrder, FirstF_MDXWhileALibraryWhoseConstructorCallsPlimsekLoads) {
  // A copy of plimsek whose F_MDX has not run yet, with a model library
  // beside it; the library with the constructor in another folder.
  TempFolder fresh("brisko_firstmdx");
  fs::copy_file(PLIMSEK_SO, fs::path(fresh.dir()) / "libplimsek.so");
  fs::copy_file(MDX_HOOK_SO, fs::path(fresh.dir()) / "libQVZ.so");
  fs::copy_file(CTOR_HOOK_SO, fs::path(fresh.dir()) / "libconstructor.so");
  void* p = dlopen((fresh.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(p, nullptr) << dlerror();
  const auto f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(p, "F_MDX"));
  LoadingLibrary state;
  state.freadobs = reinterpret_cast<decltype(&FREADOBS)>(dlsym(p, "FREADOBS"));
  ASSERT_TRUE(f_mdx && state.freadobs);
  loading = &state;

  void* loaded = nullptr;
  int32_t index = 0;
  char msg[BRISKO_MSGLEN_SHORT];
  on_threads::run({[&] { loaded = dlopen((fresh.dir() + "/libconstructor.so").c_str(), RTLD_NOW | RTLD_LOCAL); },
                   [&] {
                     while (state.stage.load() < 1) std::this_thread::yield();
                     state.stage.store(2);
                     index = f_mdx("QVZ", "TEMP", msg);
                   }},
                  std::chrono::seconds(30));
  loading = nullptr;
  EXPECT_NE(loaded, nullptr);
  EXPECT_EQ(state.n, 1);
  EXPECT_EQ(state.msg, std::string(BRISKO_TEXTLEN - 1, ' '));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(std::string(msg), std::string(BRISKO_MSGLEN_SHORT - 1, ' '));
}

// First F_MDX calls of a copy of plimsek on eight threads at once, two for
// each model family, with the four libraries beside it: each thread finds
// its family's library loaded or loads it, and the table of loaded
// libraries takes them one at a time (the GORVA2 stand-in has no MDX2).
TEST_F(LockOrder, FirstF_MDXCallsOnEightThreadsLoadTheFourLibraries) {
  TempFolder fresh("brisko_mdxtable");
  fs::copy_file(PLIMSEK_SO, fs::path(fresh.dir()) / "libplimsek.so");
  for (const char* lib : {"libQVZ.so", "libDIRa.so", "libGORVA.so", "libGORVA2.so"})
    fs::copy_file(MDX_HOOK_SO, fs::path(fresh.dir()) / lib);
  void* p = dlopen((fresh.dir() + "/libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(p, nullptr) << dlerror();
  const auto f_mdx = reinterpret_cast<decltype(&F_MDX)>(dlsym(p, "F_MDX"));
  ASSERT_NE(f_mdx, nullptr);
  const char* models[4] = {"QVZ", "DIRa", "GORVA", "GORVA2"};
  std::vector<int32_t> index(8, -1);
  std::vector<std::string> msg(8);
  on_threads::run(8, [&](int t) {
    char m[BRISKO_MSGLEN_SHORT];
    index[static_cast<std::size_t>(t)] = f_mdx(models[t % 4], "TEMP", m);
    msg[static_cast<std::size_t>(t)] = record_fields::padded(m, BRISKO_MSGLEN_SHORT - 1);
  }, kDeadline);
  for (int t = 0; t < 8; ++t) {
    const bool gorva2 = t % 4 == 3;
    EXPECT_EQ(index[static_cast<std::size_t>(t)], gorva2 ? 0 : 5) << models[t % 4];
    EXPECT_EQ(msg[static_cast<std::size_t>(t)],
              record_fields::padded(gorva2 ? "xf_mdx: Cannot find MDX2 in GORVA2-DLL!" : "", BRISKO_MSGLEN_SHORT - 1))
        << models[t % 4];
  }
}

}  // namespace
