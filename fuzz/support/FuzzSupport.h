// Helpers of the fuzz targets: a scratch folder for the files a reader is
// given, inputs split into several files, guard zones behind output buffers,
// open-descriptor counts and the checks that end a run with abort() (so that
// libFuzzer keeps the input that broke them).
//
// An input for a reader of several files holds their texts one after
// another, separated by a line "%%" (the bytes "\n%%\n"): part 0 is the first
// file (or a control text), part 1 the next, and so on; missing parts are
// empty.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "records.h"

namespace fuzz {

// Ends the run: the message names the violated check. The scratch folder
// goes first (libFuzzer keeps the input that broke the check on its own).
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  temp_folders::run_folder().remove();
  std::abort();
}
inline void check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) fail(what, detail);
}

// Known faults that another change mends: while true, the checks that would
// catch them are left out (each target says which). The CMake option
// BRISKO_FUZZ_STRICT turns them on; make it the default once the mends are in.
#ifndef BRISKO_FUZZ_STRICT
#define BRISKO_FUZZ_STRICT 0
#endif
inline constexpr bool kTolerateOpenFaults = !BRISKO_FUZZ_STRICT;

// The input split at the lines "%%" into `want` parts (the last one takes the
// rest, separators included).
inline std::vector<std::string_view> split_parts(const uint8_t* data, std::size_t size,
                                                 std::size_t want) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  constexpr std::string_view kSep = "\n%%\n";
  while (parts.size() + 1 < want) {
    const std::size_t p = all.find(kSep);
    if (p == std::string_view::npos) break;
    parts.push_back(all.substr(0, p));
    all.remove_prefix(p + kSep.size());
  }
  parts.push_back(all);
  parts.resize(want);
  return parts;
}

// The first line of a text, and the text after it.
inline std::string_view first_line(std::string_view& text) {
  const std::size_t p = text.find('\n');
  const std::string_view line = text.substr(0, p);
  text.remove_prefix(p == std::string_view::npos ? text.size() : p + 1);
  return line;
}

// Whole and real numbers of a control line (blank separated); missing or
// unreadable items keep the defaults given.
inline void control_numbers(std::string_view line, std::span<double> out) {
  std::string s(line);
  const char* p = s.c_str();
  for (double& x : out) {
    char* e = nullptr;
    const double v = std::strtod(p, &e);
    if (e == p) break;
    x = v;
    p = e;
  }
}

// A folder of this process for the files a reader is given (the tests'
// one temporary-folder helper: removed at exit, and by fail()).
class Scratch {
 public:
  Scratch() : folder_("brisko_fuzz"), dir_(folder_.dir()) {}
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  // Writes the bytes to the file `name` of the folder (replacing it) and
  // returns its path.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string p = path(name);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write a scratch file", p);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (k <= 0) fail("cannot write a scratch file", p);
      done += static_cast<std::size_t>(k);
    }
    ::close(fd);
    return p;
  }
  void remove(std::string_view name) const { ::unlink(path(name).c_str()); }

 private:
  TempFolder folder_;
  std::string dir_;
};

inline Scratch& scratch() {
  static Scratch s;
  return s;
}

// Runs f with the scratch folder as working folder (for names that a file
// gives relative to the working folder), and goes back afterwards.
template <class F>
void in_scratch(F&& f) {
  struct Back {
    int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ~Back() {
      if (::fchdir(here) != 0) fail("cannot leave the scratch folder");
      ::close(here);
    }
  } back;
  if (back.here < 0 || ::chdir(scratch().dir().c_str()) != 0) fail("cannot enter the scratch folder");
  f();
}

// Number of open file descriptors of the process.
inline int open_fds() {
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) fail("cannot list /proc/self/fd");
  int n = 0;
  while (::readdir(d) != nullptr) ++n;
  ::closedir(d);
  return n;
}

// Checks that a call leaves no descriptor open.
class FdWatch {
 public:
  FdWatch() : before_(open_fds()) {}
  void verify() const { check(open_fds() == before_, "a file descriptor was left open"); }

 private:
  int before_;
};

// An output buffer of n elements followed by a guard zone; the elements are
// filled with `fill`, the guard with a byte pattern that must survive the call.
template <class T>
class Guarded {
 public:
  static constexpr std::size_t kGuard = 64;  // bytes
  explicit Guarded(std::size_t n, T fill = T{}) : n_(n), bytes_(n * sizeof(T) + kGuard) {
    for (std::size_t i = 0; i < n; ++i) std::memcpy(bytes_.data() + i * sizeof(T), &fill, sizeof(T));
    std::memset(bytes_.data() + n * sizeof(T), kPattern, kGuard);
  }
  T* data() { return reinterpret_cast<T*>(bytes_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }
  std::size_t size() const { return n_; }
  std::span<T> span() { return {data(), n_}; }
  std::span<const T> span() const { return {data(), n_}; }
  T& operator[](std::size_t i) { return data()[i]; }

  bool guard_intact() const {
    for (std::size_t i = 0; i < kGuard; ++i)
      if (bytes_[n_ * sizeof(T) + i] != kPattern) return false;
    return true;
  }
  void verify(const char* what) const { check(guard_intact(), "write behind the end of", what); }
  // The bytes of the elements, for comparing before and after a call.
  std::vector<unsigned char> snapshot() const {
    return {bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n_ * sizeof(T))};
  }
  bool same_as(const std::vector<unsigned char>& snap) const {
    return n_ == 0 || std::memcmp(snap.data(), bytes_.data(), n_ * sizeof(T)) == 0;
  }

