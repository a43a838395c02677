// Module state of all families back to load state.
#include "numerics/common.h"
#include "numerics/linalg.h"
#include "numerics/quadsort.h"

namespace numerics {

void reset_all() noexcept {
  linalg_detail::reset();
  quadsort_detail::reset();
}

}  // namespace numerics
