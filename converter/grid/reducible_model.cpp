// Each exact point transformed once, both ways; the surfaces' corners as
// vertex numbers, and each surface a fan or kept.
#include "converter/grid/reducible_model.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "converter/grid/point_transform.h"
#include "runtime/word_hash.h"

namespace facetor {

namespace {

using Place = std::array<std::uint64_t, 3>;

// Each coordinate's 64 bits are folded to 32 by combining their halves. Different places may fold
// alike; the map still compares all three words, so a collision costs time and joins nothing.
struct PlaceHash {
    std::size_t operator()(const Place& place) const {
        const auto fold = [](std::uint64_t v) { return static_cast<std::uint32_t>(v ^ (v >> 32)); };
        return static_cast<std::size_t>(hashOfWords(fold(place[0]), fold(place[1]), fold(place[2])));
    }
};

// The vertex of each exact point: points at the same place (-0 and 0
// apart, which the grid makes one anyway) share one.
// A mesh file's points are each place once already (its reader joins
// them): they are their own vertices.
std::vector<std::uint32_t> weldPoints(const ExactModel& exact, const Settings& settings, ReducibleModel& model) {
    PointTransform transform(settings, exact);
    const bool joined = exact.meshFaces > 0;
    std::vector<std::uint32_t> vertexOf;
    vertexOf.reserve(exact.points.size());
    std::unordered_map<Place, std::uint32_t, PlaceHash> byPlace;
    if (!joined) byPlace.reserve(exact.points.size());
    model.grid.reserve(exact.points.size());
    model.wrapped.reserve(exact.points.size());
    model.positions.reserve(3 * exact.points.size());
    for (const ExactPoint& point : exact.points) {
        const std::array<double, 3> p = transform.precise(point);
        if (joined) {
            vertexOf.push_back(static_cast<std::uint32_t>(model.grid.size()));
        } else {
            Place place;
            static_assert(sizeof place == sizeof p);
            std::memcpy(place.data(), p.data(), sizeof place);
            // The key is the bits of the place before rounding, so two points that merely round to
            // one grid point stay two vertices. The number offered is the next free one, and a
            // known place keeps its first: places A, B, A give vertexOf 0, 1, 0 and two grid
            // entries.
            const auto [known, added] = byPlace.try_emplace(place, static_cast<std::uint32_t>(model.grid.size()));
            vertexOf.push_back(known->second);
            if (!added) continue;
        }
        // The transform's count runs on over all points, so the difference around the one call is
        // this vertex's own share. Grid, wrapped and positions grow together, once for each
        // vertex; vertex v has its floats from 3 * v on.
        const std::uint32_t wrappedBefore = transform.wrapped();
        model.grid.push_back(transform(point));
        model.wrapped.push_back(static_cast<std::uint8_t>(transform.wrapped() - wrappedBefore));
        for (const double v : p) model.positions.push_back(static_cast<float>(v));
    }
    return vertexOf;
}

}  // namespace

ReducibleModel reducibleModelOf(const ExactModel& exact, const Settings& settings) {
    ReducibleModel model;
    const std::vector<std::uint32_t> vertexOf = weldPoints(exact, settings, model);
    // SIZE_MAX marks a layer without triangles' room yet. Output layers stand in the order in
    // which their first surface of three or more corners is met.
    std::vector<std::size_t> slotOf(exact.layers().size(), SIZE_MAX);
    std::vector<bool> used(model.grid.size(), false);
    std::vector<std::uint32_t> ring;
    for (const ExactSurface& surface : exact.surfaces) {
        if (surface.takenBack) continue;
        ring.clear();
        for (const std::uint32_t corner : exact.cornersOf(surface)) {
            const std::uint32_t vertex = vertexOf[corner];
            // Repeats of a neighbour are dropped here and at the closing end below: corners A A B
            // C A become A B C A, then A B C.
            if (ring.empty() || ring.back() != vertex) ring.push_back(vertex);
        }
        while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.empty()) continue;
        ++model.counts.surfaces;
        model.counts.edges += ring.size();
        // Points as the object format counts them: the origin is none.
        for (const std::uint32_t vertex : ring) {
            // The origin is tested on the grid, so a vertex that rounds to it is not counted
            // either. `used` is kept by vertex, which counts a corner shared by several surfaces
            // once.
            if (!used[vertex] && !(model.grid[vertex] == Point{})) ++model.counts.points;
            used[vertex] = true;
        }
        if (ring.size() < 3) {
            model.kept.push_back({surface.layer, ring});
            continue;
        }
        std::size_t& slot = slotOf[surface.layer];
        if (slot == SIZE_MAX) {
            slot = model.layers.size();
            model.layers.push_back({surface.layer, {}});
        }
        std::vector<std::uint32_t>& indices = model.layers[slot].indices;
        for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
            // The fan turns corners 0 1 2 3 into (0, 1, 2) and (0, 2, 3). A ring may still meet
            // its first vertex again midway, and triangles that would name it twice are left out:
            // A B C A D gives only (A, B, C), while the surface and edge counts above keep the
            // whole ring.
            if (ring[k] == ring[0] || ring[k + 1] == ring[0] || ring[k] == ring[k + 1]) continue;
            indices.insert(indices.end(), {ring[0], ring[k], ring[k + 1]});
        }
    }
    return model;
}

}  // namespace facetor
