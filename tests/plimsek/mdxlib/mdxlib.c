/* Stand-in for a sibling model library: a model-index function over a small
 * table of variable names. Built several times with different settings:
 *   MDX_BASE   index of the first table entry minus one
 *   WITH_MDX   define MDX
 *   WITH_MDX2  define MDX2 (answering with MDX2_BASE)
 *   MDX_QUIET  keep no copy of the names (the benchmarks' stand-in, whose
 *              calls on several threads write nothing they share)
 *   MDX_ZEROED_MIB  hold a zeroed array of that many MiB, which the loader
 *              maps when it loads the library
 * The function reads exactly len bytes of the name (no NUL is expected) and
 * keeps a copy of the last name it was given for the tests. */
#include <stdint.h>
#include <string.h>

#define API __attribute__((visibility("default")))

static const char names[3][12] = {
    {'T', 'E', 'M', 'P', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {'S', 'O', 'I', 'L', ' ', 'C', ' ', ' ', ' ', ' ', ' ', ' '},
    {'N', 'A', 'M', 'E', 'O', 'F', 'T', 'W', 'E', 'L', 'V', 'E'},
};

#ifdef MDX_ZEROED_MIB
__attribute__((used)) static char zeroed[(MDX_ZEROED_MIB) * 1024L * 1024L];
#endif

static char last[13];
static int32_t last_len = -1;

__attribute__((unused)) static int32_t lookup(const char* name, int32_t len, int32_t base) {
#ifndef MDX_QUIET
  last_len = len;
  memset(last, 0, sizeof last);
  if (len < 0 || len > 12) return -1;
  for (int32_t i = 0; i < len; ++i) last[i] = name[i];
#endif
  if (len != 12) return -1;
  for (int32_t k = 0; k < 3; ++k)
    if (memcmp(name, names[k], 12) == 0) return base + k + 1;
  return 0;
}

#ifdef WITH_MDX
API int32_t MDX(const char* name, int32_t len) { return lookup(name, len, MDX_BASE); }
#endif
#ifdef WITH_MDX2
API int32_t MDX2(const char* name, int32_t len) { return lookup(name, len, MDX2_BASE); }
#endif

/* The last name a model-index function was given (NUL-ended) and its length. */
API const char* MDX_LAST(int32_t* len) {
  *len = last_len;
  return last;
}
