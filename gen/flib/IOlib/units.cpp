#include "flib/IOlib/units.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "flib/fixtext.h"

FLIB_NS_BEGIN

namespace {

constexpr int32_t kFirstFree = 101;
constexpr int32_t kLastUnit = 999;

// One connected unit. A regular file opened for reading is mapped read-only,
// anything else (a pipe, a device) is read whole into memory; either way
// lines are handed out as views into the contents, stepping back is a search
// for the line end before the current position, and nothing is allocated or
// copied per line. Opening costs no copy of the file.
struct UnitFile {
  std::string name;
  bool reading = false;
  const char* base = nullptr;  // contents of a file opened for reading
  std::size_t size = 0;
  void* map = nullptr;  // the mapping behind base, if any
  std::string copy;     // the contents behind base when not mapped
  dev_t dev = 0;        // identity of a mapped file
  ino_t ino = 0;
  std::size_t pos = 0;  // start of the next line
  std::FILE* out = nullptr;
  bool failed = false;  // a write went wrong

  UnitFile() = default;
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  ~UnitFile() {
    if (out) std::fclose(out);
    if (map) munmap(map, size);
  }
};

struct UnitTable {
  std::array<std::unique_ptr<UnitFile>, kLastUnit + 1> units;
};

UnitTable& table() noexcept {
  static UnitTable t;
  return t;
}

UnitFile* find(int32_t unit) noexcept {
  if (unit < 1 || unit > kLastUnit) return nullptr;
  return table().units[static_cast<std::size_t>(unit)].get();
}

UnitFile* reader(int32_t unit) noexcept {
  UnitFile* f = find(unit);
  return f && f->reading ? f : nullptr;
}

// Reads what is left of fd into data (size = a guess of its length); false on
// a read error.
bool read_all(int fd, std::string& data, std::size_t size) {
  std::size_t used = 0;
  data.resize(size + 1 > 65536 ? size + 1 : 65536);
  for (;;) {
    if (used == data.size()) data.resize(2 * used);
    const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  data.resize(used);
  return true;
}

// Contents of the file open on fd: a read-only mapping of a regular file, a
// plain read of anything else (or when the mapping is refused).
bool load(int fd, UnitFile& f) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto len = static_cast<std::size_t>(st.st_size);
    void* m = mmap(nullptr, len, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      //madvise(m, len, MADV_SEQUENTIAL);
      f.map = m;
      f.base = static_cast<const char*>(m);
      f.size = len;
      f.dev = st.st_dev;
      f.ino = st.st_ino;
      return true;
    }
  }
  if (!read_all(fd, f.copy, S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0)) return false;
  f.base = f.copy.data();
  f.size = f.copy.size();
  return true;
}

