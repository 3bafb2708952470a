// The transform of each point, the pooling in reading order, the surface
// rules and the word where the grid joins corners.
#include "converter/grid/grid_model.h"

#include <algorithm>
#include <vector>

#include "converter/grid/mesh_faces.h"
#include "converter/grid/point_transform.h"
#include "converter/model/messages.h"
#include "converter/model/surface_plane.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

Plane planeOf(const ModelStore& model, std::span<const std::uint32_t> corners) {
    return computeSurfacePlane(model.points[corners[0]], model.points[corners[1]], model.points[corners[2]]);
}

// One surface of a drawing's or a PLG file's reader, its corners already
// pooled.
void addShaped(ModelStore& model, SurfaceRule rule, std::uint32_t layer, std::vector<std::uint32_t>& ring,
               bool withPlane) {
    switch (rule) {
        case SurfaceRule::face: {
            const std::array<std::uint32_t, 4> p = {ring[0], ring[1], ring[2], ring[3]};
            if (p[0] == p[2]) {
                model.addSurface(std::span(p).first(1), layer, Plane{});
                return;
            }
            const bool triangle = p[3] == p[0] || p[3] == p[2];
            model.addSurface(std::span(p).first(triangle ? 3 : 4), layer, planeOf(model, p));
            return;
        }
        case SurfaceRule::meshRing: {
            std::size_t kept = 0;
            for (const std::uint32_t corner : ring) {
                if (kept == 0 || ring[kept - 1] != corner) ring[kept++] = corner;
            }
            while (kept > 1 && ring[kept - 1] == ring[0]) --kept;
            if (kept < 3) return;
            ring.resize(kept);
            model.addSurface(ring, layer, planeOf(model, ring));
            return;
        }
        case SurfaceRule::ring:
        case SurfaceRule::meshFace:
            model.addSurface(ring, layer, withPlane && ring.size() >= 3 ? planeOf(model, ring) : Plane{});
            return;
    }
}

// Whether two of a face's `count` corners take one place on the grid
// (`gridOf` of its position in the face) and were apart as read (`readOf`
// differs). The few corners of most faces are compared pair by pair; a
// larger face's are sorted.
template <class GridOf, class ReadOf>
bool joinsCorners(std::size_t count, const GridOf& gridOf, const ReadOf& readOf) {
    if (count <= 8) {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                if (gridOf(i) == gridOf(j) && readOf(i) != readOf(j)) return true;
            }
        }
        return false;
    }
    using Key = std::pair<decltype(gridOf(0)), decltype(readOf(0))>;
    std::vector<Key> keys;
    keys.reserve(count);
    for (std::size_t k = 0; k < count; ++k) keys.emplace_back(gridOf(k), readOf(k));
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
               return a.first == b.first && a.second != b.second;
           }) != keys.end();
}

// Said where the grid joins corners of more than a tenth of the faces, and
// -f was not given (nor -s0, which has its own word).
void warnJoined(const Settings& settings, std::size_t joined, std::size_t faces, std::string& warnings) {
    if (joined * 10 <= faces || settings.fitSize != 0 || settings.scaleFactor == 0) return;
    warnings += "facetor: at this scale the whole-number grid joins corners of " + std::to_string(joined) + " of " +
                std::to_string(faces) + " faces; -f (say -f1000) sizes the model so that they stay apart\n";
}

bool pointLess(const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z; }

std::array<std::int32_t, 3> placeOf(const Point& p) { return {p.x, p.y, p.z}; }

// The surfaces of a mesh file on the grid, their corners in one list.
struct Shaped {
    std::uint32_t layer;
    std::size_t first, count;  // in `corners`
};

class ShapedSurfaces {
public:
    std::vector<Shaped> surfaces;
    std::vector<Point> corners;

    std::span<const Point> cornersOf(const Shaped& surface) const {
        return std::span(corners).subspan(surface.first, surface.count);
    }

