// The transform of each point, the pooling in reading order, the surface
// rules and the word where the grid joins corners.
#include "converter/grid/grid_model.h"

#include <algorithm>
#include <set>
#include <vector>

#include "converter/grid/mesh_faces.h"
#include "converter/model/coordinate_transform.h"
#include "converter/model/messages.h"
#include "converter/model/surface_plane.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

// The negation of a coordinate with 32-bit wrap-around (-2^31 stays itself).
std::int32_t negatedWrapping(std::int32_t value) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

class Transform {
public:
    Transform(const Settings& settings, PointAxes axes) : settings_(settings), axes_(axes) {}

    // A drawing's point: model Y is drawing Z (up, negated unless -q so
    // that model +Y points down), model Z is drawing Y. A PLG file's point
    // keeps the file's axes; its second coordinate is the model's Y. The
    // negation comes after the offset along model Y.
    Point operator()(const ExactPoint& point) {
        const auto& [a, b, c] = point.fixed;
        const Settings& s = settings_;
        Point p;
        p.x = coordinate(a, s.preOffsetX, s.postOffsetX);
        if (axes_ == PointAxes::drawing) {
            p.z = coordinate(b, s.preOffsetY, s.postOffsetZ);
            p.y = coordinate(c, s.preOffsetZ, s.postOffsetY);
        } else {
            p.y = coordinate(b, s.preOffsetY, s.postOffsetY);
            p.z = coordinate(c, s.preOffsetZ, s.postOffsetZ);
        }
        if (s.negateY) p.y = negatedWrapping(p.y);
        return p;
    }

    std::uint32_t wrapped() const { return wrapped_; }

private:
    std::int32_t coordinate(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset) {
        const TransformResult result = transformCoordinate(value, preOffset, postOffset, settings_.scaleFactor);
        if (result.wrapped) ++wrapped_;
        return result.value;
    }

    const Settings& settings_;
    PointAxes axes_;
    std::uint32_t wrapped_ = 0;
};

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

// Whether the grid makes two corners one that the reading kept apart.
bool joinsCorners(const ExactModel& exact, std::span<const std::uint32_t> corners,
                  const std::vector<std::uint32_t>& pooled) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if (pooled[corners[i]] == pooled[corners[j]] &&
                exact.points[corners[i]].fixed != exact.points[corners[j]].fixed) {
                return true;
            }
        }
    }
    return false;
}

// Said where the grid joins corners of more than a tenth of the faces, and
// -f was not given (nor -s0, which has its own word).
void warnJoined(const Settings& settings, std::size_t joined, std::size_t faces, std::string& warnings) {
    if (joined * 10 <= faces || settings.fitSize != 0 || settings.scaleFactor == 0) return;
    warnings += "facetor: at this scale the whole-number grid joins corners of " + std::to_string(joined) + " of " +
                std::to_string(faces) + " faces; -f (say -f1000) sizes the model so that they stay apart\n";
}

GridReport roundReading(const ExactModel& exact, const Settings& settings, ModelStore& model,
                        const std::function<void(std::string_view)>& onLayer, std::string& warnings) {
    Transform transform(settings, exact.axes);
    const std::vector<std::uint32_t>& metAt = exact.layersMetAt();
    std::vector<std::uint32_t> pooled(exact.points.size(), 0);
    std::size_t nextPoint = 0, nextLayer = 0;
    const auto nameLayersUpTo = [&](std::size_t points) {
        for (; nextLayer < metAt.size() && metAt[nextLayer] <= points; ++nextLayer) {
            onLayer(exact.layers().layerName(static_cast<std::uint32_t>(nextLayer)));
        }
    };
    const auto poolUpTo = [&](std::size_t points) {
        for (; nextPoint < points; ++nextPoint) {
            nameLayersUpTo(nextPoint);
            const Point p = transform(exact.points[nextPoint]);
            pooled[nextPoint] = model.findOrAddPoint(p.x, p.y, p.z);
        }
        nameLayersUpTo(points);
    };
    std::vector<std::uint32_t> ring;
    std::size_t faces = 0, joined = 0;
    for (const ExactSurface& surface : exact.surfaces) {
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
        if (joinsCorners(exact, corners, pooled)) ++joined;
    }
    poolUpTo(exact.points.size());
    nameLayersUpTo(exact.points.size());
    warnJoined(settings, joined, faces, warnings);
    return {transform.wrapped()};
}

bool pointLess(const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z; }

