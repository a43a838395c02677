/* Injected failures of the C library's file calls, for the write-failure
   tests of the program's writers. Linked into a test program, the library
   defines write, writev, pwrite, pwrite64, ftruncate, ftruncate64, fsync,
   fdatasync, close, rename, renameat, renameat2, link and linkat: the program's own definitions come
   before the C library's, so Qt's calls land here. Each call is passed on to
   the C library, and counted when it concerns a file in the watched folder
   (a descriptor open on such a file, or a target name in it; a close only
   when the file was open for writing). The n-th
   counted call fails instead (or each from it on, or the process is killed
   there: see below): a write, truncate, sync or rename is not done and returns
   -1 with errno EIO (ENOSPC for writes); a close is done and returns -1 with
   EIO, as a close whose delayed write failed does. */
#ifndef BRISKO_FAULTSHIM_H
#define BRISKO_FAULTSHIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Starts counting calls on files in folder dir (an absolute path, no
   trailing "/"); the fail_at-th counted call from now on fails (0: none
   fails). An empty dir stops the counting. */
void faultshim_watch(const char* dir, long fail_at);
/* The same, and from the fail_at-th counted call on every counted call
   fails (a failed write and then its way back failing too). */
void faultshim_watch_failing_from(const char* dir, long fail_at);
/* The same, and the process is killed (SIGKILL) at the kill_at-th counted
   call, as a crash or a power cut would stop it there: a write of more than
   one byte writes half its bytes first, any other call is not done. */
void faultshim_watch_killing_at(const char* dir, long kill_at);
/* Calls counted since faultshim_watch; whether the chosen one has failed. */
long faultshim_count(void);
int faultshim_failed(void);
/* The counted calls in order, separated by blanks ("write close rename"). */
const char* faultshim_calls(void);
/* What the failed call was ("write", "fsync", "close", "rename", ...), or "". */
const char* faultshim_failed_call(void);

#ifdef __cplusplus
}
#endif

#endif
