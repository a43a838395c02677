#include "UserFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "FileNames.h"

namespace brisko {

namespace {

// Every byte into fd from where it stands (short writes and interruptions
// are taken up); written, when given, counts the bytes that went in.
bool WriteAll(int fd, std::string_view text, size_t* written = nullptr) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
    if (written) *written += static_cast<size_t>(n);
  }
  return true;
}

// The whole file behind fd, read from its start.
bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buf[1 << 16];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
}

// Why a call failed, in words.
QString Why(int err) {
  switch (err) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EIO: return "the disk reported an input/output error";
    case EROFS: return "its file system is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case EFBIG: return "the file would grow too large";
    case ELOOP: return "its links lead round in a circle";
    case ENAMETOOLONG: return "the name is too long";
    case ENOTDIR: return "a part of its path is not a folder";
    case ESTALE: return "it was replaced by another file meanwhile";
    default: return QString::fromLocal8Bit(std::strerror(err));
  }
}

// What a name that is no regular file is.
QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// The folder of a path (bytes): "." for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A path from the root: a relative one from the working folder.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  const std::string folder = cwd;
  return folder + (folder == "/" ? "" : "/") + path;
}

// A file or folder as the user reads it: from the root, "." and ".." resolved.
QString PathText(const std::string& path) { return TextOfBytes(ResolvedName(Absolute(path))); }

// The path with each link of its last part followed (a link's relative
// target taken from the link's folder), also to a file that does not exist
// yet; the errno of a path that cannot be followed, 0 when it can.
int Follow(std::string& path) {
  constexpr int kMaxLinks = 40;  // as many as the system follows
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<size_t>(n));
    if (target.empty()) return ENOENT;
    const size_t slash = path.rfind('/');
    path = target[0] == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
  }
  return ELOOP;
}

