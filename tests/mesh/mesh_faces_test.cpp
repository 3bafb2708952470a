#include "converter/grid/mesh_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "converter/model/ring_shape.h"

namespace facetor::mesh {
namespace {

std::string rings(const std::vector<Point>& points, const std::vector<std::uint32_t>& face) {
    std::string text;
    for (const auto& ring : surfacesOfFace(points, face)) {
        if (!text.empty()) text += " ";
        for (std::size_t k = 0; k < ring.size(); ++k) {
            if (k > 0) text += '>';
            text += std::to_string(ring[k]);
        }
    }
    return text;
}

// Twice the area of a triangle, along z, for the split checks.
std::int64_t doubleAreaZ(const std::vector<Point>& p, const std::vector<std::uint32_t>& t) {
    return (std::int64_t{p[t[1]].x} - p[t[0]].x) * (std::int64_t{p[t[2]].y} - p[t[0]].y) -
           (std::int64_t{p[t[1]].y} - p[t[0]].y) * (std::int64_t{p[t[2]].x} - p[t[0]].x);
}

TEST(SurfacesOfFace, KeptSplitJoinedOrDropped) {
    const std::vector<Point> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 10, 5}, {5, 0, 0}, {5, 5, 0},
                                       {10, 10, 1}};
    const struct {
        std::vector<std::uint32_t> face;
        const char* rings;
    } cases[] = {
        {{0, 1, 2, 3}, "0>1>2>3"},            // planar and convex: one surface
        {{0, 1, 4, 3}, "3>0>1 1>4>3"},        // not planar: two triangles
        {{0, 1, 7, 3}, "0>1>7>3"},            // a corner one unit off the plane: planar on the grid
        {{0, 5, 1, 2, 3}, "5>1>2>3>0"},       // a straight corner is still convex, not a start
        {{5, 1, 2, 3, 0}, "5>1>2>3>0"},
        {{0, 5, 1, 2}, "5>1>2>0"},            // the first three corners turned off one line
        {{0, 1, 1, 2, 3, 0}, "0>1>2>3"},      // repeated corners joined, also last and first
        {{0, 5, 1}, ""},                      // no area: dropped
        {{2, 2, 2}, ""},
        {{0}, "0"},                           // a point of the file
        {{0, 1}, "0>1"},                      // a line of the file
        {{1, 1}, "1"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(rings(square, row.face), row.rings);
    }
}

TEST(SurfacesOfFace, AConcavePolygonIsSplitIntoItsArea) {
    // An L of six corners, counter-clockwise: area 300, four triangles.
    const std::vector<Point> l = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
    const auto triangles = surfacesOfFace(l, std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5});
    ASSERT_EQ(triangles.size(), 4u);
    std::int64_t area = 0;
    for (const auto& t : triangles) {
        ASSERT_EQ(t.size(), 3u);
        EXPECT_GT(doubleAreaZ(l, t), 0) << "every triangle keeps the polygon's turn";
        area += doubleAreaZ(l, t);
    }
    EXPECT_EQ(area, 600);
}

TEST(SurfacesOfFace, APolygonThatCrossesItselfStillEnds) {
    const std::vector<Point> bow = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}, {5, 20, 3}};
    const auto triangles = surfacesOfFace(bow, std::vector<std::uint32_t>{0, 1, 2, 3, 4});
    EXPECT_LE(triangles.size(), 3u);
    for (const auto& t : triangles) EXPECT_EQ(t.size(), 3u);
}

