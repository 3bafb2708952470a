/*
 * Turns the collected corners into one surface of the store; they stay collected until the next
 * start, and must be valid point indices.
 */
#include "converter/model/polygon_builder.h"

#include "converter/model/surface_plane.h"

namespace facetor {

void PolygonBuilder::close(ModelStore& model, std::uint32_t layer, bool withPlane) {
    Plane plane;
    if (withPlane && corners_.size() >= 3) {
        plane = computeSurfacePlane(model.points[corners_[0]], model.points[corners_[1]], model.points[corners_[2]]);
    }
    model.addSurface(corners_, layer, plane);
}

}  // namespace facetor