// The name as typed with its "." and ".." resolved, and where links lead
// elsewhere the file written: "<name>, which is <file>".
QString Shown(const QString& name, const std::string& path) {
  const std::string typed = FileBytes(name), resolved = ResolvedName(typed);
  const QString named = resolved == typed ? name : TextOfBytes(resolved);
  std::string real;
  if (char buf[PATH_MAX]; ::realpath(path.c_str(), buf) != nullptr) {
    real = buf;
  } else if (::realpath(FolderOf(path).c_str(), buf) != nullptr) {
    const std::string folder = buf;
    real = folder + (folder == "/" ? "" : "/") + path.substr(path.rfind('/') + 1);
  } else {
    real = ResolvedName(Absolute(path));
  }
  if (real == ResolvedName(Absolute(resolved))) return named;
  return named + ", which is " + TextOfBytes(real);
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether the mode bits of st let the user uid write the file, as they do
// for an ordinary user: the owner's bits for the owner, else the group's for
// a member of the file's group, else everybody's.
bool ModeLetsWrite(const struct stat& st, uid_t uid) {
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

// Whether the existing file target (st) is one the user may not write: the
// system's answer (mode, owner, access lists, a read-only file system) and,
// for the superuser, whom the system lets write anything, the answer its
// mode and owner give an ordinary user of the same ids: a file of mode 444,
// or another user's file that others may not write, is protected from the
// superuser too. A replace by rename needs only the folder's permission, so
// the file's own is asked here, before anything is written.
bool TargetIsProtected(const std::string& target, const struct stat& st) {
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    return true;
  const uid_t uid = ::geteuid();
  return uid == 0 && !ModeLetsWrite(st, uid);
}

bool MayWriteFolder(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// ---- extended attributes

// The extended attributes of a file, by its descriptor fd, or by its path
// (a link not followed) when fd is -1. False (errno) when one cannot be
// read; a file system without them has none.
bool ReadAttributes(int fd, const std::string& path, std::vector<FileAttribute>& out) {
  out.clear();
  auto list = [&](char* buf, size_t size) {
    return fd >= 0 ? ::flistxattr(fd, buf, size) : ::llistxattr(path.c_str(), buf, size);
  };
  auto get = [&](const std::string& name, void* buf, size_t size) {
    return fd >= 0 ? ::fgetxattr(fd, name.c_str(), buf, size) : ::lgetxattr(path.c_str(), name.c_str(), buf, size);
  };
  std::string names;
  for (;;) {  // the list may grow between asking its size and reading it
    const ssize_t size = list(nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<size_t>(size));
    const ssize_t n = size == 0 ? 0 : list(names.data(), names.size());
    if (n >= 0) {
      names.resize(static_cast<size_t>(n));
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at, strnlen(names.c_str() + at, names.size() - at));
    at += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    bool gone = false;
    for (;;) {
      const ssize_t size = get(name, nullptr, 0);
      ssize_t n = size;
      if (size > 0) {
        value.resize(static_cast<size_t>(size));
        n = get(name, value.data(), value.size());
      }
      if (n >= 0) {
        value.resize(static_cast<size_t>(n));
        break;
      }
      if (errno == ENODATA) {  // removed meanwhile
        gone = true;
        break;
      }
      if (errno != ERANGE) return false;
    }
    if (!gone) out.push_back({name, std::move(value)});
  }
  return true;
}

// Makes the extended attributes of fd those of want: those it lacks or holds
// otherwise are set, those want lacks (an access list its folder gave it)
// removed. False (errno) when one cannot be.
bool GiveAttributes(int fd, const std::vector<FileAttribute>& want) {
  std::vector<FileAttribute> now;
  if (!ReadAttributes(fd, {}, now)) return false;
  for (const FileAttribute& a : now) {
    const bool wanted = std::any_of(want.begin(), want.end(), [&a](const FileAttribute& w) { return w.name == a.name; });
    if (!wanted && ::fremovexattr(fd, a.name.c_str()) != 0 && errno != ENODATA) return false;
  }
  for (const FileAttribute& a : want)
    if (std::find(now.begin(), now.end(), a) == now.end() &&
        ::fsetxattr(fd, a.name.c_str(), a.value.data(), a.value.size(), 0) != 0)
      return false;
  return true;
}

// ---- how a file is written

// The group a new file gets in folder: the folder's where it passes its
// group on (set-group-ID), else ours.
gid_t NewFileGroup(const std::string& folder) {
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0) return dir.st_gid;
  return ::getegid();
}

// Whether a new file of ours beside the file can be given its owner and
// group: the superuser gives any; another user only his own files, of a
// group he is in or the one new files get there.
bool OwnerCanBeGiven(const std::string& path, const struct stat& file) {
  if (::geteuid() == 0) return true;
  if (file.st_uid != ::geteuid()) return false;
  return file.st_gid == NewFileGroup(FolderOf(path)) || InGroup(file.st_gid);
}

// Whether a rename in the file's folder may replace the file without
// changing what the user had: the file has no other name, and the folder
// lets us make files and rename them (a sticky folder only over a file of
// ours, or in a folder of ours).
bool RenameMayReplace(const std::string& path, const struct stat& file) {
  if (file.st_nlink != 1) return false;
  const std::string folder = FolderOf(path);
  if (!MayWriteFolder(folder)) return false;
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return false;
  const uid_t me = ::geteuid();
  return (dir.st_mode & S_ISVTX) == 0 || me == 0 || me == file.st_uid || me == dir.st_uid;
}

// The user's folder of program state, where the copy of a file's old text
// is kept when the file's own folder may not be written:
// $XDG_STATE_HOME/Brisko/backup (~/.local/state/Brisko/backup); empty
// without a home.
std::string StateCopyFolder() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  return base + "/Brisko/backup";
}

// The folder for the copy of path's old text: its own where it may be
// written, else the state folder, made when make (else its nearest folder
// that is there must take it). Empty when there is none.
std::string CopyFolder(const std::string& path, bool make) {
  const std::string own = FolderOf(path);
  if (MayWriteFolder(own)) return own;
  const std::string state = StateCopyFolder();
  if (state.empty()) return {};
  if (make) {
    for (size_t at = 1; at <= state.size(); ++at) {
      if (at < state.size() && state[at] != '/') continue;
      if (::mkdir(state.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
    return MayWriteFolder(state) ? state : std::string();
  }
  std::string at = state;
  struct stat st {};
  while (::stat(at.c_str(), &st) != 0) {
    if (errno != ENOENT || at == "/") return {};
    at = FolderOf(at);
  }
  return S_ISDIR(st.st_mode) && MayWriteFolder(at) ? state : std::string();
}

// Why a file that must be written in place cannot be; none when it can.
std::optional<QString> InPlaceRefusal(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
    return "it must be written in place, which needs it readable (to keep its old text until the new one is "
           "whole)";
  if (CopyFolder(path, false).empty())
    return "it must be written in place, and there is no folder to keep a copy of its old text in until the new "
           "one is whole (neither " +
           PathText(FolderOf(path)) + " nor " +
           (StateCopyFolder().empty() ? QString("a home folder") : PathText(StateCopyFolder())) + " may be written)";
  return std::nullopt;
}

// A file found by name and checked for a write, nothing opened.
struct Checked {
  QString shown;          // the name as typed [, which is <file>]
  std::string path;       // the file written (bytes)
  bool exists = false;
  struct stat st {};
  std::vector<FileAttribute> attributes;  // of the file, read where it is renamed over
  UserFileWrite::Way way = UserFileWrite::Way::Rename;
  WriteOutcome outcome;   // Ok when it may be written
};

Checked Check(const QString& fileName) {
  Checked c;
  c.path = FileBytes(fileName);
  const int err = Follow(c.path);
  c.shown = err == 0 ? Shown(fileName, c.path) : Shown(fileName, FileBytes(fileName));
  auto refuse = [&c](WriteStatus status, const QString& why) {
    c.outcome = {status, "Cannot write " + c.shown + ": " + why + " !"};
    return c;
  };
  if (err != 0) return refuse(WriteStatus::CannotOpen, Why(err));
  if (::stat(c.path.c_str(), &c.st) == 0) {
    c.exists = true;
    if (!S_ISREG(c.st.st_mode)) return refuse(WriteStatus::CannotOpen, "it is " + KindOf(c.st.st_mode) + ", not a regular file");
    if (TargetIsProtected(c.path, c.st)) return refuse(WriteStatus::Protected, "the file is write-protected");
    // Renamed over where a new file can be all the old one was, else
    // written in place. (Whether an attribute can be set on a new file, a
    // security label or an NFS access list, is known only on trying: the
    // write goes in place then.)
    const bool readAll = ReadAttributes(-1, c.path, c.attributes);
    if (readAll && RenameMayReplace(c.path, c.st) && OwnerCanBeGiven(c.path, c.st)) return c;
    c.way = UserFileWrite::Way::InPlace;
    if (const std::optional<QString> why = InPlaceRefusal(c.path)) return refuse(WriteStatus::CannotOpen, *why);
    return c;
  }
  if (errno != ENOENT) return refuse(WriteStatus::CannotOpen, Why(errno));
  // A new file: its folder must be there and take it.
  const std::string folder = FolderOf(c.path);
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) {
    if (errno == ENOENT) return refuse(WriteStatus::CannotOpen, "the folder " + PathText(folder) + " does not exist");
    return refuse(WriteStatus::CannotOpen, Why(errno));
  }
  if (!MayWriteFolder(folder)) {
    if (errno == EROFS) return refuse(WriteStatus::CannotOpen, Why(errno));
    return refuse(WriteStatus::CannotOpen, "the folder " + PathText(folder) + " is not writable");
  }
  return c;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && S_ISREG(a.st_mode);
}

// The file at path opened to be written in place, when it is still the
// file like; -1 (and errno) when not.
int OpenInPlace(const std::string& path, const struct stat& like) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat now {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &now) != 0 || !SameFile(now, like) || flags == -1 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// Writes old back into the file behind fd, whole.
bool WriteBack(int fd, std::string_view old) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
         ::fsync(fd) == 0;
}

// Syncs the names in folder (a new file's name reaches the disk).
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems do not sync folders
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// A name beside path for a file of the writer's own: path with suffix, the
// file's own name cut (at a letter's start) where both would not fit in a
// name of the file system.
std::string Beside(const std::string& path, std::string_view suffix) {
  const size_t slash = path.rfind('/');
  const size_t at = slash == std::string::npos ? 0 : slash + 1;
  std::string own = path.substr(at);
  if (const size_t room = NAME_MAX - suffix.size(); own.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(own[cut]) & 0xC0) == 0x80) --cut;
    own.resize(cut);
  }
  return path.substr(0, at) + own + std::string(suffix);
}

