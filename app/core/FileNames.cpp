#include "FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QUtf8StringView>
#include <climits>
#include <cstdlib>

std::string FileBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString TextOfBytes(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  if (QUtf8StringView(bytes.data(), size).isValidUtf8())
    return QFile::decodeName(QByteArray(bytes.data(), size));
  return QString::fromLatin1(bytes.data(), size);
}

std::string FileNameTooLong(std::string_view key, std::string_view name, size_t maxBytes, std::string_view folder) {
  bool beyondAscii = false;
  for (const char c : name) beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
  std::string m(key);
  m += ": the file name takes " + std::to_string(name.size()) + " bytes";
  if (beyondAscii) m += " (a letter beyond ASCII takes two to four)";
  m += ", more than the " + std::to_string(maxBytes) + " bytes that fit: ";
  m += name;
  if (!folder.empty()) {
    m += "\nThe folder ";
    m += folder;
    m += " makes it too long: move the project or the file to a folder with a shorter name !";
  } else {
    m += "\nMove the file to a folder with a shorter name, or give it a shorter name !";
  }
  return m;
}

namespace {

// Calls f with each part of a name between its "/" separators, empty ones
// included.
template <class F> void ForEachPart(std::string_view name, F f) {
  for (size_t at = 0; at <= name.size();) {
    size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    f(name.substr(at, end - at));
    at = end + 1;
  }
}

bool HasDotParts(std::string_view name) {
  bool dots = false;
  ForEachPart(name, [&dots](std::string_view part) { dots = dots || part == "." || part == ".."; });
  return dots;
}

// The folder above a path that has no "." or ".." parts: "/" above "/" and
// above a folder of the root, "" (the working folder) above a single part.
std::string Above(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

std::string ResolvedName(std::string_view name) {
  if (!HasDotParts(name)) return std::string(name);
  std::string done = !name.empty() && name[0] == '/' ? "/" : "";  // where the system has got to
  bool exact = true;  // done is a folder the system reaches; else the rest is shown as written
  auto append = [&done](std::string_view part) {
    if (!done.empty() && done.back() != '/') done += '/';
    done += part;
  };
  // ".." from done: false when the system would not get there (done is no folder).
  auto up = [&done]() {
    if (done == "/") return true;
    if (done.empty()) {
      char cwd[PATH_MAX];
      if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
      done = Above(cwd);
      return true;
    }
    struct stat st {};
    if (::lstat(done.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      done = Above(done);
      return true;
    }
    // A linked folder: up from where the link leads.
    char real[PATH_MAX];
    if (!S_ISLNK(st.st_mode) || ::realpath(done.c_str(), real) == nullptr || ::stat(real, &st) != 0 ||
        !S_ISDIR(st.st_mode))
      return false;
    done = Above(real);
    return true;
  };
  ForEachPart(name, [&](std::string_view part) {
    if (part.empty() || part == ".") return;
    if (part == ".." && exact && up()) return;
    if (part == "..") exact = false;
    append(part);
  });
  return done.empty() ? std::string(".") : done;
}

std::string WithNamesResolved(std::string message, std::initializer_list<std::string_view> names) {
  // A piece of a name shorter than this is not taken for the name.
  constexpr size_t kLeast = 8;
  for (const std::string_view name : names) {
    if (name.size() < kLeast || !HasDotParts(name)) continue;
    const std::string shown = ResolvedName(name);
    if (message.find(name) != std::string::npos) {
      for (size_t at = 0; (at = message.find(name, at)) != std::string::npos; at += shown.size())
        message.replace(at, name.size(), shown);
      continue;
    }
    // Cut at the message's end: a piece of the name's front after a blank.
    bool found = false;
    for (size_t k = std::min(name.size(), message.size()); k >= kLeast && !found; --k) {
      const size_t at = message.size() - k;
      if (at > 0 && message[at - 1] == ' ' && message.compare(at, k, name.substr(0, k)) == 0) {
        message.replace(at, k, shown);
        found = true;
      }
    }
    // Its front left off: "..." and a piece of the name's end.
    for (size_t j = 1; j + kLeast <= name.size() && !found; ++j) {
      const std::string_view tail = name.substr(j);
      for (const std::string_view mark : {std::string_view("..."), std::string_view("\xE2\x80\xA6")}) {
        const std::string marked = std::string(mark) + std::string(tail);
        if (const size_t at = message.find(marked); at != std::string::npos) {
          message.replace(at, marked.size(), shown);
          found = true;
          break;
        }
      }
    }
  }
  return message;
}

QString ShownName(const QString& name) {
  const std::string bytes = FileBytes(name);
  return HasDotParts(bytes) ? TextOfBytes(ResolvedName(bytes)) : name;
}
