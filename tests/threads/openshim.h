/* Opens of files by the three libraries refused as a process out of file
   descriptors refuses them. Linked into a test program, this file defines
   open, fopen and mkostemp, which come before the C library's: each call
   is passed on, and counted when it comes from code of libdravlin,
   libgorvunex or libplimsek on a thread that counts. The chosen counted
   call fails with errno EMFILE, and so does every later counted call, or
   only every later one for the same file. */
#ifndef BRISKO_OPENSHIM_H
#define BRISKO_OPENSHIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* The calling thread counts the libraries' opens from now on; the
   fail_from-th fails (0: none fails), and so does every later one, or
   with same_file only every later one of the same name. */
void openshim_count(long fail_from, int same_file);
/* The calling thread stops counting; the number of opens it counted. */
long openshim_stop(void);

#ifdef __cplusplus
}
#endif

#endif
