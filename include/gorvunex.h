/* Exports of gorvunex: model services and the parameter-list reader.
 *
 * Absent arguments: every address must be given unless its line below says
 * it may be NULL, or it is a list the call does not read (MINPOLY's and
 * SHFTPOLY's lists when a count is below 1). When one is NULL the routine does nothing else but say so
 * through its failure channel: a routine with a message writes
 * "x<ROUTINE>: argument <name> is missing!" into it in the style of its
 * other messages ("xMonplot: ...", "xREADINPw: ...", <name> as below;
 * nothing at all when the message buffer itself is absent); FKHCO3, FKCO3,
 * FKOH, FKCACO3 and FLGKALOX return NaN and VAL_CRIT -999 (undefined)
 * without code or without a value its code uses; every other routine
 * returns without writing. */
#ifndef BRISKO_GORVUNEX_H
#define BRISKO_GORVUNEX_H
#include "brisko_api.h"
#include "records.h"

/* Threads: every routine may be called from any thread. The library keeps
 * nothing between calls: work space and open files are each call's own, so
 * calls run side by side and calls from several threads give what the same
 * calls give one after another. The model-index function given to READINP
 * and GETOBS runs without any lock of the library: it may call any routine
 * of the three libraries, on its own thread or by waiting for another one. *
 * fork(): a process whose other threads are inside routines of the library
 * may fork, and the child may call every routine: the library's locks (of
 * its table of open files) are taken before the process is copied and
 * given back on both sides (pthread_atfork), so the child finds nothing
 * held (as far as the C library's own locks allow).
 * Everything the library keeps, and its fork handlers, are made when it is
 * loaded, never by a call: a fork() while other threads are inside their
 * first calls leaves the child nothing half made. Unloading the library
 * gives back everything it allocated. *
 * Cancellation: a thread cancelled (pthread_cancel) while it is inside a
 * routine ends when the routine returns, not inside it (the routines that
 * only compute reach no point where a cancellation could act): the call finishes
 * (its files closed, nothing of the library held) and the routine works as
 * before for every later call. A thread that has cancellation disabled
 * keeps it so. Code the library calls out to (a model-index function, a
 * model library) runs with cancellation disabled. */

/* Text files: a routine that reads a text file reads it line by line, "\n",
 * "\r\n" or a lone "\r" ending each line and every line whole, and passes
 * over the UTF-8 byte-order marks at its start (one, or several where marked
 * files were joined) and at the start of any later line (files joined with
 * their marks). A file saved as UTF-16 or UTF-32 text (known by its
 * byte-order mark, in either byte order and also behind UTF-8 marks, or
 * without a mark by the NUL bytes of the characters that are ASCII in any
 * such file: a first line of Latin letters, or, whatever script the first
 * line is in, the blanks, digits, signs and line ends of the lines after
 * it, as editors tell it; NUL padding of any kind in a text of one-byte
 * characters is never taken for it) is not read: the routine's message names
 * the encoding before the file's name ("xREADINP: File in UTF-16 (save it as
 * UTF-8):  <name>", "... in UTF-32 ...", READINP's "Dictionary in UTF-16
 * ..." for a dictionary, PREPOBS's "xFile in UTF-16 ...", MONPLOT's
 * "xplotcomp: File in UTF-16 ..."). FIL2LIST, which has no message, gives
 * N = FILLIST_NOT_OPENED (-2), as for any file that is there but cannot be
 * read. NUL bytes between words are blanks (padding); a NUL byte inside a
 * word makes it a word that does not read, never two numbers: a number of a
 * data file (PREPOBS, MONPLOT: a value passed over and counted), a key of an
 * input file (READINP: "xREADINP: Key  <key>  holds a NUL byte inside a
 * word!"), a value READINP reads as numbers ("xREADINP: No number in the
 * value of key  <key>  !"), a header word (it names no column). A text
 * value (a site text, a file name) reads with a blank in the NUL's place;
 * so does every value FIL2LIST, which has no message, puts into the list,
 * and GETOBS, which reads the list, takes it as the list holds it. Each file
 * is read once a call. */

/* Messages that name a file hold its name whole where the message buffer
 * has room for it. A longer path keeps its end, the file's own name, after
 * "...", and where the full words would leave the name no room the message
 * says the same in fewer words, e.g. "... File does not exist:  ...<end>",
 * "... not opened (<why>):  ...", "... File in UTF-16:  ...", and for the
 * counts of an observation file "x<k> values not a number, <m> lines without
 * column <c> (first lines <l>, <l2>)[, more than 1000 rows] in  <name>". */

