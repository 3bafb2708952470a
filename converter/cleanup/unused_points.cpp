// Points are pooled before a reader knows whether a surface uses them (a
// 3DFACE pools all four corners; meshes and PLG objects pool every vertex
// they list), so unused points are common.
#include <algorithm>

#include "converter/cleanup/cleanup.h"

namespace facetor {

namespace {

bool isUsed(const ModelStore& model, std::uint32_t point) {
    return std::any_of(model.edges.begin(), model.edges.end(),
                       [point](const Edge& edge) { return edge.from == point || edge.to == point; });
}

}  // namespace

void removeUnusedPoints(ModelStore& model) {
    std::uint32_t point = 1;
    while (point <= model.pointCount()) {
        if (isUsed(model, point)) {
            ++point;
            continue;
        }
        model.points.erase(model.points.begin() + point);
        for (Edge& edge : model.edges) {
            if (edge.from > point) --edge.from;
            if (edge.to > point) --edge.to;
        }
    }
}

}  // namespace facetor
