// C boundary of plimsek.
#include "plimsek.h"

#include "datasource.h"
#include "flib/fixtext.h"

// GETSCAFICOL: spec is the caller's NUL-terminated source text (only its
// first 128 bytes are read); rec is the caller's record (in/out), filled as
// datasource.h says. Nothing comes back; null arguments are ignored.
BRISKO_API void GETSCAFICOL(const char* spec, OUTVAR* rec) {
  if (spec == nullptr || rec == nullptr) return;
  try {
    plimsek::GETSCAFICOL(flib::byte2str(spec, plimsek::SPEC_LEN, plimsek::SPEC_LEN), *rec);
  } catch (...) {
    // No message channel: the record keeps what was written.
  }
}
