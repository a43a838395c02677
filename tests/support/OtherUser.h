// Running part of a test in a child process, as another user where it
// must be one (the tests run as root in CI): the child becomes the user,
// runs the part and hands back the text it returns. No test that uses it
// runs threads, so that the child may do anything.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A user, the groups he is in (the first is his own) and his home folder
// (where given, the child's HOME, as a login makes it).
struct UserIds {
  uid_t uid;
  std::vector<gid_t> groups;
  std::string home = {};
};

// How a child ended, and the text its part returned.
struct ChildEnd {
  std::string out;
  int status = 0;  // as waitpid gives it
  bool Exited() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  bool Killed(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

// Runs part in a child process, as user where given; "(could not become
// the user)" when the child could not.
inline ChildEnd InChild(const std::function<std::string()>& part, const std::optional<UserIds>& user = std::nullopt) {
  ChildEnd end;
  int fds[2];
  if (::pipe(fds) != 0) return {"(no pipe)", -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out = "(could not become the user)";
    if (!user || (!user->groups.empty() && ::setgroups(user->groups.size(), user->groups.data()) == 0 &&
                  ::setgid(user->groups.front()) == 0 && ::setuid(user->uid) == 0)) {
      if (user && !user->home.empty()) ::setenv("HOME", user->home.c_str(), 1);
      out = part();
    }
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) end.out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &end.status, 0);
  return end;
}