// A new file of its own name beside path ("<path>.XXXXXX"), open for
// writing, made with mode (less the umask, or as the folder's default access
// list gives it): its descriptor, or -1 (errno).
int CreateBeside(const std::string& path, mode_t mode, std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (unsigned tries = 0; tries < 100; ++tries) {
    unsigned char r[6];
    if (::getrandom(r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
      timespec now {};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      unsigned long long v = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 20) ^ tries;
      for (unsigned char& b : r) {
        b = static_cast<unsigned char>(v);
        v = v * 6364136223846793005ULL + 1442695040888963407ULL;
      }
    }
    std::string suffix = ".";
    for (const unsigned char b : r) suffix += kLetters[b % (sizeof kLetters - 1)];
    name = Beside(path, suffix);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A temporary file beside path holding text whole (synced and closed). It
// is the file like was -- owner, group, extended attributes (the access list
// among them), mode -- or, without like, a new file as the folder and the
// umask make it.
struct Temp {
  std::string name;   // empty when it could not be made
  int err = 0;
  bool notLike = false;  // like's owner, group or an attribute cannot be given to a new file
};

Temp MakeTemp(const std::string& path, const struct stat* like, const std::vector<FileAttribute>& attributes,
              std::string_view text) {
  Temp t;
  // The text of a file that is there is ours alone until the new file is
  // all the old one was.
  const int fd = CreateBeside(path, like ? 0600 : 0666, t.name);
  if (fd < 0) return {{}, errno};
  auto fail = [&](int err, bool notLike) {
    ::close(fd);
    ::unlink(t.name.c_str());
    return Temp{{}, err, notLike};
  };
  if (like) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return fail(errno, false);
    // The owner and group first: a change of owner clears the set-id bits
    // that the mode then gives back. The attributes next, by their owner;
    // the mode last: an access list sets the mode's group bits from its
    // mask, and the mode the mask from them, alike for the old file.
    if ((now.st_uid != like->st_uid || now.st_gid != like->st_gid) &&
        ::fchown(fd, now.st_uid == like->st_uid ? static_cast<uid_t>(-1) : like->st_uid,
                 now.st_gid == like->st_gid ? static_cast<gid_t>(-1) : like->st_gid) != 0)
      return fail(errno, true);
    if (!GiveAttributes(fd, attributes)) return fail(errno, true);
    if (::fchmod(fd, like->st_mode & 07777) != 0) return fail(errno, false);
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(t.name.c_str());
    return {{}, err};
  }
  return t;
}

// A copy of text, the old text of the file path, on disk until the new text
// is whole: beside the file as "<file>~" (or "<file>.~N~" where that name is
// taken), or in the state folder named by the file's whole path ("/" as
// "%"), synced with its name. Its name, or empty (errno); folder tells where
// it was to go.
std::string KeepCopy(const std::string& path, std::string_view text, std::string& folder) {
  folder = CopyFolder(path, true);
  if (folder.empty()) {
    const int err = errno;
    folder = StateCopyFolder();
    errno = err != 0 ? err : EACCES;
    return {};
  }
  std::string base = path;
  if (folder != FolderOf(path)) {
    std::string whole = Absolute(path);
    std::replace(whole.begin(), whole.end(), '/', '%');
    if (whole.size() + 5 > NAME_MAX) whole = path.substr(path.rfind('/') + 1);
    base = folder + "/" + whole;
  }
  for (int i = 0; i < 100; ++i) {
    const std::string name = Beside(base, i == 0 ? std::string("~") : ".~" + std::to_string(i) + "~");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok && !SyncFolder(folder)) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      ::unlink(name.c_str());
      errno = err;
      return {};
    }
    return name;
  }
  errno = EEXIST;
  return {};
}

}  // namespace

