// The exact model made ready for -r: where each of its points stands in
// output units before the rounding and on the grid, its surfaces split
// into triangles.
#pragma once

#include "converter/model/exact_model.h"
#include "converter/model/model_reducer.h"
#include "converter/model/settings.h"

namespace facetor {

// Points at the same place (after the transform) are one vertex, so that
// the faces of a drawing, which repeat each corner, share their edges. A
// surface of three or more places is a fan of triangles; one of fewer (a
// point, a line) is kept as it is. Surfaces taken back are left out.
ReducibleModel reducibleModelOf(const ExactModel& exact, const Settings& settings);

}  // namespace facetor
