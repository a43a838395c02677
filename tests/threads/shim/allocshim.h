/* The allocations that the three libraries make, seen from a test program.
   Linked into a test program, allocshim.cpp defines operator new and
   delete in all their forms (and, outside the sanitizer builds, malloc,
   calloc, realloc, free and the aligned allocations), which come before the
   C++ and C libraries' own: each call is passed on, to the next definition
   (the C++ library's, or a sanitizer runtime's) or to the C library's
   allocator under its own names. An allocation is the libraries' when the
   innermost code that asks for it, outside the C and C++ runtime, belongs to
   libdravlin, libgorvunex or libplimsek (wherever they were loaded from). A
   callback of the test program that a library calls is the test program's.
   What the dynamic loader allocates while it works for the libraries (a
   model library that F_MDX loads, a thread's block of a library's
   thread-local data) counts as theirs where memory is refused, and as the
   loader's in the account of what is not given back.

   Two uses: a thread that counts has the libraries' allocations refused as
   a process whose memory has run short refuses them (operator new throws
   std::bad_alloc, the nothrow forms and malloc return null with errno
   ENOMEM); and the process can keep account of the libraries' allocations
   that were not given back. */
#ifndef BRISKO_ALLOCSHIM_H
#define BRISKO_ALLOCSHIM_H

#ifdef __cplusplus
extern "C" {
#endif

/* The calling thread counts the libraries' allocations from now on; the
   fail_at-th fails (0: none fails), and with every_later every one after it
   too. */
void allocshim_count(long fail_at, int every_later);
/* The calling thread stops counting; the number of allocations it counted. */
long allocshim_stop(void);

/* From now on (on), or no longer (0), the process keeps account of the
   libraries' allocations, on every thread, until each is freed; starting
   forgets what was kept before. */
void allocshim_track(int on);
/* The number of the libraries' allocations made while the account was kept
   that are not freed yet, and their bytes in *bytes; -1 when there were
   more than the account can hold. */
long allocshim_unfreed(unsigned long* bytes);
/* The number of the libraries' allocations made while the account was kept. */
long allocshim_seen(void);

/* Whether the C library's allocations (malloc and its kin) are seen too:
   not in the sanitizer builds, whose runtimes own malloc. */
int allocshim_counts_malloc(void);

#ifdef __cplusplus
}
#endif

#endif
