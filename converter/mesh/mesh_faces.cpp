// Corner joining, the keep-or-split choice and ear clipping; the exact
// geometry is ring_shape.h's.
#include "converter/mesh/mesh_faces.h"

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
std::vector<std::vector<std::uint32_t>> splitIntoTriangles(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                                           const GridVector& normal) {
    std::vector<std::vector<std::uint32_t>> triangles;
    std::size_t misses = 0;
    for (std::size_t k = 0; ring.size() > 3;) {
        const std::size_t n = ring.size();
        k %= n;
        const std::uint32_t a = ring[(k + n - 1) % n], b = ring[k], c = ring[(k + 1) % n];
        // A straight or doubled-back corner is an ear of no area.
        bool ear = turnAt(points, ring, k, normal) >= 0 || misses >= n;
        for (std::size_t j = 0; ear && misses < n && j < n; ++j) {
            const std::uint32_t p = ring[j];
            if (p != a && p != b && p != c && inTriangle(points[p], points[a], points[b], points[c], normal)) ear = false;
        }
        if (!ear) {
            ++misses;
            ++k;
            continue;
        }
        misses = 0;
        if (!isZero(cross(difference(points[b], points[a]), difference(points[c], points[a])))) triangles.push_back({a, b, c});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (!isZero(cross(difference(points[ring[1]], points[ring[0]]), difference(points[ring[2]], points[ring[0]])))) {
        triangles.push_back(ring);
    }
    return triangles;
}

}  // namespace

std::vector<std::vector<std::uint32_t>> surfacesOfFace(std::span<const Point> points,
                                                       std::span<const std::uint32_t> corners) {
    // Corners that the grid has made equal are one corner (also the last
    // and the first).
    std::vector<std::uint32_t> ring;
    for (const std::uint32_t corner : corners) {
        if (ring.empty() || !(points[ring.back()] == points[corner])) ring.push_back(corner);
    }
    while (ring.size() > 1 && points[ring.back()] == points[ring.front()]) ring.pop_back();

    if (corners.size() <= 2) return {ring};  // a point or a line of the file
    if (ring.size() < 3) return {};
    const GridVector normal = ringNormal(points, ring);
    if (isZero(normal)) return {};
    if (ring.size() == 3) return {ring};
    if (isPlanar(points, ring, normal) && isConvex(points, ring, normal)) return {startOnACorner(points, ring, normal)};
    return splitIntoTriangles(points, std::move(ring), normal);
}

}  // namespace facetor::mesh
