// The output-variable record (OUTVAR, include/records.h): where a model
// variable's observations or scaled comparison data come from.
#pragma once

#include <string_view>

#include "records.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// SCAFICOL: parses a data-source text '[fac*]file[#col[ col2]][/t]'
// into rec: OK = -1 (true) when spec is not blank, else 0 and nothing else is
// written; TYPE = the letter after the last "/" ("s" without one); COL (1
// without a column part, 0 for "#?") and, only when two columns are given,
// COL2; FAC = the number before the first "*" (1.0 without one, 0.0 for
// "?*"); FILE = the rest, blank-padded (a rest longer than the 256
// characters of FILE is held as its first 256). A factor or column text that
// cannot be read leaves that field at its default. SCAFICOL has no message:
// a caller with one checks the text first.
void SCAFICOL(std::string_view spec, OUTVAR& rec);

FLIB_NS_END
