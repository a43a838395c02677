/* Stand-in for a sibling model library whose model-index function calls
 * back into the libraries, as a model library may: MDX first runs the hook
 * that the test set (MDX_HOOK, before any thread starts), then answers 5 for
 * every name of 12 bytes (-1 for another length). */
#include <stdint.h>

#define API __attribute__((visibility("default")))

typedef void (*Hook)(void);
static Hook hook;

API void MDX_HOOK(Hook h) { hook = h; }

API int32_t MDX(const char* name, int32_t len) {
  (void)name;
  if (hook) hook();
  return len == 12 ? 5 : -1;
}