// The C library's calls are checked one by one: Qt's QSaveFile (Qt 6.4)
// let a failed write or close pass and put an empty or cut file in place of
// the old one, reporting success; nor does it keep an owner, group or link.
UserFileWrite::UserFileWrite(const QString& fileName, std::string_view text, bool keepWayBack)
    : text_(text), keepWayBack_(keepWayBack) {
  Checked c = Check(fileName);
  shown_ = c.shown;
  path_ = std::move(c.path);
  exists_ = c.exists;
  old_ = c.st;
  attributes_ = std::move(c.attributes);
  outcome_ = c.outcome;
  if (!outcome_.Ok()) return;
  if (c.way == Way::InPlace) PrepareInPlace();
  else PrepareRename();
}

UserFileWrite::~UserFileWrite() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
  if (!copy_.empty() && !keepCopy_) ::unlink(copy_.c_str());
}

bool UserFileWrite::Fail(WriteStatus status, int err) {
  outcome_ = {status, "Cannot write " + shown_ + ": " + Why(err) + " !"};
  return false;
}

QString UserFileWrite::CopyText() const { return PathText(copy_); }

// The write in place failed (err); putBack: the old text is back (else
// backErr says why not, and the copy stays).
bool UserFileWrite::FailInPlace(int err, bool putBack, int backErr) {
  Fail(WriteStatus::CannotWrite, err);
  if (!putBack) {
    keepCopy_ = true;
    outcome_.unchanged = false;
    outcome_.message += "\nCannot put the old text back into " + shown_ + ": " + Why(backErr) +
                        " !\nA copy of the old text is kept in " + CopyText() + ".";
  }
  return false;
}

