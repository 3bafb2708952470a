#include "converter/mesh/mesh_faces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace facetor::mesh
