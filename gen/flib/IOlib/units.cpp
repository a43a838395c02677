#include "flib/IOlib/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <chrono>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "flib/lineends.h"

FLIB_NS_BEGIN

namespace {

constexpr int32_t kFirstFree = 101;
constexpr int32_t kLastUnit = 999;

// Memory running short is never a reason of a failed open or a shorter
// file: it goes up as std::bad_alloc, and the routine that asked says "out
// of memory" through its own channel. This is the system's own answer of
// that kind (ENOMEM) made so.
void check_memory(int err) {
  if (err == ENOMEM) throw std::bad_alloc();
}

// An open file descriptor, closed when its handle goes: every descriptor the
// units take is owned by one from the moment it is opened, so that no way
// out of an open, a read or a write leaves one open.
class Descriptor {
 public:
  Descriptor() noexcept = default;
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Hands the descriptor to another owner (a stream that closes it).
  int release() noexcept { return std::exchange(fd_, -1); }
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The process's file-creation mask, read without changing it: the kernel
// gives it in /proc/self/status ("Umask:", since Linux 4.7, among the first
// lines). Setting the mask to learn it would, for that moment, give every
// file that another thread of the program creates the permissions 0666 or
// 0777. Only where the line is missing is it learnt so.
mode_t creation_mask() {
  const Descriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (!status) check_memory(errno);
  if (status) {
    std::array<char, 4096> text{};
    std::size_t n = 0;
    for (ssize_t got = 0; n < text.size() - 1; n += static_cast<std::size_t>(got)) {
      got = ::read(status.get(), text.data() + n, text.size() - 1 - n);
      if (got < 0 && errno == EINTR) {
        got = 0;
        continue;
      }
      if (got <= 0) break;
    }
    const std::string_view s(text.data(), n);
    constexpr std::string_view kKey = "\nUmask:";
    if (const std::size_t at = s.find(kKey); at != std::string_view::npos) {
      unsigned int mask = 0;
      if (std::sscanf(text.data() + at + kKey.size(), "%o", &mask) == 1) return static_cast<mode_t>(mask & 0777u);
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Files up to this size are read whole when opened; larger ones are read in
// windows of this size (two of them, used in turn), so that opening costs
// nothing and a long file passes through the same memory again and again.
constexpr std::size_t kWindow = std::size_t{1} << 18;

// One connected unit. Lines are handed out as views into the window that
// holds them; nothing is allocated or copied per line. A window is refilled
// only when a line runs past its end: the other window is filled from the
// start of that line on, so a line handed out stays readable at least while
// the next window is read through. Line ends follow flib/lineends.h.
// Stepping back searches for the line end before the current position, in
// the window or, before it, in the file.
struct UnitFile {
  std::string name;
  bool reading = false;
  Descriptor fd;          // open while the file is read in windows
  dev_t dev = 0;          // identity of a file read in windows
  ino_t ino = 0;
  std::uint64_t size = 0;  // bytes to read (the whole contents when read whole)
  std::string window[2];  // window[0] holds the whole contents when read whole
  int cur = 0;            // window in use
  std::uint64_t wbeg = 0;  // file offset of window[cur]
  std::size_t wlen = 0;    // bytes of window[cur] in use
  std::string whole;       // the contents of a file replaced while read in windows
  std::string scratch;     // bytes before the window, when stepping back
  std::uint64_t sbeg = 0;  // file offset of scratch
  std::size_t slen = 0;    // bytes of scratch in use
  std::uint64_t start = 0;  // file offset of the first line (after the byte-order marks)
  std::uint64_t pos = 0;    // file offset of the next line
  std::FILE* out = nullptr;
  bool failed = false;  // a write went wrong
  std::string temp;     // replacing writer: the temporary file written instead of name
  std::string target;   // replacing writer: the file it replaces (a link resolved)

  UnitFile() = default;
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  ~UnitFile() {
    if (out) std::fclose(out);
    if (!temp.empty()) ::unlink(temp.c_str());  // never finished: the old file stays
  }
  const char* wdata() const noexcept { return whole.empty() ? window[cur].data() : whole.data(); }
};

// The units of the library build. A unit is claimed (connected) and given
// back (closed) under the table's lock, and the spare windows are taken and
// kept under it; between the two, only the thread that opened a unit reads
// or writes it, without the lock. So calls on several threads open, read and
// close units of their own at the same time.
//
// Numbers 1 to 999 are the library's units; when every one from 101 on is in
// use, a file opened on the lowest free unit (Unit::open_*) gets a number
// above 999 instead: the table grows in blocks that never move, so a reader
// never fails for want of a unit number.
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kMaxBlocks = 4096;  // numbers up to 4 million
using Block = std::array<std::unique_ptr<UnitFile>, kBlock>;

struct UnitTable {
  KeptMutex lock;
  // Units closed so far: a call waiting for a file descriptor looks again
  // at once when it has grown.
  std::atomic<std::uint64_t> closings{0};
  // Block 0 (units 1..999) is part of the table; the others (more[1] on) are
  // made when every lower unit is in use.
  Block first{};
  std::array<std::unique_ptr<Block>, kMaxBlocks> more;
  std::size_t nblocks = 1;  // blocks in place
  // Windows of closed units, kept for the next file read in windows: memory
  // already in place is refilled at no extra cost.
  std::array<std::string, 4> spare;
  std::size_t nspare = 0;
};

// The table, made when the library is loaded: no call finds it half made (a
// fork() during a process's first call included); when the library is
// unloaded it gives back its blocks and windows.
UnitTable units;

UnitTable& table() noexcept { return units; }

// The slot of a unit number; null when its block is not in place. Blocks are
// put in place under the lock and never move, and a unit's own thread saw its
// block when it connected the unit.
std::unique_ptr<UnitFile>* slot(int32_t unit) noexcept {
  if (unit < 1) return nullptr;
  const auto u = static_cast<std::size_t>(unit);
  UnitTable& t = table();
  Block* b = u < kBlock ? &t.first : u / kBlock < kMaxBlocks ? t.more[u / kBlock].get() : nullptr;
  return b != nullptr ? &(*b)[u % kBlock] : nullptr;
}

// Highest unit number in place (the caller holds the lock).
int32_t last_unit() noexcept {
  return std::max<int32_t>(kLastUnit, static_cast<int32_t>(table().nblocks * kBlock) - 1);
}

// The unit's file: for the thread that opened the unit (others look through
// connected_file, under the lock).
UnitFile* find(int32_t unit) noexcept {
  const std::unique_ptr<UnitFile>* p = slot(unit);
  return p != nullptr ? p->get() : nullptr;
}

// Any unit's file, for a look at the table (the caller holds its lock).
const UnitFile* connected_file(int32_t unit) noexcept { return find(unit); }

bool is_connected(int32_t unit) noexcept {
  const std::lock_guard<KeptMutex> hold(table().lock);
  return connected_file(unit) != nullptr;
}

// Keeps the windows of a unit being closed for later use (the caller holds
// the table's lock).
void recycle(UnitFile& f) noexcept {
  UnitTable& t = table();
  for (std::string& w : f.window)
    if (t.nspare < t.spare.size() && w.size() >= kWindow && w.size() <= 4 * kWindow)
      t.spare[t.nspare++] = std::move(w);
}

UnitFile* reader(int32_t unit) noexcept {
  UnitFile* f = find(unit);
  return f && f->reading ? f : nullptr;
}

// Up to n bytes of fd from offset off into dst; the count read (short at the
// end of the file or on a read error; memory running short is thrown).
std::size_t read_at(const Descriptor& fd, char* dst, std::size_t n, std::uint64_t off) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd.get(), dst + done, n - done, static_cast<off_t>(off + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) check_memory(errno);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Reads what is left of fd into data (room = the room to start with; one
// more than the expected length lets the end be seen without growing); false
// on a read error. Memory running short is thrown (fd stays with its owner).
bool read_all(const Descriptor& fd, std::string& data, std::size_t room) {
  std::size_t used = 0;
  data.resize(room > 0 ? room : 1);
  for (;;) {
    if (used == data.size()) data.resize(2 * used);
    const ssize_t got = ::read(fd.get(), data.data() + used, data.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      check_memory(errno);
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  data.resize(used);
  return true;
}

// Fills the other window from file offset start on, far enough to hold the
// whole line starting there (the window grows for a line longer than it), and
// makes it the current one. The file ending sooner than it should (cut short
// by someone else) ends the contents there. No memory for the window, or for
// a longer line, is thrown: the unit stays where it was, its window as it
// was, and the file never ends early for it.
void fill(UnitFile& f, std::uint64_t start) {
  const int w = 1 - f.cur;
  std::string& buf = f.window[w];
  std::size_t used = 0;
  if (buf.size() < kWindow) {
    UnitTable& t = table();
    {
      const std::lock_guard<KeptMutex> hold(t.lock);
      if (t.nspare > 0) buf = std::move(t.spare[--t.nspare]);
    }
    if (buf.size() < kWindow) buf.resize(kWindow);
  }
  for (;;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size() - used, f.size - start - used));
    const std::size_t got = read_at(f.fd, buf.data() + used, want, start + used);
    const std::size_t from = used;
    used += got;
    if (got < want) f.size = start + used;  // cut short
    if (start + used >= f.size) break;
    // A line end that no byte still to come can change (the bytes before
    // the new ones may end in a "\r" that was waiting for its "\n").
    if (LineEnds(std::string_view(buf.data(), used)).at(from > 0 ? from - 1 : 0).settled()) break;
    buf.resize(2 * buf.size());  // a line longer than the window
  }
  f.cur = w;
  f.wbeg = start;
  f.wlen = used;
}

// Memory that holds the bytes of the file just before offset end (end > 0):
// mem[k] is the byte at offset from + k, for from <= offset < end. The window
// serves, else the scratch piece, else a piece read backwards from the file
// (kept in scratch for the next look). False when the file cannot be read
// there; no memory for the piece is thrown.
bool bytes_before(UnitFile& f, std::uint64_t end, const char*& mem, std::uint64_t& from) {
  constexpr std::size_t kPiece = 65536;
  if (end > f.wbeg && end <= f.wbeg + f.wlen) {
    mem = f.wdata();
    from = f.wbeg;
    return true;
  }
  if (end > f.sbeg && end <= f.sbeg + f.slen) {
    mem = f.scratch.data();
    from = f.sbeg;
    return true;
  }
  if (!f.fd) return false;  // read whole: nothing lies outside the window
  if (f.scratch.size() < kPiece) f.scratch.resize(kPiece);
  f.sbeg = end > kPiece ? end - kPiece : 0;
  const auto n = static_cast<std::size_t>(end - f.sbeg);
  f.slen = read_at(f.fd, f.scratch.data(), n, f.sbeg);
  if (f.slen != n) {
    f.slen = 0;
    return false;
  }
  mem = f.scratch.data();
  from = f.sbeg;
  return true;
}

// The byte at offset q - 1 (q > 0); -1 when the file cannot be read there.
int byte_before(UnitFile& f, std::uint64_t q) {
  const char* mem = nullptr;
  std::uint64_t from = 0;
  if (!bytes_before(f, q, mem, from)) return -1;
  return static_cast<unsigned char>(mem[q - 1 - from]);
}

// Offset of the last "\n" or "\r" before file offset q; -1 when there is
// none, -2 when the file cannot be read. The search goes back over the one
// line only, whatever the file's line ends.
int64_t prev_line_end(UnitFile& f, std::uint64_t q) {
  std::uint64_t end = q;
  while (end > 0) {
    const char* mem = nullptr;
    std::uint64_t from = 0;
    if (!bytes_before(f, end, mem, from)) return -2;
    for (std::uint64_t k = end; k > from; --k)
      if (is_line_end(mem[k - 1 - from])) return static_cast<int64_t>(k - 1);
    end = from;
  }
  return -1;
}

// The reason for a failed open, close or read of the system (errno). A
// process out of descriptors waits for one (OpenError::no_unit).
OpenError open_error_of(int err) noexcept {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::missing;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return OpenError::no_access;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return OpenError::not_a_file;
    case EMFILE:
    case ENFILE:
      return OpenError::no_unit;
    case ENOSPC:
    case EDQUOT:
      return OpenError::no_space;
    default:
      return OpenError::cannot_open;
  }
}

// The reason a file is not read for its first bytes: an encoding the
// readers refuse (flib/lineends.h).
std::optional<OpenError> refused_for(std::string_view start) noexcept {
  switch (text_encoding(start)) {
    case TextEncoding::utf16:
      return OpenError::utf16;
    case TextEncoding::utf32:
      return OpenError::utf32;
    case TextEncoding::bytes:
      break;
  }
  return std::nullopt;
}

// Opens the contents of the file for reading: a small file is read whole, a
// large one is read in windows as the lines are wanted (the unit then keeps
// the descriptor; otherwise it is closed here, on every way out). Only
// regular files are read: a FIFO would wait for a writer for ever and a
// device such as /dev/zero never ends. A file in an encoding the readers
// refuse is not opened. False, with the reason in why, when the file is not
// opened; no memory to read it is thrown. The first line starts after the
// UTF-8 byte-order marks.
bool load(Descriptor fd, UnitFile& f, OpenError& why) {
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = OpenError::not_a_file;
    return false;
  }
  // Opened without blocking (a FIFO would block in open itself); a regular
  // file reads the same either way, but keep the descriptor in its plain mode.
  const int fl = fcntl(fd.get(), F_GETFL);
  if (fl >= 0) (void)fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  if (static_cast<std::uint64_t>(st.st_size) > kWindow) {
    f.fd = std::move(fd);
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.size = static_cast<std::uint64_t>(st.st_size);
    // The start, in pieces of whole marks as long as it holds nothing else;
    // the bytes after the marks (a sample's worth, or the file's end) tell
    // the encoding. The last piece read is the first window: the first
    // lines are read from it, not read from the file again.
    const int w = 1 - f.cur;
    std::string& head = f.window[w];
    head.resize(64 * kUtf8Bom.size() + kEncodingSample);
    std::uint64_t at = 0;
    for (;;) {
      const std::string_view h(head.data(), read_at(f.fd, head.data(), head.size(), at));
      const std::size_t marks = bom_length(h);
      if (marks + kEncodingSample <= h.size() || h.size() < head.size()) {
        if (const std::optional<OpenError> refused = refused_for(h)) {
          why = *refused;
          return false;  // the unit's file closes fd
        }
        if (h.size() < head.size()) f.size = at + h.size();  // cut short since fstat
        f.cur = w;
        f.wbeg = at;
        f.wlen = h.size();
        at += marks;
        break;
      }
      at += marks;  // more marks than leave a sample behind them in the piece
    }
    f.start = f.pos = at;
    return true;
  }
  const bool ok = read_all(fd, f.window[0], static_cast<std::size_t>(st.st_size) + 1);
  const int err = errno;
  fd.reset();
  if (!ok) {
    why = open_error_of(err);
    return false;
  }
  if (const std::optional<OpenError> refused = refused_for(f.window[0])) {
    why = *refused;
    return false;
  }
  f.size = f.window[0].size();
  f.wlen = f.window[0].size();
  f.start = f.pos = bom_length(f.window[0]);
  return true;
}

// A file about to be replaced may still be open for reading in windows on
// other units: each such unit reads the rest of the contents it had into
// memory first, as if it had read the file whole (lines already handed out
// stay valid). Without the memory for that the file is not replaced: the
// exception goes up before anything is truncated, and a unit that was not
// detached goes on reading the whole file.
void detach_readers(const std::string& native) {
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return;
  const std::lock_guard<KeptMutex> hold(table().lock);
  for (int32_t u = 1; u <= last_unit(); ++u) {
    UnitFile* f = find(u);
    if (f == nullptr || !f->fd || f->dev != st.st_dev || f->ino != st.st_ino) continue;
    std::string all(static_cast<std::size_t>(f->size), '\0');
    all.resize(read_at(f->fd, all.data(), all.size(), 0));
    if (all.empty()) continue;
    f->whole = std::move(all);
    f->size = f->whole.size();
    f->wbeg = 0;
    f->wlen = f->whole.size();
    f->fd.reset();
  }
}

bool is_folder(const std::string& native) {
  struct stat st {};
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Test seam of the replacing writer (see io_faults in units.h).
struct FaultSeam {
  std::atomic<long> fail_at{0};
  std::atomic<long> ops{0};
};

FaultSeam& seam() noexcept {
  static FaultSeam s;
  return s;
}

// Counts one operation of a replacing writer; true when it is the one that
// a test asked to fail.
bool injected_fault() noexcept {
  FaultSeam& s = seam();
  const long op = ++s.ops;
  const long at = s.fail_at.load();
  return at > 0 && op == at;
}

// The lowest unit number from 101 to 999 that is free; -1 when none is (the
// caller holds the table's lock).
int32_t lowest_free() noexcept {
  for (int32_t u = kFirstFree; u <= kLastUnit; ++u)
    if (connected_file(u) == nullptr) return u;
  return -1;
}

// The lowest free unit number from 101 on, above 999 when every lower one is
// in use (a block is added when the table is full); -1 only when every
// number is in use; no memory for a block is thrown (the caller holds the
// table's lock).
int32_t lowest_free_or_more() {
  const int32_t u = lowest_free();
  if (u > 0) return u;
  UnitTable& t = table();
  for (int32_t v = kLastUnit + 1; v <= last_unit(); ++v)
    if (connected_file(v) == nullptr) return v;
  if (t.nblocks >= kMaxBlocks) return -1;
  t.more[t.nblocks] = std::make_unique<Block>();
  const auto v = static_cast<int32_t>(t.nblocks * kBlock);
  ++t.nblocks;
  return v;
}

// Connects the unit to the file unless it is out of range or connected
// already (false; the file is then dropped).
bool connect(int32_t unit, std::unique_ptr<UnitFile> f) {
  const std::lock_guard<KeptMutex> hold(table().lock);
  if (unit < 1 || unit > kLastUnit || connected_file(unit) != nullptr) return false;
  *slot(unit) = std::move(f);
  return true;
}

}  // namespace

int32_t GETUNIT() noexcept {
  const std::lock_guard<KeptMutex> hold(table().lock);
  return lowest_free();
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

std::string open_failure(std::string_view head, std::string_view what, std::string_view name, OpenError why,
                         bool writing, std::size_t room) {
  const std::string_view enc = writing ? std::string_view() : refused_encoding(why);
  std::string full(head), brief(head), after;
  full += what;
  brief += what;
  if (!enc.empty()) {
    full += ' ';
    full += enc;
    full += ":  ";
    brief += ' ';
    brief += enc.substr(0, enc.find(" ("));  // "in UTF-16"
    brief += ":  ";
  } else if (why == OpenError::missing && !writing) {
    full += "  ";
    after = "  does not exist!";
    brief += " does not exist:  ";
  } else {
    full += "  ";
    after = writing ? "  cannot be created: " : "  cannot be opened: ";
    after += open_reason(why, writing);
    after += '!';
    brief += writing ? " not created (" : " not opened (";
    brief += open_reason(why, writing);
    brief += "):  ";
  }
  return file_message_or_brief(FileWords{full, after}, FileWords{brief, {}}, name, room);
}

bool file_missing(std::string_view name) {
  const std::string native = native_name(name);
  if (native.empty()) return true;
  struct stat st {};
  if (stat(native.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

bool unit_connected(int32_t unit) noexcept { return is_connected(unit); }

std::string_view unit_name(int32_t unit) noexcept {
  const std::lock_guard<KeptMutex> hold(table().lock);
  const UnitFile* f = connected_file(unit);
  return f ? std::string_view(f->name) : std::string_view();
}

namespace {

// A unit's file for the name, before it is opened; null for a blank name
// or a folder, with the reason in why.
std::unique_ptr<UnitFile> named_file(std::string_view name, OpenError& why) {
  auto f = std::make_unique<UnitFile>();
  f->name = native_name(name);
  if (f->name.empty()) {
    why = OpenError::missing;
    return nullptr;
  }
  if (is_folder(f->name)) {
    why = OpenError::not_a_file;
    return nullptr;
  }
  return f;
}

// The file of a unit opened for reading, writing or replacing; null when it
// cannot be opened, with the reason in why (nothing is then left behind);
// no memory to open it is thrown (nothing left behind either).
std::unique_ptr<UnitFile> file_to_read(std::string_view name, OpenError& why) {
  auto f = named_file(name, why);
  if (!f) return nullptr;
  f->reading = true;
  Descriptor fd(::open(f->name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    check_memory(errno);
    why = open_error_of(errno);
    return nullptr;
  }
  if (!load(std::move(fd), *f, why)) return nullptr;  // the unit's file keeps fd or it is closed
  return f;
}

std::unique_ptr<UnitFile> file_to_write(std::string_view name, OpenError& why) {
  auto f = named_file(name, why);
  if (!f) return nullptr;
  detach_readers(f->name);
  f->out = std::fopen(f->name.c_str(), "wb");
  if (f->out == nullptr) {
    check_memory(errno);
    why = open_error_of(errno);
    return nullptr;
  }
  return f;
}

std::unique_ptr<UnitFile> file_to_replace(std::string_view name, OpenError& why) {
  auto f = std::make_unique<UnitFile>();
  f->name = native_name(name);
  if (f->name.empty()) {
    why = OpenError::missing;
    return nullptr;
  }
  f->target = f->name;
  struct stat st {};
  const bool exists = ::stat(f->target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {  // a folder, a device, a FIFO
    why = OpenError::not_a_file;
    return nullptr;
  }
  if (exists) {
    // Through a symbolic link the file it points to is replaced; the link stays.
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(f->target.c_str(), nullptr), std::free);
    if (real) f->target = real.get();
    else check_memory(errno);
  }
  const std::size_t slash = f->target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : f->target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? f->target : f->target.substr(slash + 1);
  // The temporary file lies in the target's folder, so that the rename is
  // atomic; a name too long for the folder falls back to a short one.
  Descriptor fd;
  for (const std::string& stem : {folder + "." + base + ".", folder + ".brisko."}) {
    std::string tmpl = stem + "XXXXXX";
    fd = Descriptor(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd) {
      f->temp = std::move(tmpl);
      break;
    }
    if (errno != ENAMETOOLONG) break;
  }
  if (!fd) {
    check_memory(errno);
    why = open_error_of(errno);
    return nullptr;
  }
  // The new file keeps the old one's permissions; a new one gets the usual
  // ones (mkstemp makes it private).
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode = static_cast<mode_t>(0666 & ~creation_mask());
  }
  (void)::fchmod(fd.get(), mode);
  f->out = ::fdopen(fd.get(), "wb");
  if (f->out == nullptr) {
    check_memory(errno);
    why = open_error_of(errno);
    return nullptr;  // fd is closed, and the destructor removes the temporary file
  }
  (void)fd.release();  // the stream closes it
  return f;
}

// Connects the file to the lowest free unit; its number, or -1 when none is
// free (the file is then dropped).
int32_t connect_free(std::unique_ptr<UnitFile> f) {
  const std::lock_guard<KeptMutex> hold(table().lock);
  const int32_t u = lowest_free_or_more();
  if (u > 0) *slot(u) = std::move(f);
  return u;
}

// Connects the unit to the file; false when the unit is out of range or
// connected, or the file cannot be opened (*why then says which).
template <class Open>
bool open_unit(int32_t unit, std::string_view name, Open file, OpenError* why) {
  OpenError reason = OpenError::cannot_open;
  if (unit < 1 || unit > kLastUnit || is_connected(unit)) {
    if (why) *why = OpenError::no_unit;
    return false;
  }
  std::unique_ptr<UnitFile> f = file(name, reason);
  if (!f) {
    if (why) *why = reason;
    return false;
  }
  if (!connect(unit, std::move(f))) {
    if (why) *why = OpenError::no_unit;  // taken meanwhile by another thread
    return false;
  }
  return true;
}

// How long a file waits for a file descriptor when the process has none
// left (for another unit to close, or a descriptor given back elsewhere),
// and how often it looks again.
constexpr auto kDescriptorWait = std::chrono::seconds(2);
constexpr auto kDescriptorLook = std::chrono::milliseconds(2);

// A handle of the lowest free unit connected to the file; empty when the
// file cannot be opened, with the reason in *why. When the process has no
// file descriptor left, the call looks again every few milliseconds (at once
// when a unit of the library was closed meanwhile) up to kDescriptorWait
// before it gives up with OpenError::no_unit. Nothing waits on a condition
// variable: a child of fork() could find one halfway through a wait of a
// thread that is gone.
template <class Open>
Unit open_free(std::string_view name, Open file, OpenError* why) {
  UnitTable& t = table();
  const auto deadline = std::chrono::steady_clock::now() + kDescriptorWait;
  for (;;) {
    const std::uint64_t seen = t.closings.load(std::memory_order_acquire);
    OpenError reason = OpenError::cannot_open;
    std::unique_ptr<UnitFile> f = file(name, reason);
    if (f) {
      const int32_t n = connect_free(std::move(f));
      if (n > 0) return Unit(n);
      if (why) *why = OpenError::no_unit;  // every number is in use
      return Unit();
    }
    if (reason != OpenError::no_unit || std::chrono::steady_clock::now() >= deadline) {
      if (why) *why = reason;
      return Unit();
    }
    if (t.closings.load(std::memory_order_acquire) == seen) std::this_thread::sleep_for(kDescriptorLook);
  }
}

}  // namespace

bool open_read(int32_t unit, std::string_view name, OpenError* why) {
  return open_unit(unit, name, file_to_read, why);
}
bool open_write(int32_t unit, std::string_view name, OpenError* why) {
  return open_unit(unit, name, file_to_write, why);
}
bool open_replace(int32_t unit, std::string_view name, OpenError* why) {
  return open_unit(unit, name, file_to_replace, why);
}

bool read_line(int32_t unit, std::string_view& line) {
  UnitFile* f = reader(unit);
  if (f == nullptr) return false;
  for (;;) {
    if (f->pos >= f->size) return false;
    const std::uint64_t wend = f->wbeg + f->wlen;
    if (f->pos >= f->wbeg && f->pos < wend) {
      const char* base = f->wdata();
      const auto at = static_cast<std::size_t>(f->pos - f->wbeg);
      const LineSpan s = LineEnds(std::string_view(base, f->wlen)).at(at);
      // Complete: a line end follows that no later byte can change, or the
      // file ends with the window.
      if (s.settled() || wend >= f->size) {
        line = without_marks(std::string_view(base + at, s.end - at));
        f->pos = f->wbeg + s.next;
        return true;
      }
    }
    fill(*f, f->pos);
  }
}

int32_t backspace(int32_t unit, int32_t n) {
  UnitFile* f = reader(unit);
  if (f == nullptr) return 0;
  int32_t done = 0;
  while (done < n && f->pos > f->start) {
    // The line before pos ends at pos with its line end (none for a last
    // line without one) and starts after the line end before that, or at
    // the first line.
    const int eol = line_end_before([f](std::uint64_t k) { return byte_before(*f, k); }, f->pos);
    if (eol < 0) break;  // the file cannot be read back
    const int64_t e = prev_line_end(*f, f->pos - static_cast<std::uint64_t>(eol));
    if (e == -2) break;
    f->pos = e < 0 ? f->start : static_cast<std::uint64_t>(e + 1);
    ++done;
  }
  return done;
}

void rewind(int32_t unit) noexcept {
  if (UnitFile* f = reader(unit)) f->pos = f->start;
}

bool write_line(int32_t unit, std::string_view text) noexcept {
  UnitFile* f = find(unit);
  if (f == nullptr || f->out == nullptr) return false;
  if (f->failed) return false;
  if (!f->temp.empty() && injected_fault())
    f->failed = true;
  // An empty line is the line end alone (an empty view may hold no address).
  else if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), f->out) != text.size()) ||
           std::fputc('\n', f->out) == EOF)
    f->failed = true;
  return !f->failed;
}

bool close_unit(int32_t unit, bool delete_file) noexcept {
  std::unique_ptr<UnitFile> f;
  {
    const std::lock_guard<KeptMutex> hold(table().lock);
    std::unique_ptr<UnitFile>* p = slot(unit);
    if (p == nullptr || !*p) return true;
    f = std::move(*p);
    recycle(*f);
    table().closings.fetch_add(1, std::memory_order_release);
  }
  bool ok = !f->failed;
  if (!f->temp.empty()) {
    // Replacing writer: flush, close, then rename over the target; any
    // failure (or a close that deletes) removes the temporary file and leaves
    // the old file as it was.
    if (ok && !delete_file && (injected_fault() || std::fflush(f->out) != 0)) ok = false;
    const bool closed = std::fclose(f->out) == 0;
    f->out = nullptr;
    if (ok && !delete_file && (injected_fault() || !closed)) ok = false;
    if (ok && !delete_file && (injected_fault() || std::rename(f->temp.c_str(), f->target.c_str()) != 0))
      ok = false;
    if (!ok || delete_file) ::unlink(f->temp.c_str());
    f->temp.clear();
    return ok;
  }
  if (f->out) {
    if (std::fclose(f->out) != 0) ok = false;
    f->out = nullptr;
  }
  if (delete_file) ::unlink(f->name.c_str());  // a file, never a folder
  return ok;
}

void reset_units() noexcept {
  // A replacing writer still open here was never finished: it is dropped and
  // the old file stays.
  UnitTable& t = table();
  int32_t last = kLastUnit;
  for (int32_t u = 1; u <= last; ++u) {
    bool replacing = false;
    {
      const std::lock_guard<KeptMutex> hold(t.lock);
      const UnitFile* f = connected_file(u);
      replacing = f != nullptr && !f->temp.empty();
      last = last_unit();
    }
    close_unit(u, replacing);
  }
  const std::lock_guard<KeptMutex> hold(t.lock);
  for (std::string& w : t.spare) std::string().swap(w);
  t.nspare = 0;
}

namespace {

// The end of a handle without close(): a replacing writer is dropped (its
// temporary file removed), any other unit closed.
void end_unit(int32_t unit) noexcept {
  const UnitFile* f = find(unit);
  close_unit(unit, f != nullptr && !f->temp.empty());
}

}  // namespace

Unit::~Unit() {
  if (n_ != 0) end_unit(n_);
}

Unit& Unit::operator=(Unit&& o) noexcept {
  if (this != &o) {
    if (n_ != 0) end_unit(n_);
    n_ = o.n_;
    o.n_ = 0;
  }
  return *this;
}

Unit Unit::open_read(std::string_view name, OpenError* why) { return open_free(name, file_to_read, why); }

Unit Unit::open_replace(std::string_view name, OpenError* why) { return open_free(name, file_to_replace, why); }

namespace io_faults {
void fail_at(long n) noexcept {
  seam().fail_at.store(n);
  seam().ops.store(0);
}
long operations() noexcept { return seam().ops; }
}  // namespace io_faults

Unit Unit::open_write(std::string_view name, OpenError* why) { return open_free(name, file_to_write, why); }

bool Unit::close(bool delete_file) noexcept {
  if (n_ == 0) return true;
  const bool ok = close_unit(n_, delete_file);
  n_ = 0;
  return ok;
}

namespace {

template <class T>
NumResult read_from_unit(int32_t unit, std::span<T> out) {
  if (reader(unit) == nullptr) return {0, NumStatus::end};
  UnitLines lines(unit);
  ListReader r(lines);
  return r.read(out);
}

}  // namespace

NumResult read_numbers(int32_t unit, std::span<int32_t> out) { return read_from_unit(unit, out); }
NumResult read_numbers(int32_t unit, std::span<float> out) { return read_from_unit(unit, out); }
NumResult read_numbers(int32_t unit, std::span<double> out) { return read_from_unit(unit, out); }

int32_t SKIPCOM(int32_t iunit, std::string_view com) {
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

void SKIPLINE(int32_t iunit, int32_t n) {
  std::string_view line;
  for (int32_t i = 0; i < n; ++i)
    if (!read_line(iunit, line)) return;
}

FLIB_NS_END
