// The auxiliary file routines of auxfiles.cpp in the later convention of the
// utility library (dravlin's GETMAT2 and REMCOM2).
#define FLIB_LATE 1
#include "auxfiles.cpp"
