// The exchange sort is not stable: the order among surfaces with equal keys
// is exactly the one its exchanges produce, and stored files depend on it.
#include <tuple>
#include <utility>
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {

namespace {

// Added to surface numbers while renumbering, so new and old never meet.
constexpr std::uint32_t kTemporaryOffset = 128000;

auto keyOf(const Edge& edge) {
    const Plane& p = edge.plane;
    return std::make_tuple(p.constant, p.normalZ, p.normalY, p.normalX);
}

}  // namespace

void sortSurfaces(ModelStore& model, bool sortBySurfaceNormal, Console& console) {
    const std::uint32_t count = model.surfaceCount;
    if (!sortBySurfaceNormal || count < 2) return;
    console.print("Sorting...\r\n");

    std::vector<std::uint32_t> surfaceOrder(count);
    std::vector<std::uint32_t> surfaceFirstEdge(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        surfaceOrder[k] = k;
        surfaceFirstEdge[k] = model.findSurfaceFrom(k)->firstEdge;
    }

    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        for (std::uint32_t j = i + 1; j < count; ++j) {
            if (keyOf(model.edges[surfaceFirstEdge[j]]) > keyOf(model.edges[surfaceFirstEdge[i]])) {
                std::swap(surfaceOrder[i], surfaceOrder[j]);
                std::swap(surfaceFirstEdge[i], surfaceFirstEdge[j]);
            }
        }
    }

    for (std::uint32_t k = 0; k < count; ++k) model.replaceSurfaceNumber(surfaceOrder[k], k + kTemporaryOffset);
    for (std::uint32_t k = 0; k < count; ++k) model.replaceSurfaceNumber(k + kTemporaryOffset, k);
}

}  // namespace facetor
