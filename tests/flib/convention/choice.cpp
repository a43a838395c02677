// Compiled, never linked, by the convention tests of tests/flib: a user of
// the utility library that chooses its convention on the command line (or
// fails to). A topic header stands for every header of the library.
#include "flib/vectors.h"

FLIB_NS_BEGIN
int convention_probe() noexcept { return FLIB_LATE; }
FLIB_NS_END
