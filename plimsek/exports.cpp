// C boundary of plimsek: includes, then the exports in the order of
// plimsek.h, each with its failure channel stated above it.
#include "plimsek.h"

#include "datasource.h"
#include "flib/fixtext.h"

// Failure channel: none (exceptions are swallowed; the record keeps what was
// written). spec is the caller's NUL-terminated source text (only its first
// 128 bytes are read); rec is the caller's record (in/out), filled as
// datasource.h says. Null arguments are ignored.
BRISKO_API void GETSCAFICOL(const char* spec, OUTVAR* rec) {
  if (spec == nullptr || rec == nullptr) return;
  try {
    plimsek::GETSCAFICOL(flib::byte2str(spec, plimsek::SPEC_LEN, plimsek::SPEC_LEN), *rec);
  } catch (...) {
    // No message channel: the record keeps what was written.
  }
}