// A file about to be replaced may still be mapped for reading on other units:
// each such unit keeps the contents it had, in private memory put in place of
// the mapping at the same address (lines already handed out stay valid), since
// a mapping of the file would follow it being cut short.
void detach_readers(const std::string& native) {
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return;
  for (auto& slot : table().units) {
    UnitFile* f = slot.get();
    if (f == nullptr || f->map == nullptr || f->dev != st.st_dev || f->ino != st.st_ino) continue;
    std::string keep(f->base, f->size);
    void* m = mmap(f->map, f->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (m == f->map) {
      std::memcpy(m, keep.data(), keep.size());
      mprotect(m, f->size, PROT_READ);
    } else {
      munmap(f->map, f->size);
      f->map = nullptr;
      f->copy = std::move(keep);
      f->base = f->copy.data();
    }
    f->dev = 0;
    f->ino = 0;
  }
}

bool is_folder(const std::string& native) {
  struct stat st {};
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool connect(int32_t unit, std::unique_ptr<UnitFile> f) {
  if (unit < 1 || unit > kLastUnit || find(unit) != nullptr) return false;
  table().units[static_cast<std::size_t>(unit)] = std::move(f);
  return true;
}

}  // namespace

int32_t GETUNIT() noexcept {
  for (int32_t u = kFirstFree; u <= kLastUnit; ++u)
    if (find(u) == nullptr) return u;
  return -1;
}

std::string native_name(std::string_view name) {
  std::string s(trim_right(field_text(std::span<const char>(name.data(), name.size()))));
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool file_exists(std::string_view name) {
  const std::string native = native_name(name);
  if (native.empty()) return false;
  struct stat st {};
  return stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool unit_connected(int32_t unit) noexcept { return find(unit) != nullptr; }

std::string_view unit_name(int32_t unit) noexcept {
  const UnitFile* f = find(unit);
  return f ? std::string_view(f->name) : std::string_view();
}

bool open_read(int32_t unit, std::string_view name) {
  if (unit < 1 || unit > kLastUnit || find(unit) != nullptr) return false;
  auto f = std::make_unique<UnitFile>();
  f->name = native_name(name);
  f->reading = true;
  if (f->name.empty() || is_folder(f->name)) return false;
  const int fd = ::open(f->name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = load(fd, *f);
  ::close(fd);
  if (!ok) return false;
  return connect(unit, std::move(f));
}

bool open_write(int32_t unit, std::string_view name) {
  if (unit < 1 || unit > kLastUnit || find(unit) != nullptr) return false;
  auto f = std::make_unique<UnitFile>();
  f->name = native_name(name);
  if (f->name.empty() || is_folder(f->name)) return false;
  detach_readers(f->name);
  f->out = std::fopen(f->name.c_str(), "wb");
  if (f->out == nullptr) return false;
  return connect(unit, std::move(f));
}

bool read_line(int32_t unit, std::string_view& line) noexcept {
  UnitFile* f = reader(unit);
  if (f == nullptr || f->pos >= f->size) return false;
  const char* base = f->base;
  const std::size_t size = f->size;
  const void* nl = std::memchr(base + f->pos, '\n', size - f->pos);
  const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : size;
  std::size_t len = end - f->pos;
  if (len > 0 && base[f->pos + len - 1] == '\r') --len;  // a Windows line end
  line = std::string_view(base + f->pos, len);
  f->pos = nl ? end + 1 : size;
  return true;
}

int32_t backspace(int32_t unit, int32_t n) noexcept {
  UnitFile* f = reader(unit);
  if (f == nullptr) return 0;
  int32_t done = 0;
  const char* base = f->base;
  while (done < n && f->pos > 0) {
    // The line before pos ends at pos - 1 with its "\n" (or at the end of a
    // file whose last line has none); it starts after the "\n" before that.
    std::size_t q = f->pos;
    if (base[q - 1] == '\n') --q;
    std::size_t start = q;
    while (start > 0 && base[start - 1] != '\n') --start;
    f->pos = start;
    ++done;
  }
  return done;
}

void rewind(int32_t unit) noexcept {
  if (UnitFile* f = reader(unit)) f->pos = 0;
}

bool write_line(int32_t unit, std::string_view text) noexcept {
  UnitFile* f = find(unit);
  if (f == nullptr || f->out == nullptr) return false;
  if (std::fwrite(text.data(), 1, text.size(), f->out) != text.size() ||
      std::fputc('\n', f->out) == EOF)
    f->failed = true;
  return !f->failed;
}

bool close_unit(int32_t unit, bool delete_file) noexcept {
  if (unit < 1 || unit > kLastUnit) return true;
  std::unique_ptr<UnitFile> f = std::move(table().units[static_cast<std::size_t>(unit)]);
  if (!f) return true;
  bool ok = !f->failed;
  if (f->out) {
    if (std::fclose(f->out) != 0) ok = false;
    f->out = nullptr;
  }
  if (delete_file) std::remove(f->name.c_str());
  return ok;
}

void reset_units() noexcept {
  for (int32_t u = 1; u <= kLastUnit; ++u) close_unit(u);
}

Unit& Unit::operator=(Unit&& o) noexcept {
  if (this != &o) {
    close();
    n_ = o.n_;
    o.n_ = 0;
  }
  return *this;
}

Unit Unit::open_read(std::string_view name) {
  const int32_t n = GETUNIT();
  if (n < 0 || !flib::open_read(n, name)) return Unit();
  return Unit(n);
}

Unit Unit::open_write(std::string_view name) {
  const int32_t n = GETUNIT();
  if (n < 0 || !flib::open_write(n, name)) return Unit();
  return Unit(n);
}

bool Unit::close(bool delete_file) noexcept {
  if (n_ == 0) return true;
  const bool ok = close_unit(n_, delete_file);
  n_ = 0;
  return ok;
}

namespace {

template <class T>
NumResult read_from_unit(int32_t unit, std::span<T> out) noexcept {
  if (reader(unit) == nullptr) return {0, NumStatus::end};
  UnitLines lines(unit);
  ListReader r(lines);
  return r.read(out);
}

}  // namespace

NumResult read_numbers(int32_t unit, std::span<int32_t> out) noexcept { return read_from_unit(unit, out); }
NumResult read_numbers(int32_t unit, std::span<float> out) noexcept { return read_from_unit(unit, out); }
NumResult read_numbers(int32_t unit, std::span<double> out) noexcept { return read_from_unit(unit, out); }

int32_t SKIPCOM(int32_t iunit, std::string_view com) noexcept {
  if (reader(iunit) == nullptr) return -1;
  const char mark = com.empty() ? ' ' : com[0];
  int32_t count = 0;
  std::string_view line;
  for (;;) {
    if (!read_line(iunit, line)) return -1;
    const char first = line.empty() ? ' ' : line[0];
    if (first != mark) break;
    ++count;
  }
  backspace(iunit, 1);
  return count;
}

void SKIPLINE(int32_t iunit, int32_t n) noexcept {
  std::string_view line;
  for (int32_t i = 0; i < n; ++i)
    if (!read_line(iunit, line)) return;
}

FLIB_NS_END
