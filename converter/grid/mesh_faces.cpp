// Corner joining, the keep-or-split choice and ear clipping; the exact
// geometry is ring_shape.h's.
#include "converter/grid/mesh_faces.h"

#include <algorithm>
#include <vector>

#include "converter/grid/projected_points.h"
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

// Ear clipping along the polygon's normal. Where no ear is left (a
// polygon that crosses itself, or corners that the grid has put on one
// line) the next corner is cut off all the same, so that the split ends.
//
// A corner is an ear where no other entry of the ring lies inside or on its
// triangle. What was found is kept: a point that blocks the corner (it
// blocks it for as long as the ring names it), or that none does; a cut
// changes only its two neighbours' triangles. So a corner is looked at
// again only where its triangle or its blocking point went, and the points
// are looked for through their projection along the normal: a face of
// thousands of corners is split in about the time its triangles take to
// write, where testing every point again was O(n^2).
bool splitIntoTriangles(std::span<const Point> points, std::vector<std::uint32_t> ring, const GridVector& normal,
                        const SurfaceTaker& take) {
    constexpr std::uint32_t kUnknown = 0xFFFFFFFFu, kNone = ProjectedPoints::kNone;
    std::vector<std::uint32_t> blocker(ring.size(), kUnknown);  // a point inside (as found), kNone, or not looked for
    constexpr std::int8_t kTurnUnknown = 2;
    std::vector<std::int8_t> turns(ring.size(), kTurnUnknown);  // each corner's, while its neighbours stay
    ProjectedPoints projected(points, ring, normal);
    struct Corners {
        std::uint32_t a, b, c;
    };
    const auto triangleAt = [&ring](std::size_t k) {
        const std::size_t n = ring.size();
        return Corners{ring[(k + n - 1) % n], ring[k], ring[(k + 1) % n]};
    };
    // A point of the ring other than the corners inside or on the corner's
    // triangle. A straight corner's triangle has no area and holds every
    // point on its line.
    const auto findBlocker = [&](std::size_t k, int turn) {
        const Corners t = triangleAt(k);
        return turn > 0 ? projected.findInside(t.a, t.b, t.c, normal) : projected.findOnLine(t.a, t.b, t.c, normal);
    };

    std::size_t misses = 0;
    for (std::size_t k = 0; ring.size() > 3;) {
        const std::size_t n = ring.size();
        if (k >= n) k = 0;
        // A corner known to be no ear, passed over at once: most are, in a
        // face of thousands of corners.
        const bool known = turns[k] != kTurnUnknown && (turns[k] < 0 || (blocker[k] < kNone && projected.named(blocker[k])));
        if (known && misses < n) {
            ++misses;
            ++k;
            continue;
        }
        const Corners t = triangleAt(k);
        // A straight or doubled-back corner is an ear of no area.
        bool ear = misses >= n;
        if (!ear && turns[k] == kTurnUnknown) turns[k] = static_cast<std::int8_t>(turnAt(points, ring, k, normal));
        const int turn = ear ? 0 : turns[k];
        if (!ear && turn >= 0) {
            if (blocker[k] == kUnknown || (blocker[k] != kNone && !projected.named(blocker[k]))) blocker[k] = findBlocker(k, turn);
            ear = blocker[k] == kNone;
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
        projected.remove(t.b);
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        blocker.erase(blocker.begin() + static_cast<std::ptrdiff_t>(k));
        turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(k));
        const std::size_t left = ring.size();  // at least 3
        for (const std::size_t changed : {(k + left - 1) % left, k % left}) {  // the corner before, and the one after
            blocker[changed] = kUnknown;
            turns[changed] = kTurnUnknown;
        }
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
