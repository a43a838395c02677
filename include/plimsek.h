/* Exports of plimsek: model-driver services. Texts come in as NUL-terminated
 * byte strings, of which at most the stated number of bytes is read (a null
 * pointer reads as an empty text); messages go out as blank-padded,
 * NUL-ended texts filling the whole buffer: blank on success, starting with
 * "x" on a failure.
 *
 * Absent arguments: every other address must be given. When one is NULL the
 * routine does nothing else but say so through its failure channel: a
 * routine with a message writes "x<ROUTINE>: argument <name> is missing!"
 * into it in the style of its other messages ("xINVEC0: ...", <name> as
 * below; nothing at all when the message buffer itself is absent, F_MDX then
 * returns 0); EFROMLOG and LOGFROME return NaN; GETSCAFICOL (without its
 * record) and GETNICEINT return without writing. */
#ifndef BRISKO_PLIMSEK_H
#define BRISKO_PLIMSEK_H
#include "brisko_api.h"
#include "records.h"

/* Threads: every routine may be called from any thread, and calls from
 * several threads give what the same calls give one after another. The
 * library keeps two things between calls: FREADOBS's record with the last
 * constant observation, which a later "1obsonly" or shorter constant reads,
 * behind a lock of its own held only while the record is touched (the file
 * is read from the call's own copy of it, side by side with other calls);
 * and the model libraries that F_MDX has loaded, a list that a lookup reads
 * in place without a lock and without writing anything, so that lookups of
 * a loaded library run side by side on every core (a library newly loaded
 * is put, whole, at the head of the list, which only grows while the
 * library is loaded and holds nothing per thread). A model library is loaded, and its MDX runs, without any lock of
 * the library: it may call any routine of the three libraries, on its own
 * thread or by waiting for another one. Everything else runs side by side
 * with any other call: work space and open files are each call's own. *
 * fork(): a process whose other threads are inside routines of the library
 * may fork, and the child may call every routine: the library's locks are
 * taken before the process is copied and given back on both sides
 * (pthread_atfork), so the child finds everything the library keeps whole
 * and unlocked (as far as the C library's own locks and the dynamic loader
 * allow).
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
 * characters is never taken for it) is not read: the message names the
 * encoding before the file's name, which a short message names by its end ("xINVEC0:
 * File in UTF-16 (save it as UTF-8): <name>", "... in UTF-32 ...",
 * "xVARIN02: File in UTF-16 ...", FREADOBS's "xFile in UTF-16 ..."). NUL
 * bytes between words are blanks (padding); a NUL byte inside a word makes
 * it a word that does not read, never two numbers ("xINVEC0: File <name>:
 * No year in data line 1", FREADOBS's count of the values passed over). Each
 * file is read once a call. */

/* Messages that name a file hold its name whole where the message buffer
 * has room for it. A longer path keeps its end, the file's own name, after
 * "...", and where the full words would leave the name no room the message
 * says the same in fewer words, e.g. "... File does not exist:  ...<end>",
 * "... not opened (<why>):  ...", "... File in UTF-16:  ...", and for the
 * counts of an observation file "x<k> values not a number, <m> lines without
 * column <c> (first lines <l>, <l2>)[, more than 1000 rows] in  <name>". */

/* Files that cannot be opened: the message says why, never taking a file
 * that is there for a missing one: "xINVEC0: File <name> does not exist."
 * or "... cannot be opened: <why>.", VARIN02's "xVARIN02: File  <name>
 * cannot be opened: <why>!", FREADOBS's "xFile  <name>  not found" or
 * "...  cannot be opened for reading: <why>", with <why> "not readable",
 * "not a file", "no unit was free" (the process had no file descriptor
 * left, for 2 s) or "the system refused it". */

/* Memory running short: a routine either hands out what it hands out with
 * memory to spare or says that memory ran short, never a shorter file or
 * another answer: "xf_mdx: out of memory" (the result 0), "xFREADOBS: out
 * of memory", "xINVEC0: out of memory", "xVARIN02: out of memory", the
 * outputs then as the message of a failure says. GETSCAFICOL, which has no
 * channel, allocates nothing. No file descriptor stays open on any way out. */

/* GETSCAFICOL: parses a data-source text 'file[/t];[fac*]col[+add] [col2]'
 * into the caller's record: TYPE = "s" or the letter t; OK = 1 when the file
 * part is not empty, else 0 and nothing more is written; FILE = the file
 * part, a NUL, then blanks; COL, FAC and PAR[0] (the offset) from the first
 * column word; COL2 from the second word, 0 without one. No message. */