// Ear clipping as its rule is worded: at each corner in turn, look at every
// other corner of the ring again.
std::vector<std::vector<std::uint32_t>> literalSplit(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                                     const GridVector& normal) {
    const auto inTriangle = [&normal](const Point& p, const Point& a, const Point& b, const Point& c) {
        return dotSign(cross(difference(b, a), difference(p, a)), normal) >= 0 &&
               dotSign(cross(difference(c, b), difference(p, b)), normal) >= 0 &&
               dotSign(cross(difference(a, c), difference(p, c)), normal) >= 0;
    };
    const auto hasArea = [&points](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        return !isZero(cross(difference(points[b], points[a]), difference(points[c], points[a])));
    };
    std::vector<std::vector<std::uint32_t>> triangles;
    std::size_t misses = 0;
    for (std::size_t k = 0; ring.size() > 3;) {
        const std::size_t n = ring.size();
        k %= n;
        const std::uint32_t a = ring[(k + n - 1) % n], b = ring[k], c = ring[(k + 1) % n];
        bool ear = turnAt(points, ring, k, normal) >= 0 || misses >= n;
        for (std::size_t j = 0; ear && misses < n && j < n; ++j) {
            const std::uint32_t p = ring[j];
            if (p != a && p != b && p != c && inTriangle(points[p], points[a], points[b], points[c])) ear = false;
        }
        if (!ear) {
            ++misses;
            ++k;
            continue;
        }
        misses = 0;
        if (hasArea(a, b, c)) triangles.push_back({a, b, c});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (hasArea(ring[0], ring[1], ring[2])) triangles.push_back(ring);
    return triangles;
}

// Random faces that are split (not planar and convex): corners on a small
// grid, so that many are on one line or equal, in star, zigzag and random
// orders, some crossing themselves and some naming a point twice.
TEST(SurfacesOfFace, TheSplitIsTheLiteralEarClipping) {
    std::mt19937 random(29);
    const auto pick = [&random](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    int split = 0;
    for (int round = 0; round < 3100; ++round) {
        // The last hundred rounds with many corners: the points then are
        // found through their projection's cells, on a coarse grid too.
        const int n = round < 3000 ? 4 + pick(40) : 60 + pick(140);
        const double spread = 2 + pick(30);
        std::vector<Point> points;
        std::vector<std::uint32_t> face;
        for (int k = 0; k < n; ++k) {
            const double angle = 6.283185307179586 * k / n;
            const double radius = round % 3 == 0 ? spread * (k % 2 == 0 ? 1.0 : 0.3 + 0.006 * pick(100)) : spread * 0.01 * pick(100);
            const std::int32_t z = round % 5 == 0 ? pick(3) : 0;
            points.push_back({static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                              static_cast<std::int32_t>(std::lround(radius * std::sin(angle))), z});
            face.push_back(static_cast<std::uint32_t>(k));
        }
        if (round % 7 == 0) face[static_cast<std::size_t>(pick(n))] = face[static_cast<std::size_t>(pick(n))];
        if (round % 2 == 1) std::shuffle(face.begin() + 1, face.end(), random);
        // The same path into the split as surfacesOfFace takes.
        std::vector<std::uint32_t> ring;
        for (const std::uint32_t corner : face) {
            if (ring.empty() || !(points[ring.back()] == points[corner])) ring.push_back(corner);
        }
        while (ring.size() > 1 && points[ring.back()] == points[ring.front()]) ring.pop_back();
        if (ring.size() <= 3) continue;
        const GridVector normal = ringNormal(points, ring);
        if (isZero(normal) || (isPlanar(points, ring, normal) && isConvex(points, ring, normal))) continue;
        ++split;
        ASSERT_EQ(surfacesOfFace(points, face), literalSplit(points, ring, normal)) << "round " << round;
    }
    EXPECT_GT(split, 2050);
}

// A star of many thousand corners (each inner corner a reflex one) is cut
// into triangles that cover it exactly.
TEST(SurfacesOfFace, AStarOfThousandsOfCornersIsSplit) {
    constexpr int kCorners = 8000;
    std::vector<Point> points;
    std::vector<std::uint32_t> face;
    for (int k = 0; k < kCorners; ++k) {
        const double angle = 6.283185307179586 * k / kCorners, radius = k % 2 == 0 ? 30000 : 15000;
        points.push_back({static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                          static_cast<std::int32_t>(std::lround(radius * std::sin(angle))), 0});
        face.push_back(static_cast<std::uint32_t>(k));
    }
    std::int64_t starArea = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        starArea += doubleAreaZ(points, {0, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>((k + 1) % points.size())});
    }
    const auto triangles = surfacesOfFace(points, face);
    EXPECT_GT(triangles.size(), static_cast<std::size_t>(kCorners * 9 / 10));
    std::int64_t area = 0;
    for (const auto& t : triangles) {
        EXPECT_GT(doubleAreaZ(points, t), 0);
        area += doubleAreaZ(points, t);
    }
    EXPECT_EQ(area, starArea);

    // Taken one at a time, the same triangles in the same order; where the
    // taker says no more, the split stops at once.
    std::vector<std::vector<std::uint32_t>> taken;
    EXPECT_FALSE(surfacesOfFace(points, face, [&taken](std::vector<std::uint32_t> ring) {
        taken.push_back(std::move(ring));
        return taken.size() < 10;
    }));
    ASSERT_EQ(taken.size(), 10u);
    EXPECT_TRUE(std::equal(taken.begin(), taken.end(), triangles.begin()));
}

}  // namespace
}  // namespace facetor::mesh
