// Guard zones for the tests of the exported routines: a caller's array or
// byte buffer with room for n elements, and behind it (and, when asked, in
// front of it) guard elements holding a value that no routine may write.
// A routine that writes past its extent changes a guard element, which
// guard_intact() reports even where no sanitizer watches the caller's memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace guard_zone {

// Guard elements behind the n elements unless a test asks for another count.
inline constexpr std::size_t kGuardLen = 16;

template <class T>
struct Guarded {
  // n elements preset to fill, `after` guard elements behind them and
  // `before` guard elements in front of them.
  Guarded(std::size_t count, T fill, T guard, std::size_t after = kGuardLen, std::size_t before = 0)
      : v(before + count + after, guard), n(count), guard_value(guard), lead(before) {
    std::fill_n(v.begin() + static_cast<std::ptrdiff_t>(lead), n, fill);
  }
  // The given elements, then the guard zone.
  Guarded(std::initializer_list<T> init, T guard) : Guarded(init.size(), T{}, guard) {
    std::copy(init.begin(), init.end(), v.begin());
  }

  T* data() { return v.data() + lead; }
  const T* data() const { return v.data() + lead; }
  std::size_t size() const { return n; }
  T& operator[](std::size_t i) { return v[lead + i]; }
  const T& operator[](std::size_t i) const { return v[lead + i]; }
  T* begin() { return data(); }
  T* end() { return data() + n; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + n; }
  std::span<T> body() { return {data(), n}; }
  std::vector<T> values() const { return {data(), data() + n}; }

  // Every guard element (in front and behind) still holds the guard value.
  bool guard_intact() const {
    for (std::size_t i = 0; i < v.size(); ++i)
      if ((i < lead || i >= lead + n) && !(v[i] == guard_value)) return false;
    return true;
  }

  // Byte buffers: the text as handed out (n-1 characters before the NUL)
  // and whether the last byte is the NUL.
  std::string text() const { return std::string(data(), n - 1); }
  bool nul_ended() const { return (*this)[n - 1] == T{}; }

  std::vector<T> v;   // the whole storage: guards in front, the n elements, guards behind
  std::size_t n;      // usable elements
  T guard_value;
  std::size_t lead;   // guard elements in front
};

}  // namespace guard_zone