BRISKO_API void GETSCAFICOL(
    const char* spec,  /* in: NUL-terminated text; at most its first
                          BRISKO_TEXTLEN characters count; NULL reads as
                          empty (TYPE "s", OK 0) */
    OUTVAR* rec);      /* in/out: the caller's record, filled as above */

/* F_MDX: the index that a sibling model library gives to an output
 * variable. The model word picks the library by a case-sensitive prefix:
 * "QVZ" libQVZ.so, "DIRa" libDIRa.so, "GORVA" libGORVA.so, "GORVA2"
 * libGORVA2.so (the longer prefix wins), loaded from the folder of
 * libplimsek.so, or through the loader's search when no file of that name is
 * there; the library's MDX (MDX2 for GORVA2) is called with the name as
 * BRISKO_VARNAMELEN blank-padded bytes and that length. The library stays
 * loaded while plimsek is: unloading plimsek gives every model library it
 * loaded back to the loader.
 * Messages: "xf_mdx: Unknown model!", "xf_MDX: Cannot load <word>.DLL! <why>"
 * (why: the loader's reason, as much as the buffer holds after the library's
 * name: "No such file or directory", "out of memory", "invalid ELF header",
 * "<a library it needs>: No such file or directory", ...),
 * "xf_mdx: Cannot find MDX in DLL!", "xf_mdx: Cannot find MDX2 in GORVA2-DLL!",
 * "xf_mdx: out of memory".
 * Returns the model's index (1 or more), 0 or less for a name the model does
 * not know, and 0 on every failure. */
BRISKO_API int32_t F_MDX(
    const char* model,  /* in: model word, NUL-terminated; its first
                         * BRISKO_MODELLEN bytes count */
    const char* name,   /* in: variable name, NUL-terminated; its first
                         * BRISKO_VARNAMELEN bytes count; TAB becomes a blank */
    char* msg);         /* out: BRISKO_MSGLEN_SHORT bytes */

/* FREADOBS: the observations of one output variable. spec is either a
 * constant observation "time [value [second value]]" (its first word
 * written as a number, words separated by blanks or TABs, each read as a
 * number as every value of a file reads: "1992 1.5e-3", "1992 2.5D1"; numbers
 * not given keep what the previous constant left, the second value is 0
 * each time; a blank spec gives n = 0; a word that does not read, "1992
 * nan", "1992 1e400", gives "xFREADOBS: Cannot read the observation  <spec>
 * !"), or "file[/k];[fac*]\col [\col2]" naming an observation file (no
 * folder is put in front; a column word that does not read gives
 * "xFREADOBS: Column  <word>  does not read!", and one that adds a term,
 * "\2+5", "xFREADOBS: Column  <word>  adds a term: observations take
 * none!"; the factor is written to the routine's record and not applied
 * to the values returned), read with the missing
 * value -999 for the times 1600..2500. A
 * file part starting with "1obsonly" returns the previous constant again;
 * an empty file part writes nothing but the blank message (n keeps its
 * value). On "xFile  <name>  not found" (or a file that cannot be opened)
 * or a time out of the 32-bit range only msg is written. A time or value of
 * the file that is no finite number (a word, "NaN" or "Infinity" as
 * MONWRITE writes a value that is not finite) passes over its line, a second
 * value that is none reads 0: the rows read, kind and flags are returned
 * with PREPOBS's message that counts them ("x<k> values passed over ..."),
 * and so does a line without a value in the column ("x<m> lines passed
 * over (no value in column <c>) ...", "xColumn <c> lies beyond every line
 * of file  <name>").
 * A file with more than 1000 observations gives n = 1000, the first 1000
 * rows, kind and flags, and an "x" message (naming the values passed over
 * too). */
BRISKO_API void FREADOBS(
    const char* spec,   /* in: NUL-terminated; its first BRISKO_OBSSPECLEN bytes count */
    int32_t* n,         /* out: number of observations, 0..1000 */
    int32_t* iyr,       /* out: [1000] times cut towards zero; written up to n */
    float* yy,          /* out: [1000] values; written up to n */
    float* sig,         /* out: [1000] second values (0 when the file gives none) */
    int32_t* kind,      /* out: character code of the kind letter ('x' without one) */
    int32_t* wide,      /* out: 1 when the kind letter is 'w' or 'b', else 0 */
    int32_t* dashed,    /* out: 1 when the kind letter is 'd' or 'b', else 0 */
    char* msg);         /* out: BRISKO_TEXTLEN bytes */