/* Files that cannot be opened: a routine says why through its own channel,
 * never taking a file that is there for a missing one, an empty one or a
 * default: "does not exist", "cannot be opened: not readable", "...: not a
 * file", "...: no unit was free" (the process had no file descriptor left,
 * for 2 s), and for a file that cannot be created "cannot be created:
 * <why>". A routine that has no message gives a code of its own (FIL2LIST's
 * N, records.h). */

/* Memory running short: a routine either hands out what it hands out with
 * memory to spare or says that memory ran short, never a shorter file, an
 * empty list or another answer: "xPREPOBS: out of memory", "xMonplot: out
 * of memory" (no EPS file left behind, an old one kept), "xREADINP: out of
 * memory!", "xREADINPw: out of memory!", MONWRITE's line "MONWRITE: out of
 * memory; no file written" on standard error (the old file kept); FIL2LIST
 * gives N = FILLIST_NO_MEMORY (-7) and MINPOLY *nout = MINPOLY_NO_MEMORY
 * (-1). GETOBS allocates nothing for a value that reads. No file
 * descriptor stays open on any way out. */

/* FIL2LIST: reads the keyword file named in par->FILE (up to its first NUL or
 * its trailing blanks) into the record's keys and value texts. Lines are
 * read whole, with "\n", "\r\n" or a lone "\r" ending each. The record has
 * fixed room and this routine has no message: a key longer than 16
 * characters is held as its first 16, a value longer than the 256
 * characters of LINE as its first 256, the file is read up to its 206th
 * entry, and when the dictionary named by a "Dictionary" line (its name
 * taken whole) cannot be read N says so (below). READINP
 * and READMET read through this routine and refuse such a file with a
 * message that names what did not fit. */
BRISKO_API void FIL2LIST(
    FILLIST* par);  /* in/out: FILE in; KEY, LINE, GOT, DEF, DIR out; N out =
                       number of entries (at most 206), or when the file is
                       not read (the rest of the record then as it was):
                       -1 FILLIST_MISSING, the file does not exist;
                       -2 FILLIST_NOT_OPENED, it is there but cannot be read
                       (no permission, not a regular file, in UTF-16 or
                       UTF-32);
                       -3 FILLIST_NO_UNIT, it is there but no unit (file
                       descriptor) was free; -4, -5, -6 the same for the
                       dictionary that a "Dictionary" line names (KEY,
                       LINE, GOT, DEF and DIR then hold the entries as
                       read, their keys not renamed); -7
                       FILLIST_NO_MEMORY, memory ran short while the file
                       was read (KEY, LINE, GOT, DEF and DIR may then hold
                       part of it) */

/* PREPOBS: reads the observation file of one model output variable and
 * returns the observations inside a time window, in file order, as rows
 * (time, value, second value). Lines whose value equals *xmiss exactly, or
 * whose time lies outside *first .. *last, are dropped. A time or value that
 * is no finite number (a word, "NaN" or "Infinity" as MONWRITE writes a
 * value that is not finite, asterisks) passes over its line, a second value
 * that is none reads 0; the lines after it are read on, and msg counts them:
 * "x<k> values passed over (not a finite number), the first in line <l>, in
 * file  <name>" ("1 value"), with *n and obs the rows read. A line inside
 * the window without a value in the column (fewer items than the column
 * needs, or an empty item there) is passed over and counted in the same
 * message: "x<m> lines passed over (no value in column <c>), the first line
 * <l>, in file  <name>" ("1 line"; joined to the count of values by " and "
 * when there are both); a column that no line of the file reaches is named:
 * "xColumn <c> lies beyond every line of file  <name>". Room for 1000
 * rows (PREPOBS_MAXOBS): a file with more kept rows stops with *n = 1000 and
 * an "x" message. On "xFile  <name>  not found" (and on a file that cannot
 * be opened) *n and obs are not touched. */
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
    char* msg);           /* out: BRISKO_TEXTLEN bytes, blank (blanks and a
                           * NUL) on success, else an "x" message, NUL-ended */

