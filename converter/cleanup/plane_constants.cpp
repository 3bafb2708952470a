// The plane constant is never written; it is only the first key of the
// ordering, so without -i the surfaces are ordered by their normals alone.
#include "converter/cleanup/cleanup.h"

namespace facetor {

void clearPlaneConstants(ModelStore& model, bool keepPlaneConstants) {
    if (keepPlaneConstants) return;
    for (Edge& edge : model.edges) edge.plane.constant = 0;
}

}  // namespace facetor
