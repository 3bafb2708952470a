// -r: a model too large for the object format, simplified until it fits.
//
// The model is simplified where it stands before the grid (the numbers the
// file holds, in output units), and each result is rounded onto the grid
// once to be counted. The surfaces, split into triangles, are simplified a
// layer at a time
// with the borders of each layer locked, so that every surface keeps its
// layer and no layer grows over another's; neighbouring triangles that are
// coplanar on the grid and make a convex quadrilateral are then joined into
// one four-edge surface (two triangles take six edges, a quadrilateral
// four). The amount of simplification is searched for: the most detail that
// still fits. Points and lines are kept as they are.
#pragma once

#include "converter/model/model_reducer.h"

namespace facetor::reduce {

class MeshoptReducer final : public ModelReducer {
public:
    ReduceResult reduce(ReducibleModel&& model, std::uint32_t maxSurfaces, ModelStore& reduced) const override;
    std::string library() const override;
};

}  // namespace facetor::reduce
