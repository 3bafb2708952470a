// Corner joining, the keep-or-split choice and ear clipping; the exact
// geometry is ring_shape.h's.
#include "converter/grid/mesh_faces.h"

#include <algorithm>

#include "converter/model/ring_shape.h"

namespace facetor::mesh {

namespace {

// The ring turned so that its first three corners are not on one line.
std::vector<std::uint32_t> startOnACorner(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                          const GridVector& normal) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (turnAt(points, ring, (k + 1) % ring.size(), normal) > 0) {
            std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
            break;
        }
    }
    return ring;
}

// Whether point p lies inside or on the triangle a b c (seen along `normal`).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, const GridVector& normal) {
    const int ab = dotSign(cross(difference(b, a), difference(p, a)), normal);
    const int bc = dotSign(cross(difference(c, b), difference(p, b)), normal);
    const int ca = dotSign(cross(difference(a, c), difference(p, c)), normal);
    return ab >= 0 && bc >= 0 && ca >= 0;
}

// Ear clipping along the polygon's normal. Where no ear is left (a
// polygon that crosses itself, or corners that the grid has put on one
// line) the next corner is cut off all the same, so that the split ends.
//
// Each corner's count of the other corners inside or on its triangle is
// worked out when it is first looked at and then kept up to date: a corner
// cut off leaves every count it was in, and only its two neighbours get a
// new triangle. So a miss costs nothing and a cut one pass over the ring,
// O(n^2) in all where looking again at every miss would be O(n^3).
bool splitIntoTriangles(std::span<const Point> points, std::vector<std::uint32_t> ring, const GridVector& normal,
                        const SurfaceTaker& take) {
    constexpr std::int64_t kUnknown = -1;
    std::vector<std::int64_t> inside(ring.size(), kUnknown);
    struct Corners {
        std::uint32_t a, b, c;
    };
    const auto triangleAt = [&ring](std::size_t k) {
        const std::size_t n = ring.size();
        return Corners{ring[(k + n - 1) % n], ring[k], ring[(k + 1) % n]};
    };
    // Whether ring entry p counts against the triangle t.
    const auto blocks = [&points, &normal](std::uint32_t p, const Corners& t) {
        return p != t.a && p != t.b && p != t.c && inTriangle(points[p], points[t.a], points[t.b], points[t.c], normal);
    };
    const auto countInside = [&](std::size_t k) {
        const Corners t = triangleAt(k);
        return static_cast<std::int64_t>(std::count_if(ring.begin(), ring.end(), [&](std::uint32_t p) { return blocks(p, t); }));
    };

    std::size_t misses = 0;
    for (std::size_t k = 0; ring.size() > 3;) {
        const std::size_t n = ring.size();
        k %= n;
        const Corners t = triangleAt(k);
        // A straight or doubled-back corner is an ear of no area.
        bool ear = misses >= n;
        if (!ear && turnAt(points, ring, k, normal) >= 0) {
            if (inside[k] == kUnknown) inside[k] = countInside(k);
            ear = inside[k] == 0;
        }
        if (!ear) {
            ++misses;
            ++k;
            continue;
        }
        misses = 0;
        if (!isZero(cross(difference(points[t.b], points[t.a]), difference(points[t.c], points[t.a]))) &&
            !take(std::vector<std::uint32_t>{t.a, t.b, t.c})) {
            return false;
        }
        for (std::size_t j = 0; j < n; ++j) {
            if (inside[j] != kUnknown && j != k && blocks(t.b, triangleAt(j))) --inside[j];
        }
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        inside.erase(inside.begin() + static_cast<std::ptrdiff_t>(k));
        const std::size_t left = ring.size();  // at least 3
        inside[(k + left - 1) % left] = kUnknown;  // the corner before, and the one after
        inside[k % left] = kUnknown;
    }
    if (!isZero(cross(difference(points[ring[1]], points[ring[0]]), difference(points[ring[2]], points[ring[0]])))) {
        return take(std::move(ring));
    }
    return true;
}

}  // namespace

bool surfacesOfFace(std::span<const Point> points, std::span<const std::uint32_t> corners, const SurfaceTaker& take) {
    // Corners that the grid has made equal are one corner (also the last
    // and the first).
    std::vector<std::uint32_t> ring;
    for (const std::uint32_t corner : corners) {
        if (ring.empty() || !(points[ring.back()] == points[corner])) ring.push_back(corner);
    }
    while (ring.size() > 1 && points[ring.back()] == points[ring.front()]) ring.pop_back();

    if (corners.size() <= 2) return take(std::move(ring));  // a point or a line of the file
    if (ring.size() < 3) return true;
    const GridVector normal = ringNormal(points, ring);
    if (isZero(normal)) return true;
    if (ring.size() == 3) return take(std::move(ring));
    if (isPlanar(points, ring, normal) && isConvex(points, ring, normal)) return take(startOnACorner(points, ring, normal));
    return splitIntoTriangles(points, std::move(ring), normal, take);
}

std::vector<std::vector<std::uint32_t>> surfacesOfFace(std::span<const Point> points,
                                                       std::span<const std::uint32_t> corners) {
    std::vector<std::vector<std::uint32_t>> surfaces;
    surfacesOfFace(points, corners, [&surfaces](std::vector<std::uint32_t> ring) {
        surfaces.push_back(std::move(ring));
        return true;
    });
    return surfaces;
}

}  // namespace facetor::mesh
