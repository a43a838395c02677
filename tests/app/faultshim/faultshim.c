/* See faultshim.h. */
#define _GNU_SOURCE
#include "faultshim.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* Holds the watched folder with a "/" appended, so "/tmp/x" is kept as "/tmp/x/" and a prefix
   match cannot also take in a sibling folder such as "/tmp/xy". */
static char watched[PATH_MAX];
/* Zero means nothing is watched; otherwise the folder's length plus one for the slash (7 for
   "/tmp/x/"). */
static size_t watched_len;
static long counted, fail_at, kill_at;
static int failing_on; /* every counted call from fail_at on fails */
static int kill_after_half; /* the write being counted writes half, then the process dies */
static const char* failed_call = "";
static char calls[4096];
static size_t calls_len;

void faultshim_watch(const char* dir, long n) {
  size_t len = dir ? strlen(dir) : 0;
  /* A folder name that would not fit with its slash is treated as empty, which stops the counting. */
  if (len >= sizeof watched - 1) len = 0;
  memcpy(watched, dir ? dir : "", len);
  watched[len] = '/';
  watched[len + 1] = '\0';
  /* An empty or null dir leaves watched_len at 0, so every check below answers "not concerned". */
  watched_len = len == 0 ? 0 : len + 1;
  counted = 0;
  fail_at = n;
  kill_at = 0;
  failing_on = 0;
  kill_after_half = 0;
  failed_call = "";
  calls_len = 0;
  calls[0] = '\0';
}

void faultshim_watch_failing_from(const char* dir, long n) {
  faultshim_watch(dir, n);
  /* Only a positive n switches this on; with n 0 no call is chosen to fail. */
  failing_on = n > 0;
}

void faultshim_watch_killing_at(const char* dir, long n) {
  /* A fail_at of 0 never equals counted, which is at least 1 when compared, so here nothing fails
     and only the kill happens. */
  faultshim_watch(dir, 0);
  kill_at = n;
}

const char* faultshim_calls(void) { return calls; }

long faultshim_count(void) { return counted; }
int faultshim_failed(void) { return failed_call[0] != '\0'; }
const char* faultshim_failed_call(void) { return failed_call; }

static int in_watched(const char* path) {
  /* Because watched ends in "/", the folder itself does not match, only names inside it. */
  return watched_len > 0 && path != NULL && strncmp(path, watched, watched_len) == 0;
}

/* A descriptor open on a file of the watched folder (an unnamed temporary
   file shows as "<folder>/#<number> (deleted)"). */
static int fd_watched(int fd) {
  if (watched_len == 0 || fd < 0) return 0;
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  /* readlink writes no terminating NUL, hence one byte is kept free and the NUL is set below. */
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return 0;
  target[n] = '\0';
  return in_watched(target);
}

/* A name relative to the descriptor dirfd (or to the working folder). */
static int name_watched(int dirfd, const char* path) {
  if (watched_len == 0 || path == NULL) return 0;
  if (path[0] == '/') return in_watched(path);
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (getcwd(base, sizeof base) == NULL) return 0;
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, base, sizeof base - 1);
    if (n <= 0) return 0;
    base[n] = '\0';
  }
  const size_t len = strlen(base);
  /* A relative name counts when its base folder is the watched folder itself (the same text
     without the trailing slash) or lies below it; the name's own parts are not looked at. */
  if (len + 1 == watched_len && strncmp(base, watched, len) == 0) return 1;
  return len + 1 > watched_len && strncmp(base, watched, watched_len) == 0;
}

/* Counts a call that concerns the watched folder; true when it is the one
   to fail. */
static int fail_now(int concerned, const char* call) {
  if (!concerned) return 0;
  const size_t len = strlen(call);
  /* The two extra bytes are the blank and the NUL; once the log is full, calls are still counted
     but no longer listed. */
  if (calls_len + len + 2 < sizeof calls) {
    if (calls_len > 0) calls[calls_len++] = ' ';
    memcpy(calls + calls_len, call, len + 1);
    calls_len += len;
  }
  ++counted;
  /* At the kill point a write is let through so that it can write half its bytes before dying; any
     other call dies before it is done. */
  if (counted == kill_at) {
    if (strcmp(call, "write") == 0) {
      kill_after_half = 1;
      return 0;
    }
    raise(SIGKILL);
  }
  /* A call fails when it is the chosen one, or, with failing_on set, any call after it. */
  if (counted != fail_at && !(failing_on && counted > fail_at)) return 0;
  /* Only the chosen call is recorded, so later failures in failing mode leave
     faultshim_failed_call unchanged. */
  if (counted == fail_at) failed_call = call;
  return 1;
}

