/* Stand-ins for the computation libraries, to test the program's binding:
 * each build leaves out the routines named by OMIT_<NAME>. The bodies are
 * never called. */
#include "brisko_api.h"

#define STANDIN(name) BRISKO_API void name(void); void name(void) {}

#ifdef STANDIN_DRAVLIN
#ifndef OMIT_DRAVLIN
STANDIN(DRAVLIN)
#endif
#ifndef OMIT_READMET
STANDIN(READMET)
#endif
#ifndef OMIT_GETMET
STANDIN(GETMET)
#endif
#ifndef OMIT_GRNDENE
STANDIN(GRNDENE)
#endif
#ifndef OMIT_TOPPAR
STANDIN(TOPPAR)
#endif
#ifndef OMIT_SEASON
STANDIN(SEASON)
#endif
#ifndef OMIT_SWHCAP
STANDIN(SWHCAP)
#endif
#ifndef OMIT_MUALVGEN
STANDIN(MUALVGEN)
#endif
#ifndef OMIT_PEDO_RHO
STANDIN(PEDO_RHO)
#endif
#endif

#ifdef STANDIN_PLIMSEK
#ifndef OMIT_GETSCAFICOL
STANDIN(GETSCAFICOL)
#endif
#endif
