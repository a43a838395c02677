/* The public headers as a C11 compiler sees them: soil-model libraries
 * written in C include them without any C++ around. Compiled only. */
#include "records.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

/* The calendar is an integer constant expression in C too. */
_Static_assert(DRAVLIN_DAYS_PER_YEAR == 365, "365-day year");
_Static_assert(DRAVLIN_MONTHS_PER_YEAR == 12, "12 months");
/* So are the lengths the headers give their buffers in. */
_Static_assert(BRISKO_TEXTLEN == 128 && BRISKO_MSGLEN_SHORT == 64 && BRISKO_FLAGLEN == 2 &&
                   BRISKO_OBSSPECLEN == 256 && BRISKO_CLASSCODELEN == 2 && BRISKO_MODELLEN == 6 &&
                   BRISKO_VARNAMELEN == 12 && READINP_NEXCH == 6,
               "buffer lengths");

/* Every export has the type its header declares. */
void (*const c11_readmet)(FILLIST*, char*, char*, char*, char*, float*, float*, int32_t*,
                          int32_t*, int32_t*, char*, char*, char*, float*, float*, float*,
                          float*, float*, float*, float*, float*, float*, int32_t*, float*,
                          float*, char*) = READMET;
float (*const c11_solconst)(const int32_t*) = SOLCONST;
void (*const c11_fil2list)(FILLIST*) = FIL2LIST;
void (*const c11_getscaficol)(const char*, OUTVAR*) = GETSCAFICOL;
