// C boundary of dravlin.
#include "dravlin.h"
