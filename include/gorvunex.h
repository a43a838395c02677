/* Exports of gorvunex: model services and the parameter-list reader. */
#ifndef BRISKO_GORVUNEX_H
#define BRISKO_GORVUNEX_H
#include "brisko_api.h"
#include "records.h"

/* FIL2LIST: reads the keyword file named in par->FILE (up to its first NUL or
 * its trailing blanks) into the record's keys and value texts. */
BRISKO_API void FIL2LIST(
    FILLIST* par);  /* in/out: FILE in; KEY, LINE, GOT, DEF, DIR out; N out =
                       number of entries (at most 206), or -1 when the file
                       does not exist */

#endif