bool UserFileWrite::KeepOldText(bool fromFile) {
  if (fromFile) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat now {};
    std::string old;
    const bool read = fd >= 0 && ::fstat(fd, &now) == 0 && SameFile(now, old_) && ReadAll(fd, old);
    const int err = read ? 0 : fd < 0 ? errno : ESTALE;
    if (fd >= 0) ::close(fd);
    if (!read) return Fail(WriteStatus::CannotOpen, err);
    oldText_ = std::move(old);
  }
  std::string folder;
  copy_ = KeepCopy(path_, *oldText_, folder);
  if (!copy_.empty()) return true;
  const int err = errno;
  outcome_ = {WriteStatus::CannotOpen, "Cannot write " + shown_ + ": no copy of its old text can be kept in " +
                                           (folder.empty() ? QString("a home folder") : PathText(folder)) + ": " +
                                           Why(err) + " !"};
  return false;
}

void UserFileWrite::PrepareRename() {
  way_ = Way::Rename;
  Temp t = MakeTemp(path_, exists_ ? &old_ : nullptr, attributes_, text_);
  // Where the new file cannot be the user's (owner, group, attributes) or
  // cannot be made in the folder after all, the file takes the text itself.
  if (exists_ && (t.notLike || t.err == EACCES || t.err == EPERM)) {
    if (const std::optional<QString> why = InPlaceRefusal(path_)) {
      outcome_ = {WriteStatus::CannotOpen, "Cannot write " + shown_ + ": " + *why + " !"};
      return;
    }
    PrepareInPlace();
    return;
  }
  if (t.name.empty()) {
    Fail(WriteStatus::CannotOpen, t.err);
    return;
  }
  temp_ = std::move(t.name);
  if (exists_ && keepWayBack_) KeepOldText(true);
}

void UserFileWrite::PrepareInPlace() {
  way_ = Way::InPlace;
  fd_ = OpenInPlace(path_, old_);
  if (fd_ < 0) {
    const int err = errno;
    if (const std::optional<QString> why = err == EACCES ? InPlaceRefusal(path_) : std::nullopt)
      outcome_ = {WriteStatus::CannotOpen, "Cannot write " + shown_ + ": " + *why + " !"};
    else
      Fail(WriteStatus::CannotOpen, err);
    return;
  }
  std::string old;
  if (!ReadAll(fd_, old)) {
    Fail(WriteStatus::CannotOpen, errno);
    return;
  }
  oldText_ = std::move(old);
  KeepOldText(false);
}

