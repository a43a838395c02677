/* Records that cross library boundaries. Byte layouts are fixed: every
 * deliverable and every sibling model library reads the same bytes. Texts
 * are 8-bit characters padded with blanks (callers outside the libraries may
 * end PROG and FILE of FILLIST with a NUL). Integers are 32-bit signed,
 * reals 32-bit IEEE, little-endian.
 *
 * Texts that the libraries write, into these records or into a caller's
 * buffer, hold no NUL before their end: a NUL read from an input file (a
 * value of a keyword file, a site text, a file name) is written as a blank,
 * and a buffer's one NUL is its last byte. */
#ifndef BRISKO_RECORDS_H
#define BRISKO_RECORDS_H

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  FILLIST_NKEY = 256,     /* slots for entries */
  FILLIST_NREAD = 206,    /* entries FIL2LIST fills at most */
  FILLIST_KEYLEN = 16,
  FILLIST_LINELEN = 256,
  OUTVAR_FILELEN = 256,
  OUTVAR_FMTLEN = 64,
  PREPOBS_MAXOBS = 1000   /* rows PREPOBS stores at most */
};

/* FILLIST's N after FIL2LIST found a file it could not read (else the
 * number of entries, 0 or more): the keyword file itself (-1 to -3), or the
 * dictionary it names (-4 to -6); or after memory ran short (-7). */
enum {
  FILLIST_MISSING = -1,     /* no file of that name */
  FILLIST_NOT_OPENED = -2,  /* the file is there but cannot be read: no
                               permission, not a regular file, in UTF-16 or
                               UTF-32, or another failure of the system */
  FILLIST_NO_UNIT = -3,     /* the file is there, but no unit (no file
                               descriptor of the process) was free */
  FILLIST_DICTIONARY_MISSING = -4,     /* the same three for the dictionary */
  FILLIST_DICTIONARY_NOT_OPENED = -5,
  FILLIST_DICTIONARY_NO_UNIT = -6,
  FILLIST_NO_MEMORY = -7    /* memory ran short while the file was read */
};

/* Values that the libraries, their callers and the data files share. */
enum {
  BRISKO_NIONS = 9        /* ions of every ion vector and table, in the order
                             SO4 NO3 NH4 Ca Mg K Na Cl PO4 */
};
/* Missing-value marker of the data files, series and tables: a gap, not a
 * measurement (each reader says whether values below it are gaps too). */
#define BRISKO_MISSING_VALUE (-999.0f)

/* Lengths in bytes (the NUL included) of the text and message buffers that
 * the exports of the three libraries read and write. */
enum {
  BRISKO_TEXTLEN = 128,   /* file names, site texts and most messages */
  BRISKO_MSGLEN_SHORT = 64, /* the messages of F_MDX, INVEC0 and VARIN02 */
  GORVUNEX_MSGLEN = BRISKO_TEXTLEN, /* earlier name of BRISKO_TEXTLEN, kept for callers */
  BRISKO_FLAGLEN = 2,     /* a flag character and its NUL (READMET's outflag) */
  BRISKO_OBSSPECLEN = 256 /* the source text of an observation (FREADOBS) */
};
/* Texts of a fixed number of bytes, without a NUL of their own: at most
 * these bytes count, up to a NUL where there is one. */
enum {
  BRISKO_CLASSCODELEN = 2, /* soil class code (SWHCAP) */
  BRISKO_MODELLEN = 6,     /* model word (F_MDX) */
  BRISKO_VARNAMELEN = 12   /* variable name as a model library's MDX takes it (F_MDX) */
};
/* Rows and columns of READINP's matrix of log10 exchange constants (ions
 * H, Al, Ca, Mg, K and one unused). */
enum { READINP_NEXCH = 6 };

/* Parameter list: the keyword file read into keys and value texts, with the
 * flags that readers set as they consume entries. */
typedef struct FILLIST {
  char PROG[16];                    /* owning program or model ("Brisko") */
  char KEY[256][16];                /* KEY(i) is KEY[i-1] */
  char FILE[256];                   /* keyword file to read */
  char DIR[256];                    /* FILE up to and including its last separator */
  char LINE[256][256];              /* value texts */
  int32_t N;                        /* entries; -1 when the file was missing */
  int32_t GOT[256];                 /* 0 unread, 1 read by an accessor, -1 consumed */
  int32_t DEF[256];                 /* 1 when an accessor appended the entry */
} FILLIST;

/* Output-variable record: where a model variable's observations or scaled
 * comparison data come from. */
typedef struct OUTVAR {
  int32_t OK;                       /* logical, lowest bit: names a source */
  char FILE[256];                   /* data file, or "1obsonly" */
  char FMT[64];                     /* edit format of monitoring data lines */
  char TYPE;                        /* style letter: x, s, p, w, d, b, ... */
  char RESERVED1[3];
  int32_t COL;                      /* column of the value */
  int32_t COL2;                     /* second column, 0 = none */
  char RESERVED2[32];
  float FAC;                        /* factor applied to the values */
  float PAR[9];                     /* offset, or constant observations */
} OUTVAR;

