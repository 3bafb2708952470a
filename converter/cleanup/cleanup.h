// Between reading and writing: the clean-up steps, always all three and in
// this order, then the ordering pass.
#pragma once

#include "converter/model/model_store.h"

namespace facetor {

// Makes the surface numbers consecutive from 0, in ascending order of the
// old numbers.
void renumberSurfaces(ModelStore& model);
// Drops the points that no edge uses and closes the gaps; every edge still
// leads to the same coordinates. The origin (index 0) is never touched.
void removeUnusedPoints(ModelStore& model);
// Sets every plane constant to 0 unless they are to be kept (-i).
void clearPlaneConstants(ModelStore& model, bool keepPlaneConstants);

// Renumbers the surfaces into descending order of their key (plane constant,
// then normal Z, Y, X, compared as signed), exactly as an exchange sort
// orders them, equal keys included. Works with at least two surfaces and
// unless switched off (-b); gives whether it worked.
bool sortSurfaces(ModelStore& model, bool sortBySurfaceNormal);

}  // namespace facetor
