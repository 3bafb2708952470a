/*
 * Measures a ring of point indices, in whole numbers except for the planarity test. Differences of
 * points feed cross products, and their sum over the ring is the normal. That normal is then
 * handed to the turn, planarity and convexity tests, which compare the corners with it. No state
 * is kept between calls, and the ring must not be empty where its first corner is read.
 */
#include "converter/model/ring_shape.h"

#include <cmath>

namespace facetor {

namespace {

__extension__ using Wide = __int128;

}  // namespace

GridVector difference(const Point& a, const Point& b) {
    return {std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y, std::int64_t{a.z} - b.z};
}

GridVector cross(const GridVector& a, const GridVector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool isZero(const GridVector& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

int dotSign(const GridVector& a, const GridVector& b) {
    // Widened before multiplying: a 35-bit cross product times a 48-bit normal would overflow 64
    // bits.
    const Wide dot = Wide{a[0]} * b[0] + Wide{a[1]} * b[1] + Wide{a[2]} * b[2];
    return (dot > 0) - (dot < 0);
}

GridVector ringNormal(std::span<const Point> points, std::span<const std::uint32_t> ring) {
    GridVector sum{0, 0, 0};
    const Point& origin = points[ring[0]];
    // Sums a fan of triangles about corner 0. Triangles that turn backwards subtract, so concave
    // rings work too; fewer than three corners give zero. A square of side 2 gives 4 + 4 = 8 along
    // its axis.
    for (std::size_t k = 1; k + 1 < ring.size(); ++k) {
        const GridVector c = cross(difference(points[ring[k]], origin), difference(points[ring[k + 1]], origin));
        for (std::size_t i = 0; i < 3; ++i) sum[i] += c[i];
    }
    return sum;
}

int turnAt(std::span<const Point> points, std::span<const std::uint32_t> ring, std::size_t k, const GridVector& normal) {
    const std::size_t n = ring.size();
    // Adding n first keeps the unsigned index from wrapping below zero at corner 0.
    const Point& previous = points[ring[(k + n - 1) % n]];
    const Point& corner = points[ring[k]];
    const Point& next = points[ring[(k + 1) % n]];
    return dotSign(cross(difference(corner, previous), difference(next, corner)), normal);
}

bool isPlanar(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal) {
    const Point& origin = points[ring[0]];
    const auto dot = [](const GridVector& a, const GridVector& b) {
        return static_cast<double>(a[0]) * static_cast<double>(b[0]) + static_cast<double>(a[1]) * static_cast<double>(b[1]) +
               static_cast<double>(a[2]) * static_cast<double>(b[2]);
    };
    const double length = std::sqrt(dot(normal, normal));
    for (const std::uint32_t corner : ring) {
        // The dot product is the distance times the normal's length, so comparing with the length
        // tests for one unit without dividing. A zero normal passes every corner.
        if (std::fabs(dot(difference(points[corner], origin), normal)) > length) return false;
    }
    return true;
}

bool isConvex(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (turnAt(points, ring, k, normal) < 0) return false;
    }
    return true;
}

}  // namespace facetor
