/* Exports of dravlin: the meteorology-to-hydrology engine. Every argument is
 * passed by address; the caller owns every array and buffer. Series hold 365
 * daily values a year (no leap days), one year after another. */
#ifndef BRISKO_DRAVLIN_H
#define BRISKO_DRAVLIN_H
#include "brisko_api.h"
#include "records.h"

#endif
