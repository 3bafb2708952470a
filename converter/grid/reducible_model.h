// The exact model for -r: its corners told apart as the reading told them
// apart, each with its place on the grid and its exact place, so that the
// simplifier works before the grid joins corners.
#pragma once

#include "converter/model/exact_model.h"
#include "converter/model/model_reducer.h"
#include "converter/model/settings.h"

namespace facetor {

// Corners with the same coordinates as read are one vertex; a surface's
// corners repeated next to each other (a 3DFACE's triangle) are one.
// Surfaces that -l takes back are left out.
ReducibleModel reducibleOf(const ExactModel& exact, const Settings& settings);

}  // namespace facetor
