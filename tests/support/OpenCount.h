// How often files are opened while a piece of code runs, as the kernel
// reports it (inotify's IN_OPEN, one event for every open of a watched file,
// whoever opens it: a library's own code or the C library for it). A look
// at a file's status (stat) opens nothing. The kernel merges an event into
// the one before it when the two are alike and the first has not been read
// yet: reads and closes are watched too, so that they keep two opens apart.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace open_count {

// The opens of each of the files while `run` runs.
inline std::map<std::string, int> opens(const std::vector<std::string>& files, const std::function<void()>& run) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) throw std::runtime_error("inotify is not available");
  std::map<int, std::string> watched;
  std::map<std::string, int> count;
  for (const std::string& f : files) {
    const int wd = inotify_add_watch(fd, f.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE);
    if (wd < 0) {
      ::close(fd);
      throw std::runtime_error("cannot watch " + f);
    }
    watched[wd] = f;
    count[f] = 0;
  }
  run();
  alignas(inotify_event) std::array<char, 65536> buf{};
  for (;;) {
    const ssize_t got = ::read(fd, buf.data(), buf.size());
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      inotify_event ev;
      std::memcpy(&ev, buf.data() + at, sizeof ev);
      if ((ev.mask & IN_OPEN) != 0 && watched.count(ev.wd) != 0) ++count[watched[ev.wd]];
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev.len);
    }
  }
  ::close(fd);
  return count;
}

}  // namespace open_count
