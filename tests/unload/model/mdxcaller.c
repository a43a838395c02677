/* Stand-in for a sibling model library that calls plimsek itself, as a model
 * library may: it needs libplimsek.so (the loader finds the one loaded
 * already), so plimsek stays loaded as long as this library is, and this
 * library stays loaded as long as plimsek keeps it. MDX asks GETNICEINT,
 * then answers 7 for every name of 12 bytes (-1 for another length). */
#include <stdint.h>

#include "plimsek.h"

#define API __attribute__((visibility("default")))

API int32_t MDX(const char* name, int32_t len) {
  (void)name;
  const float lo = 0.0f, hi = 17.0f;
  float xlo = 0.0f, xhi = 0.0f;
  GETNICEINT(&lo, &hi, &xlo, &xhi);
  return len == 12 && xhi > xlo ? 7 : -1;
}
