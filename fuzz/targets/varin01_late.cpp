// VARIN01 of varin01.cpp in the later convention of the utility library
// (dravlin's: real years, SCALCOLN, "#N" and "\N" counting the year column).
#define FLIB_LATE 1
#include "varin01.cpp"
