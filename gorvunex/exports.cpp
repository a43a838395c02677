// C boundary of gorvunex.
#include "gorvunex.h"