bool UserFileWrite::PutInPlace() {
  if (!outcome_.Ok() || placed_) return outcome_.Ok();
  if (way_ == Way::Rename) {
    const std::string temp = std::exchange(temp_, std::string());
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return Fail(WriteStatus::CannotWrite, err);
    }
    placed_ = true;
    return true;
  }
  // In place, its old text kept in the copy: written back when any step
  // fails (where nothing went into the file, it is as it was).
  const int fd = std::exchange(fd_, -1);
  size_t written = 0;
  bool ok = WriteAll(fd, text_, &written);
  bool touched = written > 0;
  if (ok) {
    touched = true;
    ok = ::ftruncate(fd, static_cast<off_t>(text_.size())) == 0 && ::fsync(fd) == 0;
  }
  if (!ok) {
    const int err = errno;
    bool back = !touched || WriteBack(fd, *oldText_);
    int backErr = errno;
    if (::close(fd) != 0 && touched && back) {
      back = false;
      backErr = errno;
    }
    return FailInPlace(err, back, backErr);
  }
  if (::close(fd) != 0) {
    // A close that fails may have lost what was written: the old text again.
    const int err = errno;
    const int again = OpenInPlace(path_, old_);
    bool back = again >= 0 && WriteBack(again, *oldText_);
    int backErr = errno;
    if (again >= 0 && ::close(again) != 0 && back) {
      back = false;
      backErr = errno;
    }
    return FailInPlace(err, back, backErr);
  }
  placed_ = true;
  return true;
}

WriteOutcome UserFileWrite::PutBack() {
  if (!placed_) return {};
  placed_ = false;
  if (!exists_) {
    if (::unlink(path_.c_str()) != 0)
      return {WriteStatus::CannotWrite, "Cannot remove the new file " + shown_ + " again: " + Why(errno) + " !", false};
    return {};
  }
  bool ok = false;
  int err = 0;
  if (way_ == Way::InPlace) {
    const int fd = OpenInPlace(path_, old_);
    ok = fd >= 0 && WriteBack(fd, *oldText_);
    err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
  } else {
    const Temp t = MakeTemp(path_, &old_, attributes_, *oldText_);
    err = t.err;
    ok = !t.name.empty() && ::rename(t.name.c_str(), path_.c_str()) == 0;
    if (!t.name.empty() && !ok) {
      err = errno;
      ::unlink(t.name.c_str());
    }
  }
  if (ok) return {};
  keepCopy_ = true;
  return {WriteStatus::CannotWrite,
          "Cannot put the old text back into " + shown_ + ": " + Why(err) + " !\nA copy of the old text is kept in " +
              CopyText() + ".",
          false};
}

WriteOutcome WriteFileSafely(const QString& fileName, std::string_view text) {
  UserFileWrite write(fileName, text);
  write.PutInPlace();
  return write.Outcome();
}

WriteOutcome WriteFilesTogether(std::span<const FileText> files) {
  std::vector<std::unique_ptr<UserFileWrite>> writes;
  writes.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    writes.push_back(std::make_unique<UserFileWrite>(files[i].fileName, files[i].text, i + 1 < files.size()));
    if (!writes.back()->Outcome().Ok()) return writes.back()->Outcome();
  }
  for (size_t i = 0; i < writes.size(); ++i) {
    if (writes[i]->PutInPlace()) continue;
    WriteOutcome out = writes[i]->Outcome();
    for (size_t j = i; j-- > 0;) {
      if (const WriteOutcome back = writes[j]->PutBack(); !back.Ok()) {
        out.message += "\n" + back.message;
        out.unchanged = false;
      }
    }
    return out;
  }
  return {};
}

std::optional<QString> WriteRefusal(const QString& fileName) {
  Checked c = Check(fileName);
  if (c.outcome.Ok()) return std::nullopt;
  return c.outcome.message;
}

}  // namespace brisko
