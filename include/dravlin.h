/* Exports of dravlin: the meteorology-to-hydrology engine. Every argument is
 * passed by address; the caller owns every array and buffer. Series hold
 * DRAVLIN_DAYS_PER_YEAR (365) daily values a year (no leap days), one year
 * after another; monthly series DRAVLIN_MONTHS_PER_YEAR (12) values a year.
 * Below, each argument's line gives its direction (in, out, in/out), its
 * extent (ny = number of years) and its unit.
 *
 * Absent arguments: every address must be given. When one is NULL the
 * routine does nothing else but say so through its failure channel: READMET
 * and GETMET write "xReadMet: argument <name> is missing!" or "xGetMet: ..."
 * (<name> as below) into their message (nothing at all when the message
 * buffer, or GETMET's nchar, is itself absent); PICKCLI sets istat to -1 and
 * SWHCAP ierr to -2 (nothing when the status itself is absent); SOLCONST and
 * PEDO_RHO return NaN; every other routine returns without writing. */
#ifndef BRISKO_DRAVLIN_H
#define BRISKO_DRAVLIN_H
#include "brisko_api.h"
#include "records.h"

/* Threads: every routine may be called from any thread, and calls from
 * several threads give what the same calls give one after another. The
 * library keeps one thing between calls: the soil-class table of SWHCAP
 * (read by a call with bit 0 of readflag set, serving the later calls). A
 * query reads the table in place without a lock and writes nothing that
 * another thread reads, so queries run side by side on every core; a call
 * that reads a new table reads it apart and puts it in place whole (a query
 * sees the old table or the new one, never a mix). Everything else runs
 * side by side with any other call: work space, open files and the random
 * generator of each monthly-to-daily conversion (MAKDAILY, GETMET) are each
 * call's own (GETMET's work series, once a call is done with them, wait for
 * the next call on any thread, which writes every value it reads). *
 * fork(): a process whose other threads are inside routines of the library
 * may fork, and the child may call every routine: the library's locks are
 * taken before the process is copied and given back on both sides
 * (pthread_atfork), so the child finds everything the library keeps whole
 * and unlocked (as far as the C library's own locks allow).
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

/* The engine's calendar: 365 days every year, day 1 = 1 January. */
enum { DRAVLIN_DAYS_PER_YEAR = 365, DRAVLIN_MONTHS_PER_YEAR = 12 };

/* --- Project file, meteorological data, monthly-to-daily conversion --- */

/* READMET: reads the project file par->FILE (PROG and FILE set by the caller)
 * into the caller's record through FIL2LIST and checks its keywords. A file
 * that the record cannot hold whole is refused before anything is taken
 * from it, the message naming what did not fit: "xReadMet:  Value of key
 * <key>  is longer than 256 characters!", "xReadMet:  Key  <key>  is longer
 * than 16 characters!" (a key of the file or, "...  from the dictionary
 * ...", the key text a dictionary line gives), "xReadMet:  More than 206
 * entries: the file is not read from  <word>  on!" or "xReadMet:
 * Dictionary  <name>  cannot be read!". A file name longer than 127
 * characters is refused. Texts come back blank-padded to the buffer's
 * length minus one and a NUL; a site text longer than that comes back as
 * its first 127 characters, and when the reading goes well otherwise the
 * message is "WReadMet:  SiteInfo is longer than 127 characters: the site
 * text handed out is cut!" (everything read and handed out; the record
 * holds the site text whole). The numbers are in/out: they keep the
 * caller's value when their keyword is absent. */