    // Adds the ring unless it repeats one before it: the same corners in
    // the same turn, from wherever it starts. The rings are found again by
    // an open-addressing table of their hashes.
    void addUnlessRepeated(std::uint32_t layer, std::span<const Point> ring) {
        const std::size_t start = leastCorner(ring);
        std::uint64_t hash = ring.size();
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const Point& p = ring[(start + k) % ring.size()];
            for (const std::int32_t v : {p.x, p.y, p.z}) hash = (hash ^ static_cast<std::uint32_t>(v)) * 0x100000001B3u;
        }
        hash ^= hash >> 29;
        if (2 * (surfaces.size() + 1) > slots_.size()) grow();
        for (std::uint64_t slot = hash;; ++slot) {
            std::uint32_t& entry = slots_[static_cast<std::size_t>(slot & (slots_.size() - 1))];
            if (entry == 0) {
                entry = static_cast<std::uint32_t>(surfaces.size() + 1);
                break;
            }
            if (hashes_[entry - 1] == hash && sameRing(cornersOf(surfaces[entry - 1]), ring, start)) return;  // repeated
        }
        hashes_.push_back(hash);
        surfaces.push_back({layer, corners.size(), ring.size()});
        corners.insert(corners.end(), ring.begin(), ring.end());
    }

private:
    static std::size_t leastCorner(std::span<const Point> ring) {
        return static_cast<std::size_t>(std::min_element(ring.begin(), ring.end(), pointLess) - ring.begin());
    }
    static bool sameRing(std::span<const Point> before, std::span<const Point> ring, std::size_t start) {
        if (before.size() != ring.size()) return false;
        const std::size_t from = leastCorner(before);
        for (std::size_t k = 0; k < ring.size(); ++k) {
            if (!(before[(from + k) % ring.size()] == ring[(start + k) % ring.size()])) return false;
        }
        return true;
    }
    void grow() {
        slots_.assign(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
        for (std::size_t n = 0; n < hashes_.size(); ++n) {
            for (std::uint64_t slot = hashes_[n];; ++slot) {
                std::uint32_t& entry = slots_[static_cast<std::size_t>(slot & (slots_.size() - 1))];
                if (entry == 0) {
                    entry = static_cast<std::uint32_t>(n + 1);
                    break;
                }
            }
        }
    }

    std::vector<std::uint64_t> hashes_;  // of each surface's ring
    std::vector<std::uint32_t> slots_;   // a surface's number + 1; 0 where empty
};

// Every capacity checked before the model is touched, with what was passed.
// `complete` is false where the shaping stopped at the first surface or
// edge beyond the capacity: the counts are then the least the model needs.
void checkCapacities(const ShapedSurfaces& shaped, const Capacity& capacity, std::string& warnings, bool complete) {
    std::vector<Point> points;
    points.reserve(shaped.corners.size());
    for (const Point& p : shaped.corners) {
        if (!(p == Point{})) points.push_back(p);
    }
    std::sort(points.begin(), points.end(), pointLess);
    const auto distinct = static_cast<std::size_t>(std::unique(points.begin(), points.end()) - points.begin());
    const std::size_t edges = shaped.corners.size(), surfaces = shaped.surfaces.size();
    const char* holds = capacity == kObjectFormat ? "; the object format holds " : "; the most that can be read is ";
    const char* needs = complete ? "facetor: the model needs " : "facetor: the model needs at least ";
    const auto over = [&warnings, holds, needs](const char* what, std::size_t needed, std::uint32_t most, const char* message) {
        warnings += needs + std::to_string(needed) + " " + what + holds + std::to_string(most) + "\n";
        throw FatalError(message);
    };
    if (distinct > capacity.points - 1) over("points", distinct, capacity.points - 1, messages::kTooManyPoints);
    if (surfaces > capacity.surfaces) over("surfaces", surfaces, capacity.surfaces, messages::kTooManySurfaces);
    if (edges > capacity.edges) over("edges", edges, capacity.edges, messages::kTooManySurfaces);
}

