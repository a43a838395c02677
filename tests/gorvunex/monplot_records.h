// The monitoring-plot tests' records and call (MonplotRecords.h), and the
// clock of the tests' own copy of the utility library.
#pragma once

#include "MonplotRecords.h"
#include "flib/numtext.h"

namespace monplot_records {

// The clock of the tests' own copy of the utility library.
inline flib::LocalTime fixed_time() { return {2026, 3, 7, 14, 5}; }

}  // namespace monplot_records