 private:
  static constexpr unsigned char kPattern = 0xA5;
  std::size_t n_;
  std::vector<unsigned char> bytes_;
};

// True when every value is finite.
template <class Range>
bool all_finite(const Range& v) {
  for (auto x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// A text buffer as the exports hand texts out (messages, site texts, file
// names): n bytes, the last a NUL and none before it, so that a NUL read
// from an input file cannot end a C caller's string early.
inline bool is_message_form(const char* buf, std::size_t n) {
  return n == 0 || (buf[n - 1] == '\0' && std::memchr(buf, '\0', n - 1) == nullptr);
}

// A text field of a record that an export hands out (FILLIST keys, values
// and folder, OUTVAR file names): nothing but blanks and NULs after its
// first NUL, so that no text hides behind a NUL (GETSCAFICOL ends its file
// name with one; a field the export left as the caller made it may be all
// NULs).
inline bool is_field_form(const char* field, std::size_t n) {
  const void* nul = std::memchr(field, '\0', n);
  if (nul == nullptr) return true;
  for (const char* p = static_cast<const char*>(nul); p != field + n; ++p)
    if (*p != '\0' && *p != ' ') return false;
  return true;
}
inline void check_field(const char* field, std::size_t n, const char* what) {
  check(is_field_form(field, n), "a handed-out text holds a NUL before its end:", what);
}

// The texts of a parameter list after an export filled it: the keys and
// values of entries 1..N and the folder.
inline void check_list_texts(const FILLIST& par) {
  const int n = std::clamp(par.N, 0, static_cast<int32_t>(FILLIST_NKEY));
  for (int i = 0; i < n; ++i) {
    check_field(par.KEY[i], FILLIST_KEYLEN, "a FILLIST key");
    check_field(par.LINE[i], FILLIST_LINELEN, "a FILLIST value");
  }
  check_field(par.DIR, sizeof par.DIR, "the FILLIST folder");
}

// The texts of an output-variable record after an export wrote it.
inline void check_record_texts(const OUTVAR& rec) {
  check_field(rec.FILE, OUTVAR_FILELEN, "an OUTVAR file name");
  check_field(rec.FMT, OUTVAR_FMTLEN, "an OUTVAR record format");
}

// An output-variable record full of marks, so that what a parser leaves
// alone shows.
inline OUTVAR marked_record() {
  OUTVAR r;
  std::memset(&r, '#', sizeof r);
  r.OK = 5;
  r.COL = r.COL2 = 777;
  r.FAC = 3.25f;
  for (float& p : r.PAR) p = -4.5f;
  return r;
}

// A message of the libraries: blank (success) or starting with "x".
inline bool is_blank_or_x(const char* buf) { return buf[0] == ' ' || buf[0] == '\0' || buf[0] == 'x'; }
// The same for the readers that may also say that they handed a text out
// cut ("W": everything else read).
inline bool is_blank_x_or_w(const char* buf) { return is_blank_or_x(buf) || buf[0] == 'W'; }

// The value of the first entry with the key (trailing blanks removed);
// nothing when the list has no such entry.
inline std::optional<std::string_view> list_value(const FILLIST& par, std::string_view key) {
  const int n = std::clamp(par.N, 0, static_cast<int32_t>(FILLIST_NKEY));
  for (int i = 0; i < n; ++i) {
    std::string_view k(par.KEY[i], FILLIST_KEYLEN);
    k = k.substr(0, k.find_last_not_of(' ') + 1);
    if (k != key) continue;
    std::string_view v(par.LINE[i], FILLIST_LINELEN);
    return v.substr(0, v.find_last_not_of(' ') + 1);
  }
  return std::nullopt;
}

}  // namespace fuzz

namespace fuzz {

// True when the text holds a number whose size is near the float limit (25
// or more digits before a point, or an exponent of 25 or more): factors,
// offsets and gap filling may then overflow to infinity. Finite values near
// the limit are refused by a change made elsewhere; until it is merged, the
// targets excuse non-finite results of such inputs (kTolerateOpenFaults).
inline bool has_huge_number(std::string_view t) {
  int run = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      if (++run >= 25) return true;
      continue;
    }
    run = 0;
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == '+' || c == '-') {
      std::size_t j = i + 1;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      int e = 0;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9' && e < 1000) e = e * 10 + (t[j++] - '0');
      if (e >= 25) return true;
    }
  }
  return false;
}

}  // namespace fuzz