/* RTLD_NEXT finds the next definition after this library's, the C library's, and it is looked up
   anew on each call. */
#define NEXT(name) ((name##_fn)dlsym(RTLD_NEXT, #name))

typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*writev_fn)(int, const struct iovec*, int);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*pwrite64_fn)(int, const void*, size_t, off64_t);
typedef int (*ftruncate_fn)(int, off_t);
typedef int (*ftruncate64_fn)(int, off64_t);
typedef int (*fsync_fn)(int);
typedef int (*fdatasync_fn)(int);
typedef int (*close_fn)(int);
typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);
typedef int (*renameat2_fn)(int, const char*, int, const char*, unsigned int);
typedef int (*link_fn)(const char*, const char*);
typedef int (*linkat_fn)(int, const char*, int, const char*, int);

ssize_t write(int fd, const void* buf, size_t n) {
  if (fail_now(fd_watched(fd), "write")) {
    errno = ENOSPC;
    return -1;
  }
  if (kill_after_half) {
    /* A one-byte write writes nothing before the kill. */
    if (n > 1) NEXT(write)(fd, buf, n / 2);
    raise(SIGKILL);
  }
  return NEXT(write)(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int cnt) {
  if (fail_now(fd_watched(fd), "writev")) {
    errno = ENOSPC;
    return -1;
  }
  return NEXT(writev)(fd, iov, cnt);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
  if (fail_now(fd_watched(fd), "pwrite")) {
    errno = ENOSPC;
    return -1;
  }
  return NEXT(pwrite)(fd, buf, n, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t off) {
  if (fail_now(fd_watched(fd), "pwrite64")) {
    errno = ENOSPC;
    return -1;
  }
  return NEXT(pwrite64)(fd, buf, n, off);
}

int ftruncate(int fd, off_t length) {
  if (fail_now(fd_watched(fd), "ftruncate")) {
    errno = EIO;
    return -1;
  }
  return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  if (fail_now(fd_watched(fd), "ftruncate64")) {
    errno = EIO;
    return -1;
  }
  return NEXT(ftruncate64)(fd, length);
}

int fsync(int fd) {
  if (fail_now(fd_watched(fd), "fsync")) {
    errno = EIO;
    return -1;
  }
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  if (fail_now(fd_watched(fd), "fdatasync")) {
    errno = EIO;
    return -1;
  }
  return NEXT(fdatasync)(fd);
}

/* Only a close of a file open for writing counts: closing a file that was
   read can lose nothing. */
int close(int fd) {
  /* The access mode is read before the real close, since the descriptor and its /proc link are
     gone afterwards. */
  const int flags = fcntl(fd, F_GETFL);
  const int writing = flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
  const int fail = fail_now(writing && fd_watched(fd), "close");
  /* The real close always runs even when a failure is reported, so the descriptor is released as
     after a close whose delayed write failed. */
  const int r = NEXT(close)(fd);
  if (fail) {
    errno = EIO;
    return -1;
  }
  return r;
}

int rename(const char* from, const char* to) {
  /* Only the target name decides, so a rename counts when it moves a file into the watched folder,
     wherever it came from. */
  if (fail_now(name_watched(AT_FDCWD, to), "rename")) {
    errno = EIO;
    return -1;
  }
  return NEXT(rename)(from, to);
}

int renameat(int fromdir, const char* from, int todir, const char* to) {
  if (fail_now(name_watched(todir, to), "renameat")) {
    errno = EIO;
    return -1;
  }
  return NEXT(renameat)(fromdir, from, todir, to);
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned int flags) {
  if (fail_now(name_watched(todir, to), "renameat2")) {
    errno = EIO;
    return -1;
  }
  return NEXT(renameat2)(fromdir, from, todir, to, flags);
}

int link(const char* from, const char* to) {
  /* Like rename: the new name's place decides whether the call counts. */
  if (fail_now(name_watched(AT_FDCWD, to), "link")) {
    errno = EIO;
    return -1;
  }
  return NEXT(link)(from, to);
}

int linkat(int fromdir, const char* from, int todir, const char* to, int flags) {
  if (fail_now(name_watched(todir, to), "linkat")) {
    errno = EIO;
    return -1;
  }
  return NEXT(linkat)(fromdir, from, todir, to, flags);
}
