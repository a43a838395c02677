#include "UserFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "FileNames.h"

namespace brisko {

namespace {

// Every byte into fd from where it stands (short writes and interruptions
// are taken up).
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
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

// A folder as the user reads it: whole and clean.
QString FolderText(const std::string& folder) {
  return QDir::cleanPath(QFileInfo(TextOfBytes(folder)).absoluteFilePath());
}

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

// The name as typed, and where links lead elsewhere the file written:
// "<name>, which is <file>".
QString Shown(const QString& name, const std::string& path) {
  QString real;
  if (char buf[PATH_MAX]; ::realpath(path.c_str(), buf) != nullptr) {
    real = TextOfBytes(buf);
  } else if (::realpath(FolderOf(path).c_str(), buf) != nullptr) {
    const std::string folder = buf;
    real = TextOfBytes(folder + (folder == "/" ? "" : "/") + path.substr(path.rfind('/') + 1));
  } else {
    real = QDir::cleanPath(QFileInfo(TextOfBytes(path)).absoluteFilePath());
  }
  if (real == QDir::cleanPath(QFileInfo(name).absoluteFilePath())) return name;
  return name + ", which is " + real;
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

// A file found by name and checked for a write, nothing opened.
struct Checked {
  QString shown;          // the name as typed [, which is <file>]
  std::string path;       // the file written (bytes)
  bool exists = false;
  struct stat st {};
  WriteOutcome outcome;   // Ok when it may be written
};

Checked Check(const QString& fileName) {
  Checked c;
  c.path = FileBytes(fileName);
  const int err = Follow(c.path);
  c.shown = err == 0 ? Shown(fileName, c.path) : fileName;
  auto refuse = [&c](WriteStatus status, const QString& why) {
    c.outcome = {status, "Cannot write " + c.shown + ": " + why + " !"};
    return c;
  };
  if (err != 0) return refuse(WriteStatus::CannotOpen, Why(err));
  if (::stat(c.path.c_str(), &c.st) == 0) {
    c.exists = true;
    if (!S_ISREG(c.st.st_mode)) return refuse(WriteStatus::CannotOpen, "it is " + KindOf(c.st.st_mode) + ", not a regular file");
    if (TargetIsProtected(c.path, c.st)) return refuse(WriteStatus::Protected, "the file is write-protected");
    return c;
  }
  if (errno != ENOENT) return refuse(WriteStatus::CannotOpen, Why(errno));
  // A new file: its folder must be there and take it.
  const std::string folder = FolderOf(c.path);
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) {
    if (errno == ENOENT) return refuse(WriteStatus::CannotOpen, "the folder " + FolderText(folder) + " does not exist");
    return refuse(WriteStatus::CannotOpen, Why(errno));
  }
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return refuse(WriteStatus::CannotOpen, Why(errno));
    return refuse(WriteStatus::CannotOpen, "the folder " + FolderText(folder) + " is not writable");
  }
  return c;
}

// Whether a rename in the file's folder may replace the file without
// changing what the user had: the file has no other name, and the folder
// lets us make files and rename them (a sticky folder only over a file of
// ours, or in a folder of ours).
bool RenameMayReplace(const std::string& path, const struct stat& file) {
  if (file.st_nlink != 1) return false;
  const std::string folder = FolderOf(path);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return false;
  const uid_t me = ::geteuid();
  return (dir.st_mode & S_ISVTX) == 0 || me == 0 || me == file.st_uid || me == dir.st_uid;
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

// A temporary file beside path holding text whole (synced and closed), with
// the mode, owner and group of the file like (of a new file when none).
struct Temp {
  std::string name;   // empty when it could not be made
  int err = 0;
  bool ownerLost = false;  // like's owner or group cannot be given to a new file
};

Temp MakeTemp(const std::string& path, const struct stat* like, std::string_view text) {
  Temp t{path + ".XXXXXX"};
  const int fd = ::mkostemp(t.name.data(), O_CLOEXEC);
  if (fd < 0) return {{}, errno};
  auto fail = [&](int err, bool ownerLost) {
    ::close(fd);
    ::unlink(t.name.c_str());
    return Temp{{}, err, ownerLost};
  };
  mode_t mode = 0;
  if (like) {
    mode = like->st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return fail(errno, false);
    // The owner and group first: a change of owner clears the set-id bits
    // that the mode then gives back.
    if ((now.st_uid != like->st_uid || now.st_gid != like->st_gid) &&
        ::fchown(fd, now.st_uid == like->st_uid ? static_cast<uid_t>(-1) : like->st_uid,
                 now.st_gid == like->st_gid ? static_cast<gid_t>(-1) : like->st_gid) != 0)
      return fail(errno, true);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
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
  outcome_ = c.outcome;
  if (!outcome_.Ok()) return;
  if (exists_ && !RenameMayReplace(path_, old_)) PrepareInPlace();
  else PrepareRename();
}

UserFileWrite::~UserFileWrite() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

bool UserFileWrite::Fail(WriteStatus status, int err) {
  outcome_ = {status, "Cannot write " + shown_ + ": " + Why(err) + " !"};
  return false;
}

void UserFileWrite::PrepareRename() {
  way_ = Way::Rename;
  Temp t = MakeTemp(path_, exists_ ? &old_ : nullptr, text_);
  // Where the new file cannot be the user's (owner, group) or cannot be made
  // in the folder after all, the file takes the text itself.
  if (exists_ && (t.ownerLost || t.err == EACCES || t.err == EPERM)) {
    PrepareInPlace();
    return;
  }
  if (t.name.empty()) {
    Fail(WriteStatus::CannotOpen, t.err);
    return;
  }
  temp_ = std::move(t.name);
  if (exists_ && keepWayBack_) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat now {};
    std::string old;
    const bool read = fd >= 0 && ::fstat(fd, &now) == 0 && SameFile(now, old_) && ReadAll(fd, old);
    const int err = read ? 0 : fd < 0 ? errno : ESTALE;
    if (fd >= 0) ::close(fd);
    if (!read) {
      Fail(WriteStatus::CannotOpen, err);
      return;
    }
    oldText_ = std::move(old);
  }
}

void UserFileWrite::PrepareInPlace() {
  way_ = Way::InPlace;
  fd_ = OpenInPlace(path_, old_);
  if (fd_ < 0) {
    if (errno == EACCES) {
      outcome_ = {WriteStatus::CannotOpen, "Cannot write " + shown_ +
                                               ": it must be written in place, which needs it readable (to keep "
                                               "its old text until the new one is whole) !"};
      return;
    }
    Fail(WriteStatus::CannotOpen, errno);
    return;
  }
  std::string old;
  if (!ReadAll(fd_, old)) {
    Fail(WriteStatus::CannotOpen, errno);
    return;
  }
  oldText_ = std::move(old);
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
  // In place: the old text goes back when any step fails.
  const int fd = std::exchange(fd_, -1);
  if (!(WriteAll(fd, text_) && ::ftruncate(fd, static_cast<off_t>(text_.size())) == 0 && ::fsync(fd) == 0)) {
    const int err = errno;
    WriteBack(fd, *oldText_);
    ::close(fd);
    return Fail(WriteStatus::CannotWrite, err);
  }
  if (::close(fd) != 0) {
    // A close that fails may have lost what was written: the old text again.
    const int err = errno;
    if (const int again = OpenInPlace(path_, old_); again >= 0) {
      WriteBack(again, *oldText_);
      ::close(again);
    }
    return Fail(WriteStatus::CannotWrite, err);
  }
  placed_ = true;
  return true;
}

WriteOutcome UserFileWrite::PutBack() {
  if (!placed_) return {};
  placed_ = false;
  auto failed = [this](int err) {
    return WriteOutcome{WriteStatus::CannotWrite,
                        "Cannot put the old text back into " + shown_ + ": " + Why(err) + " !"};
  };
  if (!exists_) {
    if (::unlink(path_.c_str()) != 0) return failed(errno);
    return {};
  }
  if (way_ == Way::InPlace) {
    const int fd = OpenInPlace(path_, old_);
    if (fd < 0) return failed(errno);
    const bool ok = WriteBack(fd, *oldText_);
    const int err = errno;
    if (::close(fd) != 0 || !ok) return failed(ok ? errno : err);
    return {};
  }
  Temp t = MakeTemp(path_, &old_, *oldText_);
  if (t.name.empty()) return failed(t.err);
  if (::rename(t.name.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    ::unlink(t.name.c_str());
    return failed(err);
  }
  return {};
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
    for (size_t j = i; j-- > 0;)
      if (const WriteOutcome back = writes[j]->PutBack(); !back.Ok()) out.message += "\n" + back.message;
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
