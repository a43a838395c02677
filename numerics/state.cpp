// Module state of all families back to load state.
#include "numerics/common.h"
#include "numerics/fitting.h"
#include "numerics/linalg.h"
#include "numerics/ode.h"
#include "numerics/quadsort.h"
#include "numerics/simplex.h"
#include "numerics/mathfunc.h"

namespace numerics {

void reset_all() noexcept {
  linalg_detail::reset();
  quadsort_detail::reset();
  ode_detail::reset();
  special_detail::reset();
  fitting_detail::reset();
  simplex_detail::reset();
}

}  // namespace numerics
