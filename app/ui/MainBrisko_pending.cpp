// Temporary empty definitions of members that other parts of the window
// implement in their own files. Each block is removed by its owner.
#include "MainBrisko.h"


