// POSIX access lists and extended attributes of test files, set and read
// with the system's own tools (setfacl and getfacl, package acl) and calls,
// so that what a test expects does not come from the code it tests.
#pragma once

#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// A text as one word of the shell.
inline std::string ShellWord(const std::string& s) {
  std::string w = "'";
  for (const char c : s) w += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return w + "'";
}

// What a shell command prints; nullopt when it fails.
inline std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[1024];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (::pclose(p) != 0) return std::nullopt;
  return out;
}

// The access list of a file as getfacl shows it: its entries with numeric
// ids, the default ones of a folder too, no header ("(unreadable)" when it
// cannot be read).
inline std::string AccessListOf(const std::string& file) {
  return CommandOutput("getfacl -cn " + ShellWord(file)).value_or("(unreadable)");
}

// Adds entries to the access list of file (setfacl -m "u:4202:rw",
// "d:g:4210:rw", ...); false when setfacl fails.
inline bool SetAccessList(const std::string& file, const std::string& entries) {
  return CommandOutput("setfacl -m " + ShellWord(entries) + " " + ShellWord(file)).has_value();
}

// An extended attribute of file (a link not followed), or "(none)".
inline std::string AttributeOf(const std::string& file, const char* name) {
  char buf[256];
  const ssize_t n = ::lgetxattr(file.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string("(none)") : std::string(buf, static_cast<size_t>(n));
}

// Why access lists and user attributes cannot be tried in folder (no
// setfacl, a file system without them); none when they can.
inline std::optional<std::string> NoAccessLists(const std::string& folder) {
  const std::string probe = folder + "/acl_probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) std::fclose(f);
  std::optional<std::string> why;
  if (!CommandOutput("command -v setfacl getfacl")) why = "setfacl and getfacl are not installed (package acl)";
  else if (!SetAccessList(probe, "u:65534:rw")) why = "the file system of " + folder + " has no access lists";
  else if (::setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
    why = "the file system of " + folder + " has no user attributes";
  ::unlink(probe.c_str());
  return why;
}