// A mesh file's faces: each face split or kept by mesh_faces.h, a face
// that repeats one before it dropped, every capacity checked, then stored.
GridReport roundMeshFile(const ExactModel& exact, const Settings& settings, ModelStore& model,
                         const std::function<void(std::string_view)>& onLayer, std::string& warnings) {
    for (std::uint32_t layer = 0; layer < exact.layers().size(); ++layer) onLayer(exact.layers().layerName(layer));
    PointTransform transform(settings, exact);
    std::vector<Point> points;
    points.reserve(exact.points.size());
    for (const ExactPoint& point : exact.points) points.push_back(transform(point));

    ShapedSurfaces shaped;
    shaped.surfaces.reserve(exact.surfaces.size());
    shaped.corners.reserve(exact.corners.size());
    std::vector<Point> ring;
    std::size_t joined = 0;
    const Capacity capacity = model.capacity();
    bool complete = true;  // every face shaped: none stopped beyond the capacity
    for (const ExactSurface& surface : exact.surfaces) {
        const std::span<const std::uint32_t> face = exact.cornersOf(surface);
        // A mesh file's corners are joined where the grid makes any two of
        // them one, however they were read.
        const auto grid = [&](std::size_t k) { return placeOf(points[face[k]]); };
        if (joinsCorners(face.size(), grid, [](std::size_t k) { return k; })) ++joined;
        complete = mesh::surfacesOfFace(points, face, [&](const std::vector<std::uint32_t>& corners) {
            ring.clear();
            for (const std::uint32_t corner : corners) ring.push_back(points[corner]);
            shaped.addUnlessRepeated(surface.layer, ring);
            return shaped.surfaces.size() <= capacity.surfaces && shaped.corners.size() <= capacity.edges;
        });
        if (!complete) break;
    }
    warnJoined(settings, joined, exact.meshFaces, warnings);
    checkCapacities(shaped, capacity, warnings, complete);

    // The tables take what they will hold at once, not twice as much while
    // they grow.
    model.edges.reserve(shaped.corners.size());
    std::vector<std::uint32_t> corners;
    for (const Shaped& surface : shaped.surfaces) {
        const std::span<const Point> ringCorners = shaped.cornersOf(surface);
        corners.clear();
        for (const Point& p : ringCorners) corners.push_back(model.findOrAddPoint(p.x, p.y, p.z));
        const Plane plane =
            corners.size() >= 3 ? computeSurfacePlane(ringCorners[0], ringCorners[1], ringCorners[2]) : Plane{};
        model.addSurface(corners, surface.layer, plane);
    }
    return {transform.wrapped()};
}

}  // namespace

// The rounding of a drawing's or a PLG file's reading, in reading order.
struct GridRounding::State {
    const ExactModel& exact;
    const Settings& settings;
    ModelStore& model;
    std::function<void(std::string_view)> onLayer;
    std::string& warnings;
    PointTransform transform;
    std::vector<std::uint32_t> pooled;  // the grid point of each exact point
    std::size_t nextPoint = 0, nextLayer = 0, nextSurface = 0;
    std::size_t faces = 0, joined = 0;
    std::vector<std::uint32_t> ring;

