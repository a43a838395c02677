// The EPS plotting library of gorvunex: plot state and document frame,
// fonts and text, drawing primitives, shapes and point styles, legends,
// figures, grids and text overlays. Internal: nothing of it is exported.
#pragma once

#include "draw.h"
#include "figures.h"
#include "legend.h"
#include "metrics.h"
#include "overlay.h"
#include "shapes.h"
#include "state.h"
#include "text.h"
