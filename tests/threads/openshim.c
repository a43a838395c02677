/* See openshim.h. */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include "openshim.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

/* Counting state is per thread, so one thread's counting never affects opens made on other
   threads. */
static _Thread_local int counting, only_same_file;
static _Thread_local long counted, failing_from;
/* Holds the name of the first refused file. With only_same_file set, later counted opens fail only
   when their name matches it exactly. */
static _Thread_local char failed_name[4096];

void openshim_count(long fail_from, int same_file) {
  counting = 1;
  counted = 0;
  failing_from = fail_from;
  only_same_file = same_file;
  failed_name[0] = '\0';
}

long openshim_stop(void) {
  counting = 0;
  return counted;
}

/* Whether code at address `at` belongs to one of the three libraries. */
static int in_libraries(const void* at) {
  Dl_info info;
  if (dladdr(at, &info) == 0 || info.dli_fname == NULL) return 0;
  const char* base = strrchr(info.dli_fname, '/');
  base = base ? base + 1 : info.dli_fname;
  return strcmp(base, "libdravlin.so") == 0 || strcmp(base, "libgorvunex.so") == 0 ||
         strcmp(base, "libplimsek.so") == 0;
}

/* Counts the call from `caller` for file `name`; whether it must fail. */
static int refused(const void* caller, const char* name) {
  if (!counting || !in_libraries(caller)) return 0;
  ++counted;
  /* Example: with fail_from 3, counted calls 1 and 2 pass. Call 3 is refused and its name is
     saved, and later calls are refused as well. */
  if (failing_from <= 0 || counted < failing_from) return 0;
  if (counted == failing_from) {
    /* The size minus one keeps the last byte zero. Names longer than that are cut short, so they
       never match a later full name. */
    strncpy(failed_name, name, sizeof failed_name - 1);
  } else if (only_same_file && strcmp(name, failed_name) != 0) {
    return 0;
  }
  errno = EMFILE;
  return 1;
}

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  /* The mode argument is passed only with O_CREAT or O_TMPFILE; reading it otherwise would read an
     argument that is not there. */
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  /* The return address is in the code that called this wrapper, and that code decides whether the
     call is counted. */
  if (refused(__builtin_return_address(0), path)) return -1;
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))next("open");
  return real(path, flags, mode);
}

FILE* fopen(const char* restrict path, const char* restrict mode) {
  if (refused(__builtin_return_address(0), path)) return NULL;
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) next("fopen");
  return real(path, mode);
}

int mkostemp(char* tmpl, int flags) {
  if (refused(__builtin_return_address(0), tmpl)) return -1;
  int (*real)(char*, int) = (int (*)(char*, int))next("mkostemp");
  return real(tmpl, flags);
}