/* One entry of a model library's table of output variables. */
typedef struct VARDESC {
  char NAME[8];                     /* variable name, blank-padded */
  char DESC[64];                    /* description, blank-padded */
  float YMIN;                       /* lower display limit of the value axis */
  float YMAX;                       /* upper display limit of the value axis */
  int32_t NINT;                     /* number of value-axis intervals */
} VARDESC;

/* One observation; observation arrays are OBS(3, n), one OBSPOINT a row. */
typedef struct OBSPOINT {
  float T;                          /* time */
  float V;                          /* value */
  float V2;                         /* second value, 0 when the file gives none */
} OBSPOINT;

/* Model-index function of a sibling model library: the record number
 * (1-based) of the variable whose name is the len bytes at name
 * (blank-padded, not NUL-ended); 0 or less for a name the model does not
 * know. */
typedef int32_t (*MDXFN)(const char* name, int32_t len);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define BRISKO_STATIC_ASSERT static_assert
#else
#define BRISKO_STATIC_ASSERT _Static_assert
#endif

BRISKO_STATIC_ASSERT(sizeof(FILLIST) == 72212, "FILLIST is 72212 bytes");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, PROG) == 0, "PROG at 0");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, KEY) == 16, "KEY at 16");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, FILE) == 4112, "FILE at 4112");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, DIR) == 4368, "DIR at 4368");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, LINE) == 4624, "LINE at 4624");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, N) == 70160, "N at 70160");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, GOT) == 70164, "GOT at 70164");
BRISKO_STATIC_ASSERT(offsetof(FILLIST, DEF) == 71188, "DEF at 71188");

BRISKO_STATIC_ASSERT(sizeof(OUTVAR) == 408, "OUTVAR is 408 bytes");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, OK) == 0, "OK at 0");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, FILE) == 4, "FILE at 4");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, FMT) == 260, "FMT at 260");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, TYPE) == 324, "TYPE at 324");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, COL) == 328, "COL at 328");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, COL2) == 332, "COL2 at 332");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, FAC) == 368, "FAC at 368");
BRISKO_STATIC_ASSERT(offsetof(OUTVAR, PAR) == 372, "PAR at 372");

BRISKO_STATIC_ASSERT(sizeof(VARDESC) == 84, "VARDESC is 84 bytes");
BRISKO_STATIC_ASSERT(offsetof(VARDESC, NAME) == 0, "NAME at 0");
BRISKO_STATIC_ASSERT(offsetof(VARDESC, DESC) == 8, "DESC at 8");
BRISKO_STATIC_ASSERT(offsetof(VARDESC, YMIN) == 72, "YMIN at 72");
BRISKO_STATIC_ASSERT(offsetof(VARDESC, YMAX) == 76, "YMAX at 76");
BRISKO_STATIC_ASSERT(offsetof(VARDESC, NINT) == 80, "NINT at 80");

BRISKO_STATIC_ASSERT(sizeof(OBSPOINT) == 12, "OBSPOINT is 12 bytes");
BRISKO_STATIC_ASSERT(offsetof(OBSPOINT, T) == 0, "T at 0");
BRISKO_STATIC_ASSERT(offsetof(OBSPOINT, V) == 4, "V at 4");
BRISKO_STATIC_ASSERT(offsetof(OBSPOINT, V2) == 8, "V2 at 8");

/* Axis record of the plots (2164 bytes). Only the fields named here are
 * read; the rest of the record belongs to its writer and is not touched. */
#ifdef __cplusplus
extern "C" {
#endif
typedef struct PSAXIS {
  char RESERVED0[4];
  char NOLAB;                       /* "n": the axis gets no labels */
  char RESERVED1;
  char FMT[8];                      /* label format, such as "(f5.1)" */
  char RESERVED2[2126];
  int32_t NTICK;                    /* number of axis intervals */
  int32_t LSTEP;                    /* label every LSTEP-th tick */
  int32_t LFIRST;                   /* first labelled tick */
  char RESERVED3[4];
  float START;                      /* axis start */
  float END;                        /* axis end */
} PSAXIS;
#ifdef __cplusplus
}
#endif

BRISKO_STATIC_ASSERT(sizeof(PSAXIS) == 2164, "PSAXIS is 2164 bytes");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, NOLAB) == 4, "NOLAB at 4");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, FMT) == 6, "FMT at 6");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, NTICK) == 2140, "NTICK at 2140");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, LSTEP) == 2144, "LSTEP at 2144");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, LFIRST) == 2148, "LFIRST at 2148");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, START) == 2156, "START at 2156");
BRISKO_STATIC_ASSERT(offsetof(PSAXIS, END) == 2160, "END at 2160");

#endif
