// What a model takes of the object format's tables: the points its edges
// use (the origin aside), its surfaces and its edges.
#include "converter/model/model_reducer.h"

#include <vector>

namespace facetor {

ModelCounts countsOf(const ModelStore& model) {
    std::vector<bool> used(model.points.size(), false);
    for (const Edge& edge : model.edges) used[edge.from] = true;
    ModelCounts counts;
    for (std::size_t n = 1; n < used.size(); ++n) {
        if (used[n]) ++counts.points;
    }
    counts.surfaces = model.surfaceCount;
    counts.edges = model.edges.size();
    return counts;
}

bool fitsObjectFormat(const ModelCounts& counts, std::uint32_t maxSurfaces) {
    return counts.points <= kMaxPoints - 1 && counts.edges <= kMaxEdges && counts.surfaces <= kMaxSurfaces &&
           counts.surfaces <= maxSurfaces;
}

}  // namespace facetor