/* GETOBS: the observation record of one model output variable from the
 * input-file key "<name>obs" (with K: "<name>obs_<K>") of a parameter list
 * that READINP (or FIL2LIST) filled. The value is one constant observation
 * ("time value [value2]": its first word written as a number, words
 * separated by blanks or TABs, each read as a number as every value of the
 * file reads, "1992 1.5e-3", "1992 2.5D1", "1e3 4"; FILE "1obsonly", the
 * first three numbers in PAR[0..2]) or an observation file
 * "file[/k];[fac*]\col [\col2]" (FILE its full path with the list's folder
 * in front, TYPE k or "x", COL, COL2, FAC; a column's additive term,
 * "\2+5", is refused, since no reader of observations adds one). The value
 * is parsed whole before anything is written: an absent or blank key, a
 * value that does not read ("1992 nan", "1992 1e400", "1992 0x10", a column
 * word that does not read or adds a term), a key longer than FILLIST_KEYLEN
 * characters, K outside
 * -99..999, a full path longer than OUTVAR_FILELEN characters, or a
 * variable the model does not know leave every record unchanged. The list
 * is not changed. This routine has no message: READINP, which reads the
 * same keys for the model's variable table, names a value that does not
 * read. */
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
 * rec->TYPE is 'p'; a "\n" or "\r" in the site, a name or a description is
 * written as a blank, so that each stays on its line), the column header
 * "!count        ,time    ,<name>..." (99 labels a line), then one line per time point with *first <= time <=
 * *last: a counter from 0, the time and the column values, written with the
 * record format (first 32 characters of rec->FMT; blank: "(i6,99g13.5)",
 * with more than 98 columns "(i6,<n+1>g13.5)"; a format that does not parse
 * or has no data descriptor falls back to the default with one line on
 * standard error). A value that is not finite is written right-aligned in
 * its field as "NaN", "Infinity" or "-Infinity" ("Inf", "-Inf" in narrower
 * fields; asterisks in an I field or one narrower still): the readers of the
 * file (MONPLOT's comparison files, PREPOBS, FREADOBS) pass such a value
 * over in its own column only and count it in their message. The file is
 * replaced through a temporary file; on any
 * failure the old file stays and one line goes to standard error. An IVAR
 * below 1 or *ie < *ib: no file, one line on standard error. */
BRISKO_API void MONWRITE(
    const OUTVAR* rec,     /* in: OK, FILE, FMT, TYPE are read */
    const char* site,      /* in: BRISKO_TEXTLEN bytes, taken up to the first NUL */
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

/* GETPANES: divides a page into a grid of equally sized panes, numbered row
 * by row from the top left. For *npane >= 1 it chooses the columns, rows and
 * pane size (panes of aspect *aspect that leave the least empty area); for
 * *npane < 1 the caller's *ncol, *nrow, *wpane and *hpane stand. *mode 2
 * stretches the panes to fill the usable area. Then writes each pane's
 * position. Pure arithmetic, no messages. */
BRISKO_API void GETPANES(
    const int32_t* mode,   /* in: 2 stretch the panes; other values keep *aspect */
    const int32_t* npane,  /* in: number of panes; below 1: ncol, nrow, wpane and
                            * hpane are inputs */
    const float* wpage,    /* in: page width, caller's units */
    const float* hpage,    /* in: page height, caller's units */
    const float* fleft,    /* in: left margin, fraction of *wpage */
    const float* fright,   /* in: right margin, fraction of *wpage */
    const float* ftop,     /* in: top margin, fraction of *hpage */
    const float* fbottom,  /* in: bottom margin, fraction of *hpage */
    const float* aspect,   /* in: pane width / pane height */
    const float* hgap,     /* in: gap between columns, fraction of the pane width */
    const float* vgap,     /* in: gap between rows, fraction of the pane height */
    int32_t* ncol,         /* out (in when *npane < 1): columns of the grid */
    int32_t* nrow,         /* out (in when *npane < 1): rows of the grid */
    float* xpane,          /* out: [*npane, or *ncol * *nrow when *npane < 1] left
                            * edge of each pane from the left page edge */
    float* ypane,          /* out: [as xpane] distance from the top page edge
                            * down to each pane's lower edge */
    float* wpane,          /* out (in when *npane < 1): pane width */
    float* hpane);         /* out (in when *npane < 1): pane height */

/* MONPLOT: draws the time series of a model run into one EPS page: up to 25
 * windows of up to 9 variables each, a common time axis, value axes,
 * legends, the observations of each variable and the curves of earlier runs
 * read from their monitoring files (comparison files). *n <= 0 or a blank
 * epsname: nothing is drawn and msg is blank. A failed check returns its
 * "xMonplot: ..." message and creates no file. A title is always whole on
 * the page, no smaller than the value labels (or its own size) where a
 * layout allows it, else as large as it is whole; the value labels of a
 * window keep apart (where they would touch, every k-th tick is labelled).
 * Where the page's legends and labels fit in no layout (each whole on the
 * page and outside the other windows and below the titles, every window at
 * least half its pane of the default margins and gaps each way), the page
 * is drawn all the same, its windows at that least size, and msg is
 * "xMonplot: The <legends|value labels|time labels> of window nnn do not
 * fit on this page!" (window number in 3 characters), or "xMonplot: The
 * titles do not fit on this page!" where a window lies under them, unless
 * a later message below takes its place. A missing observation file
 * ("xFile  <name>  not found") is passed over: everything else is drawn and
 * the message comes back with the finished EPS. A comparison file that
 * cannot be opened or has no line after its comment lines ends the
 * drawing before the run's own curves: the EPS is finished without them
 * (the observations and the comparison curves before it stay) and msg says
 * why: "xplotcomp: File  <name>  does not exist!", "xplotcomp: File  <name>
 * cannot be opened: <why>!" (not readable, not a file, no unit was free),
 * "xplotcomp: File in UTF-16 (save it as UTF-8):  <name>" for a file saved
 * as UTF-16, or for a file without data "xplotcomp: Error in comparison
 * plot" with the file's number in 3 characters. An EPS file that cannot be
 * created gives "xMonplot: Cannot create EPS file <name>: <why>" (its folder
 * does not exist, not writable, no unit was free, ...). Variable names are
 * compared with the comparison files'
 * column names with NUL, TAB and line ends taken as blanks, as MONWRITE
 * writes them: a column header as MONWRITE writes it (every line starting
 * with "!count        ,time", then labels of 13 characters, "    ," and the
 * 8-character name) names each column by its whole name field, blanks and
 * commas included (the k-th entry of vartab of a name takes the k-th
 * column of that name, or the last there is), and a data line under it
 * that holds another number of items than the counter, the time and one
 * per label passes over the values of every drawn column; any other header by its words (split at blanks, commas,
 * TAB and NUL; the first two stand over the counter and the time, and a
 * name equal to one of them reads the first value column): the first word
 * equal to the whole name is its column; a name of 8 characters without
 * one takes the one longer word that begins with it (a spreadsheet's
 * "Temperature" for "Temperat"), and msg is "xplotcomp: Comparison plot"
 * with the file's number in 3 characters, ":  <name>  drawn from the
 * column  <word>"; where several words begin with it, the variable gets no
 * comparison curve and msg is "...:  <name>  not drawn: no column of that
 * name, <k> columns begin with it" (for the first such variable; it stands
 * over the file's message of values passed over). A
 * monitoring file's column header of several lines (more than 99 columns)
 * names the columns in the order of its lines, and every line of a
 * comparison file is read whole. A value of a drawn column that is no
 * finite number ("NaN", "Infinity", asterisks, a word; it keeps its place
 * in the running-sum blocks) or is missing from a short line is passed over
 * in that column only, and msg is "xplotcomp: <k> values passed over (no
 * number there, or not finite) in comparison plot" and the file's number in
 * 3 characters ("1 value"); a line without a readable time passes over the
 * values of every drawn column. An observation file with values passed over
 * gives PREPOBS's message and draws the rows read. Observation marks (and
 * error bars) that land within a tenth of the mark size of one drawn
 * before, in the same window and style, are drawn once. Nothing is written
 * farther than a page beyond the page, so that every PostScript
 * interpreter takes the file whatever the values: a mark whose centre lies
 * beyond that is left out, and lines, bars and curves are cut at its edge
 * (what shows inside a window is the same). */
BRISKO_API void MONPLOT(
    const char* epsname,     /* in: BRISKO_TEXTLEN bytes, EPS file name up to the first NUL */
    const char* title1,      /* in: BRISKO_TEXTLEN bytes, centre title up to the first NUL */
    const int32_t* nvd,      /* in: entries of vartab; DATA columns per data set */
    const int32_t* n,        /* in: number of plotted variables */
    const int32_t* ivar,     /* in: [n] vartab entry (1..nvd) and data column of each variable */
    const int32_t* nset,     /* in: number of data sets drawn */
    const int32_t* iset,     /* in: [nset] data-set numbers (1, 2, ...); set s holds the
                              * DATA columns (iset-1)*nvd+1 .. iset*nvd */
    const int32_t* cumul,    /* in: [n] logicals (lowest bit): plot running sums in blocks
                              * of *nblock points */
    const int32_t* iwin,     /* in: [n] window of each variable, 1..25 */
    const VARDESC* vartab,   /* in: [nvd] variable table: name, description, value-axis
                              * limits and interval count (at most 1000; below 1 one) */
    const PSAXIS* taxis,     /* in: time axis: NOLAB ('n': no labels), FMT, NTICK (at most
                              * 1000; below 1: no vertical grid lines and no labels),
                              * LSTEP (below 1: no labels), LFIRST (at most 1001 labels;
                              * none beyond tick NTICK), START, END (whole time units
                              * after rounding) */
    const float* pageasp,    /* in: page width / page height, 0.01 .. 100 */
    const char* title2,      /* in: BRISKO_TEXTLEN bytes, left title up to the first NUL */
    const int32_t* idate,    /* in: 1: the current date at the top right */
    const float* lwidth,     /* in: [9] line widths (points) by a curve's position in its
                              * window; comparison file m: 1.6 * lwidth[m-1] */
    const int32_t* coltab,   /* in: [9][3] red, green, blue 0..255 by a curve's position
                              * (a value outside counts as the nearer end) */
    const int32_t* igrid,    /* in: grid gray level 0..254 (below 0: black); 255 or more:
                              * no grid */
    const int32_t* nblock,   /* in: block length of running sums; <= 0: no reset */
    const int32_t* labmode,  /* in: value label: < -1 none, -1 last value, 0 mean,
                              * > 0 sum / *labmode */
    const float* tmark,      /* in: time of the green marker line */
    const float* zerow,      /* in: zero-line width (points); negative: none */
    const int32_t* ib,       /* in: lower bound of DATA's first dimension */
    const int32_t* ie,       /* in: upper bound of DATA's first dimension */
    const void* unused24,    /* in: not used; may be NULL */
    const int32_t* nskip,    /* in: leading time units of the axis not drawn */
    const int32_t* nstep,    /* in: time steps per time unit (1 or more); enters only
                              * the check that the axis spans 2 steps or more,
                              * (end - nskip - start + 1) * nstep >= 2 (else "xMonplot:
                              * No positive interval for display!"): the drawing does
                              * not depend on it */
    const int32_t* npt,      /* in: output points, at most *ie - *ib + 1 */
    const float* time,       /* in: [npt] time of each point, time units */
    const float* data,       /* in: DATA(ib..ie, max(iset)*nvd), column-major: point p of
                              * column c is data[(p-1) + (c-1)*(ie-ib+1)] */
    const OUTVAR* cmpsrc,    /* in: [9] comparison files, used in order while OK is set;
                              * FILE is read */
    const OUTVAR* obssrc,    /* in: [max(iset)*nvd] observation sources, entry
                              * (iset-1)*nvd + ivar: OK, FILE ("1obsonly": PAR[0..2]),
                              * TYPE (point style), COL, COL2, FAC */
    char* msg);              /* out: BRISKO_TEXTLEN bytes, blank (blanks and a NUL) on
                              * success, else an "x" message, NUL-ended */

/* FKHCO3: temperature-dependent equilibrium constant of bicarbonate
 * formation, 10^(2386/T - 14.018 + 6 - 3404/T + 14.844 - 0.0175 T), T = t + 273
 * (mmol/l units). */
BRISKO_API float FKHCO3(
    const float* t);      /* in: temperature, °C */

/* FKCO3: twice the carbonate equilibrium constant,
 * 2 * 10^(6.53 - 2906/T - 0.0238 T + 3), T = t + 273. */
BRISKO_API float FKCO3(
    const float* t);      /* in: temperature, °C */

/* FKOH: equilibrium constant of water, 10^(6.09 - 4471/T - 0.0171 T + 3),
 * T = t + 273. */
BRISKO_API float FKOH(
    const float* t);      /* in: temperature, °C */

/* FKCACO3: calcite solubility constant,
 * 141263.5 * exp(2718.3064 * (1/298 - 1/T)), T = t + 273. */
BRISKO_API float FKCACO3(
    const float* t);      /* in: temperature, °C */

/* FLGKALOX: log10 of an aluminium-hydroxide solubility constant at t from
 * its value at 10 °C: lgk - 4988.0654 * (1/283 - 1/T), T = t + 273. */
BRISKO_API float FLGKALOX(
    const float* lgk,     /* in: log10 K at 10 °C */
    const float* t);      /* in: temperature, °C */

/* ORGALL: organic-acid species and aluminium-organic complexes. n = P(20)
 * rounded (halves away from zero); n = 0: one site type with
 * pK = P(21) + P(22) pH - P(23) pH^2; n = 1..10: n dissociation steps with
 * constants P(21..20+n); n outside 0..10 (or NaN): AL and Z zero, OUT not
 * touched. */
BRISKO_API void ORGALL(
    const float* h,       /* in: hydrogen-ion concentration, mmol/l (pH = 3 - log10 h) */
    const float* x,       /* in: aluminium concentration, mmol/l */
    const float* p,       /* in: P(1..32); P(19) total sites, P(20) model,
                           * P(21..30) constants, P(31), P(32) complexation
                           * constants A1, A2 */
    float* out,           /* out: OUT(0..max(n,1)), max(n,1)+1 values: OUT(1)
                           * the singly dissociated acid, OUT(i>=2) the charge
                           * of the i-fold one, OUT(0) the total anion charge */
    float* al,            /* out: AL(1..3), 3 values: complexed aluminium */
    float* z);            /* out: charge of the complexes */

/* SEASALTS: the sea-salt part of a deposition from one reference ion and the
 * composition of sea water (nine-ion order SO4, NO3, NH4, Ca, Mg, K, Na, Cl,
 * PO4; charge equivalents). SO4 from the charge balance; NO3, NH4, PO4
 * zero. iref outside 1..5: all zeros. ss may be dep itself. */
BRISKO_API void SEASALTS(
    const int32_t* iref,  /* in: reference ion 1 Cl, 2 Na, 3 Mg, 4 Ca, 5 K */
    const float* dep,     /* in: 9 values, deposition */
    float* ss);           /* out: 9 values, sea-salt deposition */

/* EXCEED: exceedance of the critical-load function (0, clmaxs) -
 * (clminn, clmaxs) - (clmaxn, 0) by a deposition pair, and its region (0 none,
 * 1 nearest point (clmaxn, 0), 2 on the sloping part, 3 the corner, 4 left of
 * clminn); a negative critical load gives -1, -1, -1. */
BRISKO_API void EXCEED(
    const float* clmaxs,  /* in: maximum critical load of sulphur, eq/ha/yr */
    const float* clminn,  /* in: minimum critical load of nitrogen */
    const float* clmaxn,  /* in: maximum critical load of nitrogen */
    const float* ndep,    /* in: nitrogen deposition */
    const float* sdep,    /* in: sulphur deposition */
    float* exn,           /* out: nitrogen exceedance */
    float* exs,           /* out: sulphur exceedance */
    int32_t* region);     /* out: region 0..4, or -1 */

/* MINPOLY: the lower envelope of two piecewise-linear functions given as
 * vertex lists (ascending abscissae, ordinates 0 or more) over the abscissa
 * range they share, with the points where they cross; points closer than
 * 0.001 to the one before are thinned. *nout = 0 when *n1 < 1, *n2 < 1 or the
 * ranges do not overlap; *nout = MINPOLY_NO_MEMORY (-1) when memory ran
 * short for the work lists (xout and yout then as they were). */
enum { MINPOLY_NO_MEMORY = -1 };
BRISKO_API void MINPOLY(
    const int32_t* n1,    /* in: number of vertices of the first list */
    const float* x1,      /* in: n1 abscissae, ascending */
    const float* y1,      /* in: n1 ordinates */
    const int32_t* n2,    /* in: number of vertices of the second list */
    const float* x2,      /* in: n2 abscissae, ascending */
    const float* y2,      /* in: n2 ordinates */
    int32_t* nout,        /* out: number of points written, or MINPOLY_NO_MEMORY */
    float* xout,          /* out: room for 2*(n1+n2)-1 values */
    float* yout);         /* out: room for 2*(n1+n2)-1 values */

/* SHFTPOLY: a critical-load function (vertex list falling from its first
 * vertex) lowered by *shift and cut where it reaches 0. *shift <= 0 copies
 * the list; *shift above y(1) or *n <= 0 gives *nout = 0; a list that never
 * falls to the shift level gives *nout = 0 and "SHFTPOLY: Impossible!" on
 * standard error. */
BRISKO_API void SHFTPOLY(
    const int32_t* n,     /* in: number of vertices */
    const float* x,       /* in: n abscissae */
    const float* y,       /* in: n ordinates */
    const float* shift,   /* in: amount to lower by */
    int32_t* nout,        /* out: number of vertices written, 0..n */
    float* xout,          /* out: room for n values */
    float* yout);         /* out: room for n values */

/* VAL_CRIT: one validation criterion chosen by *code from the values a2..a8
 * (named by their argument positions): 1 (a6/3) / ((a2+a3)/2 + a4);
 * 2 a6; 3 a8; 4 3 - log10(a5) (-999 for a5 <= 0 or NaN); 5 a7;
 * 6 ((a2+a3)/2 + a4) / a5; 8 (a6/3) / (a2/2); 11 a6 when a6 <= 0.1, else
 * code 1; other codes -999. A zero divisor gives +-0.001 or +-1/0.001
 * (999.99994). A value a code does not use may be NULL; a NULL value that
 * the code uses gives -999 (undefined), as an unknown code does. */
BRISKO_API float VAL_CRIT(
    const int32_t* code,  /* in: criterion code */
    const float* a2,      /* in */
    const float* a3,      /* in */
    const float* a4,      /* in */
    const float* a5,      /* in */
    const float* a6,      /* in */
    const float* a7,      /* in */
    const float* a8);     /* in */

/* READINP: reads a soil model's keyword input file into the parameter list
 * and hands out the model's inputs. The model name in par->PROG (16
 * characters, up to a NUL or trailing blanks) picks the family: "QVZ...",
 * "GORVA2...", or "GORVA" with any other sixth character. An input whose key
 * is absent and has no default keeps the caller's value; a key fetched
 * without its entry is appended to the list with its default (DEF 1, GOT 1);
 * "monfile" and "ratwAlBC" are appended by the reader itself (DEF -1).
 * "Series" below are IE-IB+1 floats for the indices IB..IE (element 0 is
 * index IB); "tables" are 9*(IE-IB+1) floats, nine ions a step in the order
 * SO4 NO3 NH4 Ca Mg K Na Cl PO4. The period is the index range
 * first .. first + (last-first+1)*steps - 1; a constant series value or
 * default fills the period only. A series value is a constant or a file by
 * the one rule of every source text (its first word written as a number,
 * "0.5", "5e-1", "1.5D-3", is a constant, read as a file's values read;
 * "Theta 5e-1" fills the series with 0.5); any other value names a file,
 * relative to the input file's folder. Message: blank on success; starting with
 * "xREADINP" when the reading stopped early (unknown model, missing file,
 * a file the list cannot hold whole: a value longer than the list's
 * 256-character field, a key longer than its 16 characters (also one that a
 * dictionary line gives), more than 206 entries ("More than 206 entries:
 * the file is not read from  <word>  on!"), a dictionary that cannot be
 * read, a key with a NUL byte inside; a period outside IB..IE, steps per
 * year < 1, last year < first year, incomplete exchangeable fractions, a
 * value that holds no number (or a NUL byte inside a number's word), a
 * full path longer than FILLIST_LINELEN characters, no room in the list, a
 * growth uptake or an Al weathering beyond the float range). A reading
 * that completes (every output written) can still give a message, the
 * first of: the series reader's message of a failed series file (the
 * failed series as the caller left it, also when its factor or gap filling
 * would carry a value beyond the float range); "xREADINP: ..." naming the
 * first observation key whose value found no record, that record as the
 * caller left it (a constant whose items do not all read as numbers: "No
 * number in the value of key  <key>  !"; a column word that does not read,
 * or that adds a term, "\2+5", which no reader of observations takes:
 * "Column  <word>  of key  <key>  adds a term: observations take none!"; a
 * full path longer than OUTVAR_FILELEN characters; a record number beyond
 * nvar); "WREADINP: SiteInfo is longer
 * than 127 characters: the site text handed out is cut!". One exception: with
 * several steps a year the gaps are filled step by step (step s of every
 * year from the same step of the other years), and when a step has no value
 * in any year the message is "xVARIN01: Error in vecintp!" and the steps
 * before it are already written: such a series is partly the file's, partly
 * as the caller left it.
 * Numbers are handed out in the units of the input file; nothing is
 * converted. */
BRISKO_API void READINP(
    const int32_t* nvar,        /* in: number of output variables of the model */
    const VARDESC* vartab,      /* in: [nvar] the model's variable table (NAME read);
                                 * may be NULL when nvar <= 0 */
    MDXFN mdx,                  /* in: model-index function; may be NULL (no observations) */
    FILLIST* par,               /* in/out: PROG and FILE in; read anew from FILE */
    const int32_t* ib,          /* in: IB, first index of every series and table */
    const int32_t* ie,          /* in: IE, last index of every series and table */
    char* siteinfo,             /* out: BRISKO_TEXTLEN bytes, SiteInfo, NUL-ended (blank
                                 * when absent; a longer text is cut to 127
                                 * characters, see the message) */
    int32_t* iyrb,              /* out: first year of the period (IB without period) */
    int32_t* iyre,              /* out: last year (IE without period) */
    int32_t* nstep,             /* out: steps per year (1 unless GORVA/GORVA2 give three numbers) */
    int32_t* addso4ss,          /* out: AddSO4ss, sea-salt SO4 switch (default 0) */
    float* thick,               /* in/out: thick, soil layer thickness */
    float* bulkdens,            /* in/out: bulkdens, bulk density */
    float* theta,               /* in/out: series, Theta, water content, m3/m3 (default 0.3) */
    float* pco2fac,             /* in/out: series, pCO2fac, soil CO2 over air (default 20) */
    float* cec,                 /* in/out: CEC, cation exchange capacity */
    float* eca0,                /* out: ECa_0, exchangeable Ca fraction (-1 when not given) */
    float* emg0,                /* out: EMg_0, exchangeable Mg fraction (-1 when not given) */
    float* ek0,                 /* out: EK_0, exchangeable K fraction, QVZ (-1 when not given) */
    float* bsat0,               /* out: bsat_0, base saturation (-1 when not given) */
    int32_t* excmod,            /* out: Excmod, exchange model (default 1) */
    float* lgkex,               /* out: [READINP_NEXCH*READINP_NEXCH] log10 exchange
                                 * constants, column by column, ions H Al Ca(BC) Mg K;
                                 * -999 where no key gives one */
    float* expal,               /* out: expAl, Al solubility exponent (default 3) */
    float* lgkalox,             /* in/out: series, lgKAlox, log10 Al solubility constant */
    float* nimacc,              /* in/out: series, Nim_acc, N immobilisation (default 0) */
    float* cpool0,              /* out: Cpool_0, initial C pool (default 0) */
    float* cnrat0,              /* out: CNrat_0, initial C/N ratio (default 0) */
    float* cnratmin,            /* out: CNratmin (default 10) */
    float* cnratmax,            /* out: CNratmax (default 40) */
    float* cnratseq,            /* out: CNratseq (default 0) */
    float* fde,                 /* out: f_de, denitrification fraction (default 0) */
    int32_t* rcoomod,           /* out: RCOOmod, organic-anion model (-1 unless cRCOO > 0 somewhere) */
    float* rcoopars,            /* out: [3] RCOOpars (0 where not read) */
    float* crcoo,               /* in/out: series, cRCOO, organic-anion concentration (default 0) */
    float* tempc,               /* in/out: series, TempC, soil temperature, degrees C (default 8) */
    float* percol,              /* in/out: series, percol, percolation */
    float* cmin,                /* out: [BRISKO_NIONS] minimum concentrations (NO3 Ca Mg K
                                 * PO4 from keys) */
    float* weath,               /* in/out: table, weathering (Ca Mg K Na PO4 rows) */
    float* uptake,              /* in/out: table, uptake (not written for GORVA2) */
    float* dep,                 /* in/out: table, deposition (all nine rows) */
    OUTVAR* monfile,            /* in/out: monitoring-file record (FILE, OK written) */
    OUTVAR* obsrec,             /* in/out: [nvar] observation records, record j written for a
                                 * variable that the model-index function maps to j <= nvar
                                 * (beyond nvar: the message); may be NULL when nvar <= 0 */
    float* parentca_carbonat,   /* out: parentCa (QVZ, at most 1, default -1) or Carbonat
                                 * (GORVA, GORVA2, default 0) */
    float* alox0,               /* in/out: Alox_0 (GORVA, GORVA2, default 1e9) */
    float* so4admax,            /* out: SO4admax, maximum SO4 adsorption (default 0) */
    float* so4half,             /* in/out: SO4half, half-saturation concentration (read when SO4admax > 0) */
    float* po4admax,            /* in/out: PO4admax (GORVA, GORVA2, default 0) */
    float* po4half,             /* in/out: PO4half (read when PO4admax > 0) */
    float* exph,                /* in/out: expH (GORVA, GORVA2 with Excmod 1, default 2) */
    float* alapars,             /* in/out: [2] AlApars (GORVA, GORVA2: 0 unless RCOOmod >= 2) */
    float* fni,                 /* in/out: f_ni, nitrification fraction (GORVA, GORVA2, default 1) */
    float* alwe,                /* in/out: series, Al_we, Al weathering (GORVA, GORVA2) */
    float* nfix,                /* in/out: series, N_fix, N fixation (default 0) */
    OUTVAR* balfile,            /* in/out: balance-file record (FILE, OK written when given) */
    char* msg);                 /* out: BRISKO_TEXTLEN bytes, message, NUL-ended */

/* READINPW: the water-body keys of a list that READINP has just filled
 * (QVZ and GORVA; the file is not read again). Nothing but Area_c is
 * written when Area_c is absent or not positive (message blank). Message:
 * blank on success; "xREADINPw: ..." for an unknown model, a list READINP
 * did not fill, a period outside IB..IE (checked as READINP checks it), a
 * value that holds no number, no room in the list; otherwise the series
 * reader's message of a failed mDOCw file. */
BRISKO_API void READINPW(
    FILLIST* par,               /* in/out: the list as READINP left it */
    const int32_t* ib,          /* in: IB, first index of mdocw */
    const int32_t* ie,          /* in: IE, last index of mdocw */
    const int32_t* iyrb,        /* in: first year, as READINP returned it */
    const int32_t* iyre,        /* in: last year */
    const int32_t* nstep,       /* in: steps per year */
    float* areac,               /* out: Area_c, catchment area (default 0) */
    float* areal,               /* in/out: Area_l, lake area */
    float* depthl,              /* in/out: depth_l, lake depth */
    float* pco2facw,            /* in/out: pCO2facw, CO2 factor of the water body */
    float* expalw,              /* in/out: expAlw, Al exponent of the water body */
    float* lgkaloxw,            /* in/out: lgKAloxw, log10 Al constant of the water body */
    float* ret,                 /* in/out: [BRISKO_NIONS] retention; SO4 NO3 (and NH4,
                                 * GORVA) from keys, the rest 0 */
    int32_t* orgmodw,           /* in/out: Orgmodw, organic-anion model (default -1) */
    float* orgparw,             /* in/out: [3] Orgparw (0 where not read) */
    float* mdocw,               /* in/out: [IE-IB+1] mDOCw, DOC series, 0 unless Orgparw is read */
    float* alaparw,             /* in/out: [2] AlAparw (GORVA: 0 unless Orgmodw >= 2) */
    char* msg);                 /* out: BRISKO_TEXTLEN bytes, message, NUL-ended */

#endif
