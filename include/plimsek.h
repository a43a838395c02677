/* Exports of plimsek: model-driver services. */
#ifndef BRISKO_PLIMSEK_H
#define BRISKO_PLIMSEK_H
#include "brisko_api.h"
#include "records.h"

/* GETSCAFICOL: parses a data-source text 'file[/t];[fac*]col[+add] [col2]'
 * into the caller's record: TYPE = "s" or the letter t; OK = 1 when the file
 * part is not empty, else 0 and nothing more is written; FILE = the file
 * part, a NUL, then blanks; COL, FAC and PAR[0] (the offset) from the first
 * column word; COL2 from the second word, 0 without one. No message. */
BRISKO_API void GETSCAFICOL(
    const char* spec,  /* in: NUL-terminated text; at most its first 128
                          characters count */
    OUTVAR* rec);      /* in/out: the caller's record, filled as above */

#endif
