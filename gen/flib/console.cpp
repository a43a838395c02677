#include "flib/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

FLIB_NS_BEGIN

namespace {

struct PauseLog {
  long count = 0;
  std::string last;
};

PauseLog& log() noexcept {
  static PauseLog l;
  return l;
}

}  // namespace

void console_pause(std::string_view text) {
  PauseLog& l = log();
  ++l.count;
  try {
    l.last.assign(text);
  } catch (...) {
    l.last.clear();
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

long pause_count() noexcept { return log().count; }
const std::string& last_pause() noexcept { return log().last; }
void reset_pauses() noexcept {
  log().count = 0;
  log().last.clear();
}

FLIB_NS_END
