// The EPS plotting library of gorvunex: plot state and document frame,
// fonts and text, drawing primitives, shapes and point styles, legends,
// figures, grids and text overlays. Internal: nothing of it is exported.
#pragma once

#include "eps/draw.h"
#include "eps/shapes.h"
#include "eps/state.h"
#include "eps/text.h"
#include "eps/legend.h"
#include "eps/figures.h"
#include "eps/overlay.h"
