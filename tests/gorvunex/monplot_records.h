// The monitoring-plot tests' records and call (MonplotRecords.h), with the
// plotting suites' fixed clock and line reader.
#pragma once

#include "MonplotRecords.h"
#include "eps_fixture.h"

namespace monplot_records {

using epstest::fixed_time;
using epstest::read_lines;

}  // namespace monplot_records