// Whether the grid makes two corners of the face one.
bool losesACorner(const std::vector<Point>& points, std::span<const std::uint32_t> face) {
    std::vector<Point> corners;
    corners.reserve(face.size());
    for (const std::uint32_t corner : face) corners.push_back(points[corner]);
    std::sort(corners.begin(), corners.end(), pointLess);
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

struct Shaped {
    std::uint32_t layer;
    std::vector<Point> corners;
};

// A ring turned to start at its least corner, to tell repeated faces.
std::vector<Point> canonicalRing(const std::vector<Point>& corners) {
    std::vector<Point> ring = corners;
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), pointLess), ring.end());
    return ring;
}

struct RingLess {
    bool operator()(const std::vector<Point>& a, const std::vector<Point>& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), pointLess);
    }
};

// Every capacity checked before the model is touched, with what was passed.
void checkCapacities(const std::vector<Shaped>& surfaces, const Capacity& capacity, std::string& warnings) {
    std::set<Point, decltype(&pointLess)> points(&pointLess);
    std::size_t edges = 0;
    for (const Shaped& surface : surfaces) {
        edges += surface.corners.size();
        for (const Point& p : surface.corners) {
            if (!(p == Point{})) points.insert(p);
        }
    }
    const char* holds = capacity == kObjectFormat ? "; the object format holds " : "; the most that can be read is ";
    const auto over = [&warnings, holds](const char* what, std::size_t needed, std::uint32_t most, const char* message) {
        warnings += "facetor: the model needs " + std::to_string(needed) + " " + what + holds + std::to_string(most) + "\n";
        throw FatalError(message);
    };
    if (points.size() > capacity.points - 1) over("points", points.size(), capacity.points - 1, messages::kTooManyPoints);
    if (surfaces.size() > capacity.surfaces) over("surfaces", surfaces.size(), capacity.surfaces, messages::kTooManySurfaces);
    if (edges > capacity.edges) over("edges", edges, capacity.edges, messages::kTooManySurfaces);
}

// A mesh file's faces: each face split or kept by mesh_faces.h, a face
// that repeats one before it dropped, every capacity checked, then stored.
GridReport roundMeshFile(const ExactModel& exact, const Settings& settings, ModelStore& model,
                         const std::function<void(std::string_view)>& onLayer, std::string& warnings) {
    for (std::uint32_t layer = 0; layer < exact.layers().size(); ++layer) onLayer(exact.layers().layerName(layer));
    Transform transform(settings, exact.axes);
    std::vector<Point> points;
    points.reserve(exact.points.size());
    for (const ExactPoint& point : exact.points) points.push_back(transform(point));

    std::vector<Shaped> surfaces;
    std::set<std::vector<Point>, RingLess> seen;
    std::size_t joined = 0;
    for (const ExactSurface& surface : exact.surfaces) {
        const std::span<const std::uint32_t> face = exact.cornersOf(surface);
        if (losesACorner(points, face)) ++joined;
        for (const std::vector<std::uint32_t>& ring : mesh::surfacesOfFace(points, face)) {
            Shaped shaped{surface.layer, {}};
            for (const std::uint32_t corner : ring) shaped.corners.push_back(points[corner]);
            if (!seen.insert(canonicalRing(shaped.corners)).second) continue;  // a repeated face
            surfaces.push_back(std::move(shaped));
        }
    }
    warnJoined(settings, joined, exact.meshFaces, warnings);
    checkCapacities(surfaces, model.capacity(), warnings);

    std::vector<std::uint32_t> corners;
    for (const Shaped& surface : surfaces) {
        corners.clear();
        for (const Point& p : surface.corners) corners.push_back(model.findOrAddPoint(p.x, p.y, p.z));
        const Plane plane = corners.size() >= 3
                                ? computeSurfacePlane(surface.corners[0], surface.corners[1], surface.corners[2])
                                : Plane{};
        model.addSurface(corners, surface.layer, plane);
    }
    return {transform.wrapped()};
}

}  // namespace

std::int64_t Extent::largest() const {
    std::int64_t most = 0;
    for (std::size_t k = 0; k < 3; ++k) most = std::max(most, high[k] - low[k]);
    return most;
}

Extent extentOf(const ExactModel& exact) {
    Extent extent;
    for (const ExactPoint& point : exact.points) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int64_t v = point.fixed[k];
            extent.low[k] = extent.any ? std::min(extent.low[k], v) : v;
            extent.high[k] = extent.any ? std::max(extent.high[k], v) : v;
        }
        extent.any = true;
    }
    return extent;
}

GridReport roundModel(const ExactModel& exact, const Settings& settings, ModelStore& model,
                      const std::function<void(std::string_view)>& onLayer, std::string& warnings) {
    return exact.meshFaces > 0 ? roundMeshFile(exact, settings, model, onLayer, warnings)
                    : roundReading(exact, settings, model, onLayer, warnings);
}

}  // namespace facetor
