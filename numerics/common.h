// Building blocks shared by the numerical routines: a non-owning reference to
// a callable, a view of a column-major matrix with 1-based indices, and the
// stop for sizes that the fixed work tables cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace numerics {

template <class Sig>
class FunctionRef;

// A callable passed down for the duration of one call (never stored).
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& f) noexcept  // NOLINT(google-explicit-constructor)
      : obj_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, Args... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(a)...); }) {}
  R operator()(Args... a) const { return call_(obj_, std::forward<Args>(a)...); }

 private:
  void* obj_;
  R (*call_)(void*, Args...);
};

// Element (i,j), both 1-based, of a matrix stored column by column with
// leading dimension ld.
template <class T>
struct ColMajor {
  T* p;
  std::ptrdiff_t ld;
  T& operator()(int i, int j) const noexcept {
    return p[static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
  }
};

// Caller misuse (a size beyond a work table, above the leading dimension,
// or negative): "<ROUTINE>: <argument> out of range!" and the process ends.
[[noreturn]] void size_stop(std::string_view routine, std::string_view argument);

// Stops unless lo <= value <= hi.
inline void check_range(std::string_view routine, std::string_view argument, long long value,
                        long long lo, long long hi) {
  if (value < lo || value > hi) size_stop(routine, argument);
}

// Stops unless the storage holds at least `need` elements.
template <class T>
void check_room(std::string_view routine, std::string_view argument, std::span<T> s, long long need) {
  if (need < 0 || static_cast<unsigned long long>(need) > s.size()) size_stop(routine, argument);
}

// Module state of every family back to load state (tests).
void reset_all() noexcept;

}  // namespace numerics
