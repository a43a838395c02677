// C boundary of gorvunex.
#include "gorvunex.h"

#include "flib/fillist.h"

// FIL2LIST: par is the caller's record (in/out, caller-owned); its FILE names
// the keyword file. Fills KEY, LINE, GOT, DEF, DIR and N; N = -1 when the
// file is missing or cannot be read. A null record is ignored.
BRISKO_API void FIL2LIST(FILLIST* par) {
  if (par == nullptr) return;
  try {
    flib::FIL2LIST(*par);
  } catch (...) {
    par->N = -1;
  }
}
