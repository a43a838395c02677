#include "flib/random.h"

#include "flib/keptlock.h"

FLIB_NS_BEGIN

namespace {

// The process-wide instance of this build of the library and its lock,
// made when the library is loaded (no call finds it half made, a fork()
// during a process's first call included).
struct Shared {
  KeptMutex lock;
  Random g;
};
Shared shared_generator;

Shared& shared() noexcept { return shared_generator; }

}  // namespace

ProcessRandom::ProcessRandom() noexcept : g_(shared().g) { shared().lock.lock(); }
ProcessRandom::~ProcessRandom() { shared().lock.unlock(); }

void random_seed(std::span<const std::int32_t, 2> seed) noexcept { (*ProcessRandom()).seed(seed); }

std::array<std::int32_t, 2> random_seed() noexcept { return (*ProcessRandom()).state(); }

float random_number() noexcept { return (*ProcessRandom()).draw(); }

FLIB_NS_END