BRISKO_API void READMET(
    FILLIST* par,         /* in/out: record, PROG and FILE set; filled */
    char* defmetfile,     /* out: [BRISKO_TEXTLEN] climate-normals file */
    char* outfile,        /* in/out: [BRISKO_TEXTLEN] output file (in: caller's name,
                             blank: the project's; out: resolved) */
    char* outflag,        /* out: [BRISKO_FLAGLEN] its flag character */
    char* siteinfo,       /* out: [BRISKO_TEXTLEN] site text */
    float* longitude,     /* in/out: degrees, east positive */
    float* latitude,      /* in/out: degrees, north positive */
    int32_t* begyear,     /* in/out: first year */
    int32_t* metyears,    /* in/out: number of years */
    int32_t* iresv,       /* in/out: [3] temperature, precipitation, sunshine:
                             1 monthly, other daily */
    char* tempfile,       /* out: [BRISKO_TEXTLEN] temperature source text "file;column" */
    char* precfile,       /* out: [BRISKO_TEXTLEN] precipitation source text */
    char* sunfile,        /* out: [BRISKO_TEXTLEN] sunshine source text */
    float* albedo,        /* in/out: fraction */
    float* thetasat,      /* in/out: water content at saturation, m3/m3 */
    float* thetafc,       /* in/out: at field capacity, m3/m3 */
    float* thetawp,       /* in/out: at wilting point, m3/m3 */
    float* theta1bar,     /* in/out: at -1 bar, m3/m3 */
    float* clay,          /* in/out: % */
    float* silt,          /* in/out: % (computed) */
    float* sand,          /* in/out: % */
    float* orgc,          /* in/out: organic carbon, % */
    int32_t* modbulk,     /* in/out: bulk-density option */
    float* bulkdens,      /* in/out: bulk density, g/cm3 */
    float* gddlim,        /* in/out: growing-season temperature limit, degC */
    char* msg);           /* out: [BRISKO_TEXTLEN] blank on success, else "x..."
                             (the reading stopped) or "W..." (the site text cut) */

/* GETMET: daily weather for ny years. A blank source text takes the variable
 * from the normals; the sunshine text may carry the unit flag "/h" or "/E"
 * after the file part. The four series are untouched on error. */
