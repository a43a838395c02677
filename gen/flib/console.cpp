#include "flib/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "flib/keptlock.h"

FLIB_NS_BEGIN

namespace {

// The pauses since the last reset, kept for tests, and their lock (held only
// while the log is written or read, never while the console is waited for).
struct PauseLog {
  KeptMutex lock;
  long count = 0;
  std::string last;
};

// Made when the library is loaded: no call finds it half made (a fork()
// during a process's first call included).
PauseLog pause_log;

PauseLog& log() noexcept { return pause_log; }

}  // namespace

void console_pause(std::string_view text) {
  {
    PauseLog& l = log();
    const std::lock_guard<KeptMutex> hold(l.lock);
    ++l.count;
    try {
      l.last.assign(text);
    } catch (...) {
      l.last.clear();
    }
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (isatty(STDIN_FILENO)) {
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
  }
}

void fatal_stop(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(1);
}

long pause_count() noexcept {
  const std::lock_guard<KeptMutex> hold(log().lock);
  return log().count;
}
std::string last_pause() {
  const std::lock_guard<KeptMutex> hold(log().lock);
  return log().last;
}
void reset_pauses() noexcept {
  const std::lock_guard<KeptMutex> hold(log().lock);
  log().count = 0;
  log().last.clear();
}

FLIB_NS_END
