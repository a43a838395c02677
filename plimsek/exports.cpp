// C boundary of plimsek.
#include "plimsek.h"
