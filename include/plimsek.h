/* Exports of plimsek: model-driver services. */
#ifndef BRISKO_PLIMSEK_H
#define BRISKO_PLIMSEK_H
#include "brisko_api.h"
#include "records.h"

#endif
