// Vertices pooled by their coordinates as read; the grid and the exact
// place of each from the one transform.
#include "converter/grid/reducible_model.h"

#include <unordered_map>

#include "converter/grid/point_transform.h"

namespace facetor {

namespace {

// Pools the points of an exact model into vertices and rewrites its surfaces in vertex numbers. A
// hash map keyed by the coordinates as read gives each distinct place its number; the grid and
// exact places are appended together, so one number serves both lists. The points must all be
// pooled before the surfaces, whose corners are looked up through vertexOf.
struct FixedHash {
    std::size_t operator()(const std::array<Fixed16, 3>& p) const {
        std::uint64_t hash = (std::uint64_t{static_cast<std::uint32_t>(p[0])} << 32 | static_cast<std::uint32_t>(p[1])) ^
                             std::uint64_t{static_cast<std::uint32_t>(p[2])} * 0x9E3779B97F4A7C15u;
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 33;
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace

ReducibleModel reducibleOf(const ExactModel& exact, const Settings& settings) {
    PointTransform transform(settings, exact.axes);
    ReducibleModel model;
    std::vector<std::uint32_t> vertexOf(exact.points.size());
    std::unordered_map<std::array<Fixed16, 3>, std::uint32_t, FixedHash> byPlace;
    byPlace.reserve(exact.points.size());
    for (std::size_t k = 0; k < exact.points.size(); ++k) {
        const ExactPoint& point = exact.points[k];
        // The current grid size is the number a new vertex would get, so this must come before the
        // push. Points A, B, A get 0, 1, 0.
        const auto [known, added] = byPlace.try_emplace(point.fixed, static_cast<std::uint32_t>(model.grid.size()));
        vertexOf[k] = known->second;
        if (!added) continue;
        model.grid.push_back(transform(point));
        const std::array<double, 3> place = transform.exactPlace(point);
        model.exact.push_back({static_cast<float>(place[0]), static_cast<float>(place[1]), static_cast<float>(place[2])});
    }
    for (const ExactSurface& surface : exact.surfaces) {
        // Its points are already pooled, so some vertices may belong to no surface.
        if (surface.takenBack) continue;
        ReducibleModel::Surface& kept = model.surfaces.emplace_back();
        kept.layer = surface.layer;
        for (const std::uint32_t corner : exact.cornersOf(surface)) {
            const std::uint32_t vertex = vertexOf[corner];
            // Corners 4, 5, 6, 6 become 4, 5, 6; the loop below does the same across the ring's
            // end.
            if (kept.corners.empty() || kept.corners.back() != vertex) kept.corners.push_back(vertex);
        }
        while (kept.corners.size() > 1 && kept.corners.back() == kept.corners.front()) kept.corners.pop_back();
    }
    return model;
}

}  // namespace facetor
