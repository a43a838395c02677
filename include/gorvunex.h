/* Exports of gorvunex: model services and the parameter-list reader. */
#ifndef BRISKO_GORVUNEX_H
#define BRISKO_GORVUNEX_H
#include "brisko_api.h"
#include "records.h"

/* FIL2LIST: reads the keyword file named in par->FILE (up to its first NUL or
 * its trailing blanks) into the record's keys and value texts. par->N becomes
 * the number of entries (at most 206), or -1 when the file does not exist. */
BRISKO_API void FIL2LIST(FILLIST* par);

/* PREPOBS: reads the observation file of one model output variable and
 * returns the observations inside a time window, in file order, as rows
 * (time, value, second value). Lines whose value equals *xmiss exactly, or
 * whose time lies outside *first .. *last, are dropped. Room for 1000 rows
 * (PREPOBS_MAXOBS): a file with more kept rows stops with *n = 1000 and an
 * "x" message. On "xFile  <name>  not found" (and on a file that cannot be
 * opened) *n and obs are not touched. */
BRISKO_API void PREPOBS(
    const OUTVAR* rec,    /* in: FILE names the file, COL the value column
                           * (counted after the time; below 1 taken as 1),
                           * COL2 the second-value column (used only when
                           * above COL); other fields ignored */
    const float* xmiss,   /* in: missing-value marker of the values */
    const int32_t* first, /* in: first time kept (inclusive), time units of the file */
    const int32_t* last,  /* in: last time kept (inclusive) */
    int32_t* n,           /* out: number of rows stored, 0..1000 */
    float* obs,           /* out: OBS(3, 1000), row k = obs[3k-3 .. 3k-1] = (time,
                           * value, second value); rows after n not written */
    char* msg);           /* out: 128 bytes, blank (127 blanks and a NUL) on
                           * success, else an "x" message, NUL-ended */

#endif
