// The point pool, ring recording and the surface-number queries.
#include "converter/model/model_store.h"

#include <algorithm>
#include <limits>

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"
#include "runtime/word_hash.h"

namespace facetor {

ModelStore::ModelStore(Capacity capacity) : capacity_(capacity), pointIndex_(kFirstIndexSlots, 0) {
    points.reserve(std::min(capacity.points, kMaxPoints));
    // The origin holds number 0, which leaves 0 free to mean an empty slot in the index.
    points.push_back(Point{});
    edges.reserve(std::min(capacity.edges, kMaxEdges));
}

// `slots` must be a power of two, since indexSlot masks with the size less one, and must exceed
// the stored points, or a probe might meet no empty slot.
void ModelStore::rebuildIndex(std::size_t slots) {
    pointIndex_.assign(slots, 0u);
    for (std::uint32_t n = 1; n < points.size(); ++n) indexSlot(points[n]) = n;
}

// Probes onward from the hash to the slot holding this point's number or, for a new point, the
// empty slot where it belongs. The reference lasts only until the next rebuild.
std::uint32_t& ModelStore::indexSlot(const Point& point) {
    const std::uint64_t hash = hashOfWords(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y),
                                           static_cast<std::uint32_t>(point.z));
    for (auto slot = static_cast<std::uint32_t>(hash);; ++slot) {
        std::uint32_t& entry = pointIndex_[slot & (pointIndex_.size() - 1)];
        if (entry == 0 || points[entry] == point) return entry;
    }
}

// The same answer as a scan of the points from index 1 in order: points
// are only appended while the readers run, and no two are equal.
std::uint32_t ModelStore::findOrAddPoint(std::int32_t x, std::int32_t y, std::int32_t z) {
    const Point wanted{x, y, z};
    if (wanted == Point{}) return 0;
    std::uint32_t& slot = indexSlot(wanted);
    if (slot != 0) return slot;
    if (points.size() >= capacity_.points) throw FatalError(messages::kTooManyPoints);
    points.push_back(wanted);
    // Written before the index can grow, as that leaves `slot` dangling. With 64 slots, the 32nd
    // stored point makes 33 with the origin, and 66 > 64 doubles the index.
    slot = pointCount();
    if (2 * points.size() > pointIndex_.size()) rebuildIndex(2 * pointIndex_.size());
    return pointCount();
}

void ModelStore::keepPoints(const std::vector<bool>& keep) {
    std::vector<std::uint32_t> renumbered(points.size(), 0);
    std::uint32_t kept = 0;
    for (std::uint32_t n = 1; n < points.size(); ++n) {
        if (!keep[n]) continue;
        // `kept` never passes n, so no point is overwritten before it is read. A dropped point
        // stays 0 here, which would send an edge still using it to the origin.
        renumbered[n] = ++kept;
        points[kept] = points[n];
    }
    points.resize(kept + 1);
    for (Edge& edge : edges) {
        edge.from = renumbered[edge.from];
        edge.to = renumbered[edge.to];
    }
    std::size_t slots = kFirstIndexSlots;
    while (2 * points.size() > slots) slots *= 2;
    rebuildIndex(slots);
}

void ModelStore::addSurface(std::span<const std::uint32_t> corners, std::uint32_t layer, const Plane& plane) {
    const std::size_t first = edges.size();
    if (corners.empty() || first + corners.size() > capacity_.edges || surfaceCount >= capacity_.surfaces) {
        throw FatalError(messages::kTooManySurfaces);
    }
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const bool last = k + 1 == corners.size();
        Edge edge;
        edge.surface = surfaceCount;
        edge.from = corners[k];
        edge.to = corners[last ? 0 : k + 1];
        // Three corners stored from edge 10 get `next` 11, 12 and 10; a single corner's edge leads
        // to itself.
        edge.next = static_cast<std::uint32_t>(last ? first : first + k + 1);
        edge.plane = plane;
        edge.layer = layer;
        edges.push_back(edge);
    }
    ++surfaceCount;
}

// Needs a stored surface whose edges stand last in the table; its points stay in the pool.
void ModelStore::removeLastSurface() {
    const std::uint32_t number = surfaceCount - 1;
    while (!edges.empty() && edges.back().surface == number) edges.pop_back();
    surfaceCount = number;
}

std::vector<std::uint32_t> ModelStore::firstEdges() const {
    constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> first(surfaceCount, kUnset);
    for (std::uint32_t e = 0; e < edgeCount(); ++e) {
        const std::uint32_t number = edges[e].surface;
        // A surface number that no edge carries keeps kUnset.
        if (number < surfaceCount && first[number] == kUnset) first[number] = e;
    }
    return first;
}

// Edges keep their places, so `next` stays valid, but the table may no longer run in surface
// order.
void ModelStore::renumberSurfaces(const std::vector<std::uint32_t>& newNumbers) {
    for (Edge& edge : edges) {
        if (edge.surface < newNumbers.size()) edge.surface = newNumbers[edge.surface];
    }
}

}  // namespace facetor
