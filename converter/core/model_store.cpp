// The point pool, ring recording and the surface-number queries.
#include "converter/core/model_store.h"

#include <limits>

#include "converter/core/messages.h"
#include "runtime/fatal_error.h"

namespace facetor {

// Keeps a model as a pool of points and one flat list of edges, in which each surface is a run of
// edges closed into a ring through `next`. Corners go through findOrAddPoint first, and addSurface
// takes the indices it gave. Slot 0 is filled with the origin here, so index 0 stands for (0,0,0)
// and new points start at 1.
ModelStore::ModelStore() {
    points.reserve(kMaxPoints);
    points.push_back(Point{});
    edges.reserve(kMaxEdges);
}

std::uint32_t ModelStore::findOrAddPoint(std::int32_t x, std::int32_t y, std::int32_t z) {
    const Point wanted{x, y, z};
    if (wanted == Point{}) return 0;
    for (std::uint32_t index = 1; index < points.size(); ++index) {
        if (points[index] == wanted) return index;
    }
    // Checked after the search, so a full pool still finds its points. Slot 0 counts towards the
    // limit.
    if (points.size() >= kMaxPoints) throw FatalError(messages::kTooManyPoints);
    points.push_back(wanted);
    return pointCount();
}

void ModelStore::addSurface(std::span<const std::uint32_t> corners, std::uint32_t layer, const Plane& plane) {
    const std::size_t first = edges.size();
    // Tested before the first edge is stored, so a refused surface leaves the store unchanged.
    if (corners.empty() || first + corners.size() > kMaxEdges || surfaceCount >= kMaxSurfaces) {
        throw FatalError(messages::kTooManySurfaces);
    }
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const bool last = k + 1 == corners.size();
        Edge edge;
        edge.surface = surfaceCount;
        edge.from = corners[k];
        edge.to = corners[last ? 0 : k + 1];
        // Three corners added at edge 10 get next = 11, 12, 10.
        edge.next = static_cast<std::uint32_t>(last ? first : first + k + 1);
        edge.plane = plane;
        edge.layer = layer;
        edges.push_back(edge);
    }
    ++surfaceCount;
}

// Needs at least one surface, with its edges still at the end of the list; its points stay pooled.
void ModelStore::removeLastSurface() {
    const std::uint32_t number = surfaceCount - 1;
    while (!edges.empty() && edges.back().surface == number) edges.pop_back();
    surfaceCount = number;
}

// Finds the smallest surface number not below `bound`: with edges numbered 0, 0, 2, 2 and bound 1
// it gives surface 2 at edge 2.
std::optional<SurfaceRef> ModelStore::findSurfaceFrom(std::uint32_t bound) const {
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t best = kNone;
    std::uint32_t bestEdge = 0;
    // Downwards, equal numbers replacing the best: the edge kept is the
    // lowest-indexed one that carries the best number.
    for (std::uint32_t e = edgeCount(); e-- > 0;) {
        const std::uint32_t number = edges[e].surface;
        if (number >= bound && number <= best) {
            best = number;
            bestEdge = e;
        }
    }
    if (best == kNone) return std::nullopt;
    return SurfaceRef{best, bestEdge};
}

void ModelStore::replaceSurfaceNumber(std::uint32_t oldNumber, std::uint32_t newNumber) {
    for (Edge& edge : edges) {
        if (edge.surface == oldNumber) edge.surface = newNumber;
    }
}

}  // namespace facetor
