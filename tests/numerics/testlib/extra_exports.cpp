// C boundary of dravlin's additional utility routines (vector, table and
// index helpers, the multi-series parameter reader, the data-file header
// and column checks), exported by the test-only library beside the
// numerical routines. Each routine here gets its name in exports.txt.
#include "numtest.h"
