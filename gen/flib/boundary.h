// Absent arguments at the exported boundary. A caller in C or Fortran may
// pass NULL for any address; every export of the three libraries names the
// pointer arguments it reads or writes here, in the order of its
// declaration, and checks them before it touches any of them:
//   - an export with a message buffer asks report_missing, which writes
//     "<prefix>argument <name> is missing!" (the prefix in the routine's own
//     style, such as "xGetMet: ") and nothing at all when the buffer itself
//     is absent;
//   - an export with a status or a result asks missing() and sets its
//     failure status or returns its error value (NaN for a real);
//   - an export with neither asks missing() and returns without writing.
// Arguments documented as optional (NULL allowed) are not listed.
//
// The first line of every export that reads or writes a file, waits for
// the console, loads a library or calls out is `const flib::ExportCall
// call;`. The others compute and return: no cancellation can act inside them
// (they reach no cancellation point), so they go without its cost.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "flib/fixtext.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// The call of an export, from its first line to its return. A thread
// cancelled (pthread_cancel) while it is inside is not ended there: the
// routine's file reads and writes would otherwise end it in the middle of
// code that may not be left that way (files and locks held, the process
// ended by the runtime). The cancellation waits until the call is over and
// the thread ends as it returns, with nothing held; another call of the
// routine works as before. A thread that had cancellation disabled keeps it
// so. Code the routine calls out to (a caller's model-index function, a
// model library) runs with cancellation disabled too.
class ExportCall {
 public:
  ExportCall() noexcept { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &was_); }
  // Acts on a cancellation that came during the call (unwinding from here
  // runs no destructor of the routine's: it is the last one).
  ~ExportCall() noexcept(false) {
    pthread_setcancelstate(was_, nullptr);
    if (was_ == PTHREAD_CANCEL_ENABLE && std::uncaught_exceptions() == 0) pthread_testcancel();
  }
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;

 private:
  int was_ = PTHREAD_CANCEL_ENABLE;
};

// One pointer argument of an export: its name in the public header and
// whether the caller gave it (data and function addresses alike). An
// argument that is read only in some calls is given as a flag: true when the
// caller gave it or this call does not read it.
struct Arg {
  template <class T>
  constexpr Arg(std::string_view arg_name, T* address) noexcept : name(arg_name), given(address != nullptr) {}
  constexpr Arg(std::string_view arg_name, bool present) noexcept : name(arg_name), given(present) {}
  std::string_view name;
  bool given;
};
using Args = std::initializer_list<Arg>;

// The first absent argument, or nullptr when all are given.
inline const Arg* first_missing(Args args) noexcept {
  for (const Arg& a : args)
    if (!a.given) return &a;
  return nullptr;
}
inline bool missing(Args args) noexcept { return first_missing(args) != nullptr; }

// For an export whose failure channel is a message buffer of len bytes:
// true when msg or one of args is absent. The message then names the first
// absent argument; an absent msg is left alone.
inline bool report_missing(char* msg, std::size_t len, std::string_view prefix, Args args) noexcept {
  if (msg == nullptr) return true;
  const Arg* a = first_missing(args);
  if (a == nullptr) return false;
  // Put together without allocating: the text is short and the buffer cut
  // is set_message's.
  std::array<char, 256> text{};
  std::size_t n = 0;
  for (std::string_view part : {prefix, std::string_view("argument "), a->name, std::string_view(" is missing!")}) {
    const std::size_t k = std::min(part.size(), text.size() - n);
    std::copy_n(part.begin(), k, text.begin() + static_cast<std::ptrdiff_t>(n));
    n += k;
  }
  set_message(msg, len, std::string_view(text.data(), n));
  return true;
}

// The error value of an export whose only failure channel is a real result.
inline constexpr float kMissingResult = std::numeric_limits<float>::quiet_NaN();

FLIB_NS_END
