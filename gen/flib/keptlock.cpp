#include "flib/keptlock.h"

#include <cstdio>
#include <cstdlib>

FLIB_NS_BEGIN

namespace kept_detail {

void callout_under_lock(std::string_view what) noexcept {
  std::fflush(stdout);
  std::fprintf(stderr, "callout under a kept lock: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace kept_detail

FLIB_NS_END
