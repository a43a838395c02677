#include "core/ExportSeries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace brisko {

void AppendFixed6(std::string& out, double value) {
  char buf[400];  // the widest double with six decimals fits easily
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  out.append(buf, r.ptr);
}

std::string ExportSeriesText(bool monthly, std::string_view caption,
                             std::span<const float> values) {
  std::string out;
  out.reserve(caption.size() + 24 + values.size() * 18);
  out += monthly ? "!TimeStep(month)," : "!TimeStep(day),";
  out += caption;
  out += '\n';
  char num[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto r = std::to_chars(num, num + sizeof num, i + 1);
    out.append(num, r.ptr);
    out += ',';
    AppendFixed6(out, static_cast<double>(values[i]));
    out += '\n';
  }
  return out;
}

namespace {

// Every byte into fd (short writes and interruptions are taken up).
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The target of a write: a link is followed, so that the link stays and
// its file is replaced.
std::string TargetOf(const QString& fileName) {
  std::string target = QFile::encodeName(fileName).toStdString();
  if (char real[PATH_MAX]; ::realpath(target.c_str(), real) != nullptr) target = real;
  return target;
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

bool TargetIsProtected(const std::string& target, const struct stat& st) {
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    return true;
  const uid_t uid = ::geteuid();
  return uid == 0 && !ModeLetsWrite(st, uid);
}

}  // namespace

bool IsWriteProtected(const QString& fileName) {
  const std::string target = TargetOf(fileName);
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 && TargetIsProtected(target, st);
}

QString WriteProtectedMessage(const QString& fileName) {
  return "Cannot write " + fileName + ": the file is write-protected !";
}

// The C library's calls are checked one by one: Qt's QSaveFile (Qt 6.4)
// let a failed write or close pass and put an empty or cut file in place of
// the old one, reporting success.
WriteStatus WriteFileSafely(const QString& fileName, std::string_view text) {
  const std::string target = TargetOf(fileName);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return WriteStatus::CannotOpen;
  if (exists && TargetIsProtected(target, old)) return WriteStatus::Protected;

  std::string temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return WriteStatus::CannotOpen;
  // The new file gets the old one's permissions, or those of a new file.
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return WriteStatus::CannotWrite;
  }
  return WriteStatus::Ok;
}

}  // namespace brisko
