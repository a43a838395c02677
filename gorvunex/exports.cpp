// C boundary of gorvunex: includes, then the exports in the order of
// gorvunex.h, each with its failure channel stated above it.
#include "gorvunex.h"

#include "flib/fillist.h"

// Failure channel: par->N = -1 (any exception too). par is the caller's
// record (in/out); its FILE names the keyword file. Fills KEY, LINE, GOT,
// DEF, DIR and N; N = -1 when the file is missing or cannot be read. A null
// record is ignored.
BRISKO_API void FIL2LIST(FILLIST* par) {
  if (par == nullptr) return;
  try {
    flib::FIL2LIST(*par);
  } catch (...) {
    par->N = -1;
  }
}