    void nameLayersUpTo(std::size_t points) {
        const std::vector<std::uint32_t>& metAt = exact.layersMetAt();
        for (; nextLayer < metAt.size() && metAt[nextLayer] <= points; ++nextLayer) {
            onLayer(exact.layers().layerName(static_cast<std::uint32_t>(nextLayer)));
        }
    }
    void poolUpTo(std::size_t points) {
        pooled.resize(exact.points.size(), 0);
        for (; nextPoint < points; ++nextPoint) {
            nameLayersUpTo(nextPoint);
            const Point p = transform(exact.points[nextPoint]);
            pooled[nextPoint] = model.findOrAddPoint(p.x, p.y, p.z);
        }
        nameLayersUpTo(points);
    }
    void advance() {
        if (exact.meshFaces > 0) return;  // shaped together, at the end
        for (; nextSurface < exact.surfaces.size(); ++nextSurface) {
            const ExactSurface& surface = exact.surfaces[nextSurface];
            poolUpTo(surface.pointsBefore);
            const std::span<const std::uint32_t> corners = exact.cornersOf(surface);
            ring.clear();
            for (const std::uint32_t corner : corners) ring.push_back(pooled[corner]);
            addShaped(model, surface.rule, surface.layer, ring, surface.withPlane);
            if (surface.takenBack) {
                model.removeLastSurface();
                continue;
            }
            ++faces;
            const auto grid = [&](std::size_t k) { return pooled[corners[k]]; };
            const auto fixed = [&](std::size_t k) { return exact.points[corners[k]].fixed; };
            const auto wide = [&](std::size_t k) { return exact.points[corners[k]].wide; };
            if (roundsFixed(exact, settings) ? joinsCorners(corners.size(), grid, fixed)
                                             : joinsCorners(corners.size(), grid, wide)) {
                ++joined;
            }
        }
    }
};

GridRounding::GridRounding(const ExactModel& exact, const Settings& settings, ModelStore& model,
                           std::function<void(std::string_view)> onLayer, std::string& warnings)
    : state_(new State{exact, settings, model, std::move(onLayer), warnings, PointTransform(settings, exact), {}, 0, 0, 0,
                       0, 0, {}}) {}

GridRounding::~GridRounding() = default;

void GridRounding::advance() {
    if (failed_) return;
    try {
        state_->advance();
    } catch (...) {
        failed_ = true;
        throw;
    }
}

GridReport GridRounding::finish() {
    State& s = *state_;
    if (s.exact.meshFaces > 0) return roundMeshFile(s.exact, s.settings, s.model, s.onLayer, s.warnings);
    s.model.edges.reserve(std::min<std::size_t>(s.exact.corners.size(), s.model.capacity().edges));
    s.advance();
    s.poolUpTo(s.exact.points.size());
    warnJoined(s.settings, s.joined, s.faces, s.warnings);
    return {s.transform.wrapped()};
}

double Extent::largest() const {
    double most = 0;
    for (std::size_t k = 0; k < 3; ++k) most = std::max(most, high[k] - low[k]);
    return most;
}

std::int64_t Extent::largestFixed() const {
    std::int64_t most = 0;
    for (std::size_t k = 0; k < 3; ++k) most = std::max(most, fixedHigh[k] - fixedLow[k]);
    return most;
}

Extent extentOf(const ExactModel& exact) {
    Extent extent;
    if (exact.points.empty()) return extent;
    extent.low = extent.high = exact.points[0].wide;
    for (std::size_t k = 0; k < 3; ++k) extent.fixedLow[k] = extent.fixedHigh[k] = exact.points[0].fixed[k];
    for (const ExactPoint& point : exact.points) {
        for (std::size_t k = 0; k < 3; ++k) {
            extent.low[k] = std::min(extent.low[k], point.wide[k]);
            extent.high[k] = std::max(extent.high[k], point.wide[k]);
            extent.fixedLow[k] = std::min<std::int64_t>(extent.fixedLow[k], point.fixed[k]);
            extent.fixedHigh[k] = std::max<std::int64_t>(extent.fixedHigh[k], point.fixed[k]);
        }
    }
    extent.any = true;
    return extent;
}

GridReport roundModel(const ExactModel& exact, const Settings& settings, ModelStore& model,
                      const std::function<void(std::string_view)>& onLayer, std::string& warnings) {
    return GridRounding(exact, settings, model, onLayer, warnings).finish();
}

}  // namespace facetor