/* INVEC0: a yearly input vector for the years *ib..*ie from a number (every
 * year gets it; a text whose first word is written as a number, each word
 * read as every value of a file reads, "1.5e-3", "2.5D1", the first taken;
 * else "xINVEC0: Cannot read a number from  <spec>  !") or
 * "file;[fac*]\col" (columns counted after the year; a
 * column name reads column 1; an additive term is not applied; the column
 * reference reads by VARIN02's rule, and one that does not read, "abc*\1",
 * "1e400*\1", "*\1", "\+2", "\1e0", "\1 \2", gives "xINVEC0: Column
 * reference  <part>  for  <file>  cannot be read!"). Values of
 * -999 or below are gaps; only the file's years *ib..*ie count; gaps are
 * filled linearly, the ends with the nearest valid value. vec is untouched
 * after an "x" message; without any valid year it is -1998 throughout and
 * msg is "all values in vec(nbeg:nend) are <= vlim". A value that the factor
 * or the filling carries beyond the float range gives
 * "xINVEC0: File <file>: Value out of range in year <year>". */
BRISKO_API void INVEC0(
    const int32_t* ib,  /* in: first year */
    const int32_t* ie,  /* in: last year ("xINVEC0: IE < IB!" when below ib) */
    const char* spec,   /* in: NUL-terminated; its first BRISKO_TEXTLEN bytes count */
    float* vec,         /* out: [*ie - *ib + 1] values, vec[0] is year *ib */
    char* msg);         /* out: BRISKO_MSGLEN_SHORT bytes */

/* VARIN02: a yearly series for the years *iyrb..*iyre from a number (read
 * as INVEC0 reads one), from "=" (vec[0] becomes -999999, nothing else is written), or from
 * "file;[fac*]col" with col "\" and a number (counted after the year) or a
 * name in the file's header (the last leading "!" line without its "!", or
 * the first line; the year's word names column 0). Values of -999 or below
 * are gaps, filled linearly between the nearest valid years of the file
 * (years outside the period count); the factor is applied, an additive term
 * is not; a factor, term or column number that does not read as one number
 * (the examples of INVEC0) gives "xVARIN02: Column reference  <part>  for
 * <file>  cannot be read!". vec is untouched after every "xVARIN02" message; a value that the
 * factor or the filling carries beyond the float range gives
 * "xVARIN02: File <file>: Value out of range in year <year>". */
BRISKO_API void VARIN02(
    const int32_t* iyrb, /* in: first year */
    const int32_t* iyre, /* in: last year ("xVARIN02: IYRE < IYRB!" when below iyrb) */
    const char* spec,    /* in: NUL-terminated; its first BRISKO_TEXTLEN bytes count */
    float* vec,          /* out: [*iyre - *iyrb + 1] values, vec[0] is year *iyrb */
    char* msg);          /* out: BRISKO_MSGLEN_SHORT bytes */

/* EFROMLOG: an exchange selectivity constant from its decimal logarithm:
 * E = (zj^a / zi^b) * 10^(lgK + n (a - b)) with a = zi, b = zj for mode 1,
 * a = 1/zj, b = 1/zi for any other mode; 32-bit float arithmetic. A charge
 * of 0 gives IEEE infinity or NaN. */
BRISKO_API float EFROMLOG(
    const int32_t* mode, /* in: 1 or any other value (charge convention) */
    const float* lgk,    /* in: decimal logarithm of the constant */
    const int32_t* zi,   /* in: charge of ion i */
    const int32_t* zj,   /* in: charge of ion j */
    const int32_t* n);   /* in: unit term shifting the decimal exponent */

/* LOGFROME: the inverse: lgK = log10(E zi^b / zj^a) + n (b - a). An E of 0
 * or below gives -infinity or NaN. */
BRISKO_API float LOGFROME(
    const int32_t* mode, /* in: as for EFROMLOG */
    const float* e,      /* in: the constant E */
    const int32_t* zi,   /* in: charge of ion i */
    const int32_t* zj,   /* in: charge of ion j */
    const int32_t* n);   /* in: unit term */

/* GETNICEINT: an axis range of nice numbers (one significant digit) around
 * *xmin..*xmax: *xhi = *xmax taken up, *xlo = *xmin taken down; when both
 * have one sign and |xhi / xlo| > 5, xlo becomes 0 (two negative bounds are
 * never changed so); when xlo < 0 < xhi and xhi > 10 |xlo|, xlo = -xhi / 10;
 * unchanged when *xmin >= *xmax. The inputs are read before the outputs are
 * written (the same addresses may be passed). */
BRISKO_API void GETNICEINT(
    const float* xmin,  /* in: lower end of the values */
    const float* xmax,  /* in: upper end of the values */
    float* xlo,         /* out: lower bound of the axis */
    float* xhi);        /* out: upper bound of the axis */

#endif
