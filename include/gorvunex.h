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

/* GETOBS: the observation record of one model output variable from the
 * input-file key "<name>obs" (with K: "<name>obs_<K>") of a parameter list
 * that READINP (or FIL2LIST) filled. The value is one constant observation
 * ("time value [value2]": FILE "1obsonly", the numbers in PAR[0..2]) or an
 * observation file "file[/k];[fac*]\col [\col2]" (FILE its full path with
 * the list's folder in front, TYPE k or "x", COL, COL2, FAC). The value is
 * parsed whole before anything is written: an absent or blank key, a value
 * that does not read, a key longer than 16 characters, K outside -99..999,
 * a full path longer than 256 characters, or a variable the model does not
 * know leave every record unchanged. The list is not changed. Nothing is
 * reported. */
BRISKO_API void GETOBS(
    MDXFN mdx,            /* in: model-index function; called with name and
                           * namelen unchanged, its result j (1-based) picks
                           * obsrec[j-1]; 0 or less: nothing is written */
    const FILLIST* par,   /* in: the parameter list (keys, values, DIR) */
    const char* name,     /* in: variable name, namelen bytes, blank-padded */
    int32_t namelen,      /* in, BY VALUE: length of name in bytes (0 or more) */
    OUTVAR* obsrec,       /* in/out: the observation records; must hold every
                           * index mdx can return; only record j is written */
    const int32_t* k);    /* in, optional (NULL = absent): number of a further
                           * observation set of the variable */

/* MONWRITE: writes the monitoring file of a model run, named by rec->FILE,
 * when the lowest bit of rec->OK is set, *n > 0 and *first <= *last: header
 * lines "!<site>" and "!<name>: <description>" per column (left out when
 * rec->TYPE is 'p'), the column header "!count        ,time    ,<name>..."
 * (99 labels a line), then one line per time point with *first <= time <=
 * *last: a counter from 0, the time and the column values, written with the
 * record format (first 32 characters of rec->FMT; blank: "(i6,99g13.5)",
 * with more than 98 columns "(i6,<n+1>g13.5)"; a format that does not parse
 * or has no data descriptor falls back to the default with one line on
 * standard error). The file is replaced through a temporary file; on any
 * failure the old file stays and one line goes to standard error. An IVAR
 * below 1 or *ie < *ib: no file, one line on standard error. */
BRISKO_API void MONWRITE(
    const OUTVAR* rec,     /* in: OK, FILE, FMT, TYPE are read */
    const char* site,      /* in: 128 bytes, taken up to the first NUL */
    const VARDESC* vartab, /* in: the model's variable table; NAME and DESC of
                            * entries IVAR(1..n) are read */
    const int32_t* n,      /* in: number of columns */
    const int32_t* ivar,   /* in: n values, 1-based indices into vartab and
                            * into the second dimension of data */
    const int32_t* ib,     /* in: lower bound of data's first dimension */
    const int32_t* ie,     /* in: upper bound of data's first dimension */
    const int32_t* first,  /* in: first time written (inclusive) */
    const int32_t* last,   /* in: last time written (inclusive) */
    const int32_t* nt,     /* in: number of time points (clamped to ie-ib+1) */
    const float* time,     /* in: nt times */
    const float* data);    /* in: DATA(ib..ie, max(IVAR)), column-major: point k
                            * of column j is data[(k-1) + (IVAR(j)-1)*(ie-ib+1)] */

#endif