BRISKO_API void GETMET(
    const int32_t* nchar,       /* in: length of the five text buffers, bytes */
    const char* defmetfile,     /* in: [nchar] NUL-ended climate-normals file */
    const char* tempfile,       /* in: [nchar] temperature source text "file;column" */
    const char* precfile,       /* in: [nchar] precipitation source text */
    const char* sunfile,        /* in: [nchar] sunshine source text */
    const float* longitude,     /* in: degrees, east positive */
    const float* latitude,      /* in: degrees, north positive */
    const int32_t* ny,          /* in: number of years */
    const int32_t* iresv,       /* in: [3] 1 monthly, other daily (not changed) */
    float* tempd,               /* out: [365*ny] daily temperature, degC */
    float* precd,               /* out: [365*ny] precipitation, mm/d */
    float* psund,               /* out: [365*ny] relative sunshine, % */
    float* ened,                /* out: [365*ny] global radiation, kJ/m2/d */
    char* errmsg);              /* out: [nchar] blank on success, else "x..." */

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
 * characters is never taken for it) is not read: READMET and GETMET name the
 * encoding before the file's name ("xFil2List: File in UTF-16 (save it as
 * UTF-8):  <name>", "... in UTF-32 ...", "xGetMet: DefMetFile in UTF-16 ..."
 * for the grid, "xDATIN00: File in UTF-16 ..." for a data file), and GETMET
 * refuses such a grid even where it would take only its wet days; PICKCLI
 * gives istat -2 and SWHCAP ierr -4, as for any file that is there but
 * cannot be read. NUL bytes between words are blanks (padding); a NUL byte
 * inside a word makes it a word that does not read, never two numbers:
 * READMET refuses a value it reads as a number ("xPARGETR: No number in the
 * value of key  Latitude  !") and a key ("xReadMet:  Key  <key>  holds a NUL
 * byte inside a word!"), GETMET a data value ("xDATIN00: No number in column
 * ..."), PICKCLI passes over such a record and SWHCAP reads no table (-2). A
 * text value (the site text, a file name) reads with a blank in the NUL's
 * place. Each file is read once a call. */

/* Messages that name a file hold its name whole where the message buffer
 * has room for it. A longer path keeps its end, the file's own name, after
 * "...", and where the full words would leave the name no room the message
 * says the same in fewer words, e.g. "... File does not exist:  ...<end>",
 * "... not opened (<why>):  ...", "... File in UTF-16:  ...", and for the
 * counts of an observation file "x<k> values not a number, <m> lines without
 * column <c> (first lines <l>, <l2>)[, more than 1000 rows] in  <name>". */

/* Files that cannot be opened: a routine says why through its own channel,
 * never taking a file that is there for a missing one, an empty one or a
 * default: READMET's "xFil2List: File  <name>  does not exist!" or "...
 * cannot be opened: <why>!", GETMET's "xGetMet: DefMetFile  <name>  cannot
 * be opened: <why>!" (also where it would take only the grid's wet days)
 * and "xDATIN00: File  <name>  cannot be opened: <why>!", with <why> "not
 * readable", "not a file", "no unit was free" (the process had no file
 * descriptor left, for 2 s) or "the system refused it"; PICKCLI and SWHCAP,
 * which have no message, give codes of their own. */

/* Memory running short: a routine either hands out what it hands out with
 * memory to spare or says that memory ran short, never a shorter file or
 * another answer: "xReadMet:  Cannot read the project file (out of
 * memory)!", "xGetMet: Not enough memory for the series!" (the series
 * untouched), PICKCLI's istat PICKCLI_NO_MEMORY (-4) and SWHCAP's ierr
 * SWHCAP_NO_MEMORY (-6). The routines without any channel (MAKDAILY, the
 * solar and radiation routines, DRAVLIN, SEASON, PEDO_RHO, MUALVGEN)
 * allocate nothing. No file descriptor stays open on any way out. */

/* PICKCLI: climate normals of the grid cell holding (longitude, latitude). */
BRISKO_API void PICKCLI(
    const char* file,           /* in: [BRISKO_TEXTLEN] grid file name, NUL-ended or
                                   blank-padded */
    const float* longitude,     /* in: degrees, east positive */
    const float* latitude,      /* in: degrees, north positive */
    float* tempm,               /* out: [DRAVLIN_MONTHS_PER_YEAR] temperature, degC */
    float* precm,               /* out: [DRAVLIN_MONTHS_PER_YEAR] precipitation, mm */
    float* auxm,                /* out: [DRAVLIN_MONTHS_PER_YEAR] auxiliary group */
    float* wetm,                /* out: [DRAVLIN_MONTHS_PER_YEAR] wet days */
    float* sunm,                /* out: [DRAVLIN_MONTHS_PER_YEAR] relative sunshine, % */
    int32_t* istat);            /* out: 0 found, 1 no record for the cell,
                                   -1 no such file, or no data or header in it,
                                   -2 the file is there but cannot be read (no
                                   permission, not a regular file, UTF-16 or
                                   UTF-32),
                                   -3 the file is there but no unit (file
                                   descriptor) was free, -4 PICKCLI_NO_MEMORY
                                   memory ran short (the normals may then
                                   hold part of a record) */
enum { PICKCLI_NO_MEMORY = -4 };

/* MAKDAILY: monthly to daily series for ny years. Reseeds the random
 * generator with 13,13 on every call, so results are reproducible. */
BRISKO_API void MAKDAILY(
    const int32_t* ny,          /* in: number of years */
    const int32_t* jres,        /* in: [3] per temperature, precipitation, sunshine:
                                   1 = 12*ny monthly values, other = 365*ny daily
                                   values copied through */
    const float* tempv,         /* in: [12*ny or 365*ny] temperature, degC */
    const float* precv,         /* in: [12*ny or 365*ny] precipitation, mm per month
                                   or mm/d */
    const float* wetdv,         /* in: [12*ny] wet days per month */
    const float* psunv,         /* in: [12*ny or 365*ny] relative sunshine, % */
    float* tempd,               /* out: [365*ny] daily temperature, degC */
    float* precd,               /* out: [365*ny] precipitation, mm/d */
    float* psund);              /* out: [365*ny] relative sunshine, % */

/* --- Solar geometry, radiation and PAR ---
 * At latitude +-90 the sun stays up when the declination has the latitude's
 * sign and stays down otherwise. */

/* SOLCONST: returns the irradiance outside the atmosphere on day d, W/m2.
 * A day number outside 1..365 (any 32-bit value) is the day of the year it
 * falls on, ((d - 1) mod 365) + 1 with the remainder taken in 0..364: 0 is
 * day 365, 366 day 1; the same holds for SUNDOWN. */
BRISKO_API float SOLCONST(
    const int32_t* d);          /* in: day number 1..365 */

/* SUNDOWN: hours from sunrise to solar noon. */
BRISKO_API void SUNDOWN(
    const float* latitude,      /* in: degrees, north positive */
    const int32_t* d,           /* in: day number 1..365 */
    float* h);                  /* out: hours (0 when the sun does not rise, 12 when
                                   it does not set) */

/* TOPENE: daily extraterrestrial radiation of one year. */
BRISKO_API void TOPENE(
    const float* latitude,      /* in: degrees, north positive */
    float* etopd);              /* out: [DRAVLIN_DAYS_PER_YEAR] Wh/m2 per day (0 on days
                                   without sunrise) */

/* GRNDENE: global radiation from relative sunshine. ny <= 0 writes nothing. */
BRISKO_API void GRNDENE(
    const float* latitude,      /* in: degrees, north positive */
    const int32_t* ny,          /* in: number of years */
    const float* psund,         /* in: [365*ny] relative sunshine, % */
    float* ened);               /* out: [365*ny] global radiation, kJ/m2 per day */

/* GRNDSUN: relative sunshine from global radiation. ny <= 0 writes nothing. */
BRISKO_API void GRNDSUN(
    const float* latitude,      /* in: degrees, north positive */
    const int32_t* ny,          /* in: number of years */
    const float* ened,          /* in: [365*ny] global radiation, kJ/m2 per day */
    float* psund);              /* out: [365*ny] relative sunshine, 0..100 % */

/* TOPPAR: PAR (umol/m2/s averaged over the daylight hours) from global
 * radiation. ny <= 0 fills only sunupv. */
BRISKO_API void TOPPAR(
    const float* latitude,      /* in: degrees, north positive */
    const int32_t* ny,          /* in: number of years */
    const float* ened,          /* in: [365*ny] global radiation, kJ/m2 per day */
    float* parav,               /* out: [ny] yearly PAR, umol/m2/s */
    float* pard,                /* out: [365*ny] daily PAR, umol/m2/s */
    float* sunupv);             /* out: [DRAVLIN_DAYS_PER_YEAR] day length, hours */

/* --- Yearly hydrology driver --- */

/* DRAVLIN: snow and soil-water balance, reduction factors and their means.
 * Water contents are m3/m3 times the thickness factor. ny <= 0 writes
 * nothing. No checks, no message. */
BRISKO_API void DRAVLIN(
    const int32_t* ny,          /* in: number of years */
    const float* tempd,         /* in: [365*ny] temperature, degC */
    const float* precd,         /* in: [365*ny] precipitation, mm/d */
    const float* psund,         /* in: [365*ny] relative sunshine, % of day length */
    const float* latitude,      /* in: degrees, north positive */
    const float* albedo,        /* in: fraction */
    const float* thetawp,       /* in: water content at wilting point */
    const float* thetafc,       /* in: at field capacity */
    const float* thetasat,      /* in: at saturation */
    const float* theta1bar,     /* in: at -1 bar */
    float* tempav,              /* out: [ny] yearly mean temperature, degC */
    float* precav,              /* out: [ny] yearly precipitation, mm */
    float* petav,               /* out: [ny] potential evaporation, mm */
    float* aetav,               /* out: [ny] actual evaporation, mm */
    float* psav,                /* out: [ny] percolation, mm */
    float* qfav,                /* out: [ny] quick flow, mm */
    float* thetav,              /* out: [ny] mean water content */
    float* rfmiav,              /* out: [ny] mean mineralisation factor, - */
    float* rfniav,              /* out: [ny] mean nitrification factor, - */
    float* rfdeav,              /* out: [ny] mean denitrification factor, - */
    float* rfmirav,             /* out: [ny] mean RothC factor, - */
    float* rfmirm,              /* out: [12*ny] monthly RothC factor, - */
    float* petd,                /* out: [365*ny] potential evaporation, mm/d */
    float* aetd,                /* out: [365*ny] actual evaporation, mm/d */
    float* psd,                 /* out: [365*ny] percolation, mm/d */
    float* qickd,               /* out: [365*ny] quick flow, mm/d */
    float* thetad,              /* out: [365*ny] water content */
    float* rfmid,               /* out: [365*ny] mineralisation factor, - */
    float* rfnid,               /* out: [365*ny] nitrification factor, - */
    float* rfded);              /* out: [365*ny] denitrification factor, - */

/* SEASON: days of each year warmer than 5.0 degC. */
BRISKO_API void SEASON(
    const int32_t* ny,          /* in: number of years */
    const float* tempd,         /* in: [365*ny] temperature, degC */
    int32_t* lseasonv);         /* out: [ny] days */

/* --- Soil hydraulic properties --- */

/* PEDO_RHO: returns bulk density, g/cm3 (1.0 for an option outside 1..5).
 * Unguarded: oc < 0 gives NaN with option 1; oc = 0 gives +inf and oc < 0
 * NaN with options 4 and 5; option 3 divides by zero near oc = -15.6. */
BRISKO_API float PEDO_RHO(
    const int32_t* option,      /* in: 1..5 */
    const float* oc,            /* in: organic carbon, % */
    const float* clay,          /* in: % */
    const float* silt);         /* in: % */

/* MUALVGEN: van Genuchten water contents. Unguarded: d = 0 gives non-finite
 * results (1/d, ln d), d < 0 NaN (ln d). */
BRISKO_API void MUALVGEN(
    const int32_t* t,           /* in: topsoil indicator, 1 topsoil, 0 subsoil (any other
                                   value enters the formulas as the number it is) */
    const float* d,             /* in: bulk density, g/cm3 */
    const float* om,            /* in: organic matter, % */
    const float* clay,          /* in: % */
    const float* silt,          /* in: % */
    const float* h,             /* in: pressure head, cm (sign ignored) */
    float* thetas,              /* out: water content at saturation, m3/m3 */
    float* theta);              /* out: water content at h, m3/m3 */

/* SWHCAP: water contents of a soil class from a table file. The table stays
 * in the library between calls (a failed read leaves none); the file is
 * closed on every path. A code of the table file longer than two
 * characters is held as its first two. */
BRISKO_API void SWHCAP(
    int32_t* readflag,          /* in/out: bit 0 set: read the table file on this
                                   call; cleared to 0 after a complete read */
    const char* file,           /* in: [BRISKO_TEXTLEN] NUL-terminated table file name */
    const char* code,           /* in: [BRISKO_CLASSCODELEN] soil class code */
    const int32_t* classno,     /* in: class number, 1 or more */
    const float* clay,          /* in: % */
    const float* silt,          /* in: % */
    const float* oc,            /* in: organic carbon, % */
    float* sat,                 /* out: saturation, m3/m3 (only when *ierr = 0) */
    float* fc,                  /* out: field capacity, m3/m3 (only when *ierr = 0) */
    float* wp,                  /* out: wilting point, m3/m3 (only when *ierr = 0) */
    int32_t* ierr);             /* out: 0 ok, 1 code not in the table, -1 more than
                                   160 rows, -2 no such file, or a file without
                                   data (nothing but comments and blank lines, a
                                   NUL byte read as a blank) or with a record that
                                   is not a code and four numbers, -3 class number
                                   below 1, -4 the file is there but cannot be
                                   read (no permission, not a regular file,
                                   UTF-16 or UTF-32), -5 the file is there but
                                   no unit (file descriptor) was free, -6
                                   SWHCAP_NO_MEMORY memory ran short (no
                                   table is then kept, as after any failed
                                   read) */
enum { SWHCAP_NO_MEMORY = -6 };

#endif
