// Helpers of the numerical tests: arrays with a guard zone behind the part a
// routine may write (tests/support/GuardZone.h), pause text from the
// test-only library, column-major matrices.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GuardZone.h"
#include "numtest.h"

namespace numtest {

inline constexpr std::size_t kGuard = guard_zone::kGuardLen;
inline constexpr float kGuardValue = -12345.5f;

// n usable elements followed by kGuard sentinel elements of kGuardValue.
template <class T>
struct Guarded : guard_zone::Guarded<T> {
  explicit Guarded(std::size_t count, T fill = T{})
      : guard_zone::Guarded<T>(count, fill, static_cast<T>(kGuardValue), kGuard) {}
  Guarded(std::initializer_list<T> init) : guard_zone::Guarded<T>(init, static_cast<T>(kGuardValue)) {}
};

inline int32_t pauses(std::string* last = nullptr) {
  char buf[129];
  const int32_t nbuf = sizeof buf;
  const int32_t count = NUM_PAUSES(buf, &nbuf);
  if (last != nullptr) {
    std::string t(buf);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    *last = t;
  }
  return count;
}

// Column-major from rows written as in mathematics.
inline std::vector<float> col_major(const std::vector<std::vector<double>>& rows, int ld = 0) {
  const int m = static_cast<int>(rows.size());
  const int n = static_cast<int>(rows.front().size());
  if (ld < m) ld = m;
  std::vector<float> a(static_cast<std::size_t>(ld) * static_cast<std::size_t>(n), 0.0f);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(i + j * ld)] = static_cast<float>(rows[i][j]);
  }
  return a;
}

inline double rel_err(double got, double want) {
  return std::fabs(got - want) / std::max(1.0, std::fabs(want));
}

}  // namespace numtest
