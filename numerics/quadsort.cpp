#include "numerics/quadsort.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "flib/console.h"

namespace numerics {

namespace {

// Pending ranges of sort (first and last index each). The smaller part of
// every partition is treated first, so 32 ranges cover any 32-bit length.
constexpr int kStack = 64;
std::array<std::ptrdiff_t, kStack + 1> g_stack{};

}  // namespace

namespace quadsort_detail {
void reset() noexcept { g_stack.fill(0); }
}  // namespace quadsort_detail

void trapez(Integrand f, float a, float b, float& s, int n) {
  check_range("TRAPEZ", "n", n, 1, 32);
  if (n == 1) {
    s = 0.5f * (b - a) * (f(a) + f(b));
    return;
  }
  const long points = 1L << (n - 2);
  const float tnm = static_cast<float>(points);
  const float del = (b - a) / tnm;
  float x = a + 0.5f * del;
  float sum = 0.0f;
  for (long j = 0; j < points; ++j) {
    sum += f(x);
    x += del;
  }
  s = 0.5f * (s + (b - a) * sum / tnm);
}

float qsimp(Integrand f, float a, float b) {
  float ost = -1.0e30f;
  float os = -1.0e30f;
  float st = 0.0f;
  float s = 0.0f;
  for (int j = 1; j <= 20; ++j) {
    trapez(f, a, b, st, j);
    s = (4.0f * st - ost) / 3.0f;
    if (std::fabs(s - os) < 1.0e-6f * std::fabs(os)) return s;
    os = s;
    ost = st;
  }
  flib::console_pause("too many steps in qsimp");
  return s;
}

void sort(std::span<float> v) {
  if (v.size() < 2) return;
  float* arr = v.data() - 1;  // arr[1..n]
  const auto n = static_cast<std::ptrdiff_t>(v.size());
  auto& stack = g_stack;
  int top = 0;
  std::ptrdiff_t l = 1;
  std::ptrdiff_t ir = n;
  for (;;) {
    if (ir - l < 7) {
      // Straight insertion; the entries below l are not greater than any of
      // the range, so the scan stops there at the latest (at 1 for NaN).
      for (std::ptrdiff_t j = l + 1; j <= ir; ++j) {
        const float a = arr[j];
        std::ptrdiff_t i = j - 1;
        while (i >= 1 && arr[i] > a) {
          arr[i + 1] = arr[i];
          --i;
        }
        arr[i + 1] = a;
      }
      if (top == 0) return;
      ir = stack[static_cast<std::size_t>(top--)];
      l = stack[static_cast<std::size_t>(top--)];
      continue;
    }
    // Median of three as partitioning value, with sentinels at both ends.
    const std::ptrdiff_t k = (l + ir) / 2;
    std::swap(arr[k], arr[l + 1]);
    if (arr[l + 1] > arr[ir]) std::swap(arr[l + 1], arr[ir]);
    if (arr[l] > arr[ir]) std::swap(arr[l], arr[ir]);
    if (arr[l + 1] > arr[l]) std::swap(arr[l + 1], arr[l]);
    std::ptrdiff_t i = l + 1;
    std::ptrdiff_t j = ir;
    const float a = arr[l];
    for (;;) {
      // The bounds only matter when NaN entries spoil the sentinels.
      do ++i;
      while (i < ir && arr[i] < a);
      do --j;
      while (j > l && arr[j] > a);
      if (j < i) break;
      std::swap(arr[i], arr[j]);
    }
    arr[l] = arr[j];
    arr[j] = a;
    if (top + 2 > kStack) {  // cannot happen for 32-bit lengths
      flib::console_pause("NSTACK too small in sort");
      return;
    }
    if (ir - i + 1 >= j - l) {
      stack[static_cast<std::size_t>(++top)] = i;
      stack[static_cast<std::size_t>(++top)] = ir;
      ir = j - 1;
    } else {
      stack[static_cast<std::size_t>(++top)] = l;
      stack[static_cast<std::size_t>(++top)] = j - 1;
      l = i;
    }
  }
}

}  // namespace numerics
