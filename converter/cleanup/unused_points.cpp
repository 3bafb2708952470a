// Points are pooled before a reader knows whether a surface uses them (a
// 3DFACE pools all four corners; meshes and PLG objects pool every vertex
// they list), so unused points are common. Removing each unused point in
// turn and moving the later ones down gives the same numbering as one pass
// that keeps the used points in order, which is what is done here.
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {

void removeUnusedPoints(ModelStore& model) {
    std::vector<bool> used(model.points.size(), false);
    for (const Edge& edge : model.edges) {
        used[edge.from] = true;
        used[edge.to] = true;
    }
    model.keepPoints(used);
}

}  // namespace facetor
