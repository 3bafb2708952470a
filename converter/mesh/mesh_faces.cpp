// Exact integer geometry. Every point of a model has the same whole offset
// added to a 16-bit coordinate, so differences of points take 17 bits and
// their cross products 35; sums over a face's corners stay below 2^48, and
// the products of such sums with differences are taken in 128 bits.
#include "converter/mesh/mesh_faces.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace facetor::mesh {

namespace {

using Vector = std::array<std::int64_t, 3>;

Vector difference(const Point& a, const Point& b) {
    return {std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y, std::int64_t{a.z} - b.z};
}

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

__extension__ using Wide = __int128;

// The sign of the dot product, exactly.
int dotSign(const Vector& a, const Vector& b) {
    const Wide dot = Wide{a[0]} * b[0] + Wide{a[1]} * b[1] + Wide{a[2]} * b[2];
    return (dot > 0) - (dot < 0);
}

bool isZero(const Vector& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// The polygon's orientation: the sum of the cross products of consecutive
// corners about the first one (Newell's normal, up to a factor).
Vector areaNormal(std::span<const Point> points, const std::vector<std::uint32_t>& ring) {
    Vector sum{0, 0, 0};
    const Point& origin = points[ring[0]];
    for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
        const Vector c = cross(difference(points[ring[k]], origin), difference(points[ring[k + 1]], origin));
        for (std::size_t i = 0; i < 3; ++i) sum[i] += c[i];
    }
    return sum;
}

// The turn at corner k of the ring, against `normal`: +1 convex, 0 straight, -1 reflex.
int turnAt(std::span<const Point> points, const std::vector<std::uint32_t>& ring, std::size_t k,
                    const Vector& normal) {
    const std::size_t n = ring.size();
    const Point& previous = points[ring[(k + n - 1) % n]];
    const Point& corner = points[ring[k]];
    const Point& next = points[ring[(k + 1) % n]];
    return dotSign(cross(difference(corner, previous), difference(next, corner)), normal);
}

// Planar as far as the grid can tell: every corner within one unit of the
// plane through the first corner (rounding alone moves a corner by up to
// 0.87 units, so a face that was flat in the file stays one surface). The
// distance is a tolerance, not an exact test, so floating point serves.
bool isPlanar(std::span<const Point> points, const std::vector<std::uint32_t>& ring, const Vector& normal) {
    const Point& origin = points[ring[0]];
    const double length = std::sqrt(static_cast<double>(normal[0]) * static_cast<double>(normal[0]) +
                                    static_cast<double>(normal[1]) * static_cast<double>(normal[1]) +
                                    static_cast<double>(normal[2]) * static_cast<double>(normal[2]));
    for (const std::uint32_t corner : ring) {
        const Vector d = difference(points[corner], origin);
        const double distance = (static_cast<double>(d[0]) * static_cast<double>(normal[0]) +
                                 static_cast<double>(d[1]) * static_cast<double>(normal[1]) +
                                 static_cast<double>(d[2]) * static_cast<double>(normal[2])) / length;
        if (std::fabs(distance) > 1.0) return false;
    }
    return true;
}

bool isConvex(std::span<const Point> points, const std::vector<std::uint32_t>& ring, const Vector& normal) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (turnAt(points, ring, k, normal) < 0) return false;
    }
    return true;
}

// The ring turned so that its first three corners are not on one line.
std::vector<std::uint32_t> startOnACorner(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                          const Vector& normal) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (turnAt(points, ring, (k + 1) % ring.size(), normal) > 0) {
            std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
            break;
        }
    }
    return ring;
}

// Whether point p lies inside or on the triangle a b c (seen along `normal`).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, const Vector& normal) {
    const int ab = dotSign(cross(difference(b, a), difference(p, a)), normal);
    const int bc = dotSign(cross(difference(c, b), difference(p, b)), normal);
    const int ca = dotSign(cross(difference(a, c), difference(p, c)), normal);
    return ab >= 0 && bc >= 0 && ca >= 0;
}

// Ear clipping along the polygon's normal. Where no ear is left (a
// polygon that crosses itself, or corners that the grid has put on one
// line) the next corner is cut off all the same, so that the split ends.
std::vector<std::vector<std::uint32_t>> splitIntoTriangles(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                                           const Vector& normal) {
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
    const Vector normal = areaNormal(points, ring);
    if (isZero(normal)) return {};
    if (ring.size() == 3) return {ring};
    if (isPlanar(points, ring, normal) && isConvex(points, ring, normal)) return {startOnACorner(points, ring, normal)};
    return splitIntoTriangles(points, std::move(ring), normal);
}

}  // namespace facetor::mesh
