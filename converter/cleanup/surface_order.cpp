// The exchange sort is not stable: the order among surfaces with equal keys
// is exactly the one its exchanges produce, and stored files depend on it.
// It runs on a compact array of keys, read once from each surface's first
// edge, and the surfaces are then renumbered in one pass.
#include <utility>
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {

namespace {

// Plane constant, then normal Z, Y and X, each compared as signed: packed
// into two unsigned words (sign bits flipped) that compare the same way.
struct SortKey {
    std::uint64_t high, low;
    friend bool operator>(const SortKey& a, const SortKey& b) {
        return a.high != b.high ? a.high > b.high : a.low > b.low;
    }
};

std::uint64_t biased(std::int32_t value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }

SortKey keyOf(const Edge& edge) {
    const Plane& p = edge.plane;
    return {biased(p.constant) << 32 | biased(p.normalZ), biased(p.normalY) << 32 | biased(p.normalX)};
}

}  // namespace

void sortSurfaces(ModelStore& model, bool sortBySurfaceNormal, Console& console) {
    const std::uint32_t count = model.surfaceCount;
    if (!sortBySurfaceNormal || count < 2) return;
    console.print("Sorting...\r\n");

    const std::vector<std::uint32_t> firstEdges = model.firstEdges();
    std::vector<std::uint32_t> surfaceOrder(count);
    std::vector<SortKey> keys(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        surfaceOrder[k] = k;
        keys[k] = keyOf(model.edges[firstEdges[k]]);
    }

    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        for (std::uint32_t j = i + 1; j < count; ++j) {
            if (keys[j] > keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(surfaceOrder[i], surfaceOrder[j]);
            }
        }
    }

    // The surface at sorted position k gets the number k.
    std::vector<std::uint32_t> newNumbers(count);
    for (std::uint32_t k = 0; k < count; ++k) newNumbers[surfaceOrder[k]] = k;
    model.renumberSurfaces(newNumbers);
}

}  // namespace facetor
