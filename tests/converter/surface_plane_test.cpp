/*
 * Checks the plane computed from three corners, and the integer square root on its own. The normal
 * is the cross product of the two edges from the first corner, scaled to a length of about 1024;
 * the constant is its dot product with a corner, divided by 4. Results are compared exactly, so
 * each rounding step counts.
 */
#include "converter/model/surface_plane.h"

#include <gtest/gtest.h>

namespace facetor {
namespace {

struct PlaneCase {
    Point p0, p1, p2;
    Plane expected;
};

// Corners (0,0,0), (7,0,0) and (0,5,3) give the cross product (0,-21,35), whose squares add up to
// 1666 with root 40; -21 * 1024 / 40 is then -537, and 35 * 1024 / 40 is 896. Swapping the last
// two corners flips the normal.
const PlaneCase kPlaneCases[] = {
    {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 1024, 0}},
    {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, -1024, 0}},
    {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}, {0, 0, 1024, 1280}},
    {{0, 0, -3}, {10, 0, -3}, {0, 10, -3}, {0, 0, 1024, -768}},
    {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {0, 0, 1024, 0}},  // 1,000,000 halved five times
    {{0, 0, 0}, {7, 0, 0}, {0, 5, 3}, {0, -537, 896, 0}},      // -537.6 truncated toward zero
    {{0, 1, 0}, {7, 1, 0}, {0, 6, 3}, {0, -537, 896, -135}},   // -537 / 4 rounded down
    {{0, 0, 0}, {3, 0, 0}, {0, 4, 4}, {0, -768, 768, 0}},      // floor of the root: longer than 1024
    {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0, 0}},           // on one line
    {{5, 5, 5}, {5, 5, 5}, {1, 2, 3}, {0, 0, 0, 0}},           // two equal corners
    // Differences and products wrap at 32 bits instead of overflowing.
    {{100, -32768, 7}, {32767, 300, -5}, {-200, 32767, 32767}, {422, -416, -834, 3416962}},
};

TEST(ComputeSurfacePlane, Table) {
    for (const auto& row : kPlaneCases) {
        const Plane plane = computeSurfacePlane(row.p0, row.p1, row.p2);
        EXPECT_EQ(plane, row.expected) << "p1 (" << row.p1.x << ',' << row.p1.y << ',' << row.p1.z << ") gives ("
                                       << plane.normalX << ',' << plane.normalY << ',' << plane.normalZ << ") "
                                       << plane.constant;
    }
}

TEST(IntegerSquareRoot, Table) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0},         {1, 1},         {3, 1},        {4, 2},           {255, 15},  {256, 16},
        {288, 16},      {1666, 40},     {65535, 255},  {65536, 256},     {0xFFFFFFFFu, 65535},
        {0xFFFE0001u, 65535}, {0xFFFE0000u, 65534}, {3221028867u, 56754},
    };
    for (const auto& [value, root] : cases) EXPECT_EQ(integerSquareRoot(value), root) << "value " << value;
}

TEST(IntegerSquareRoot, IsTheExactFloorEverywhere) {
    // Every value near a square, across the whole range.
    for (std::uint64_t r = 0; r <= 65535; r += (r < 600 ? 1 : 97)) {
        // For r = 256 the values 65535, 65536 and 65537 must give 255, 256 and 256.
        for (std::int64_t delta = -1; delta <= 1; ++delta) {
            const std::int64_t v = static_cast<std::int64_t>(r * r) + delta;
            if (v < 0 || v > 0xFFFFFFFFll) continue;
            const auto value = static_cast<std::uint32_t>(v);
            // The root is kept in 64 bits because for 65535 the upper bound is 65536 squared,
            // which 32 bits cannot hold.
            const std::uint64_t root = integerSquareRoot(value);
            EXPECT_LE(root * root, value);
            EXPECT_GT((root + 1) * (root + 1), value);
        }
    }
}

}  // namespace
}  // namespace facetor
