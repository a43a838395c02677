// The "cat" baseline of the reader benchmarks: the file read whole with
// read(2) in 1 MiB pieces and thrown away, the least any reader of the same
// bytes must spend.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

// Reads the whole file; returns the bytes read (0 when it cannot be opened).
inline std::size_t read_all(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  static std::vector<char> buf(std::size_t{1} << 20);
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return total;
}
