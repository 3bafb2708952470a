#include <gtest/gtest.h>

#include "tests/support/model_dump.h"

#include <string>
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {
namespace {

using testing::findSurfaceFrom;
using testing::replaceSurfaceNumber;

// Surfaces 0 to n-1, one edge each at point k+1, with the given planes.
// Gives the old numbers in the order the writer emits them.
std::string orderOf(const std::vector<Plane>& planes, bool sort = true, bool* sorted = nullptr) {
    ModelStore model;
    for (std::size_t k = 0; k < planes.size(); ++k) {
        const std::uint32_t corner[1] = {static_cast<std::uint32_t>(k + 1)};
        model.addSurface(corner, 0, planes[k]);
    }
    const bool worked = sortSurfaces(model, sort);
    if (sorted) *sorted = worked;
    std::string order;
    for (std::uint32_t s = 0; s < model.surfaceCount; ++s) {
        order += std::to_string(model.edges[findSurfaceFrom(model, s)->firstEdge].from - 1);
    }
    return order;
}

Plane nz(std::int32_t z) { return Plane{0, 0, z, 0}; }

TEST(SortSurfaces, ExchangeOrderIncludingEqualKeys) {
    EXPECT_EQ(orderOf({nz(3), nz(1), nz(2)}), "021");
    EXPECT_EQ(orderOf({nz(1), nz(1), nz(2)}), "210");  // equal keys come out reversed here
    EXPECT_EQ(orderOf({nz(1), nz(1), nz(1)}), "012");
    EXPECT_EQ(orderOf({nz(-1), nz(0)}), "10");  // signed comparison
    EXPECT_EQ(orderOf({Plane{1024, 0, 0, 0}, Plane{0, 0, 1024, 0}}), "10");  // Z before X
    EXPECT_EQ(orderOf({Plane{0, 0, 1024, 4}, Plane{0, 0, -1024, 5}}), "10");  // the plane constant first
    EXPECT_EQ(orderOf({Plane{0, 5, 0, 0}, Plane{0, 7, 0, 0}, Plane{9, 5, 0, 0}}), "120");
}

TEST(SortSurfaces, OnlyWhenOnAndWithTwoSurfacesOrMore) {
    bool sorted = true;
    EXPECT_EQ(orderOf({nz(1), nz(2)}, false, &sorted), "01");
    EXPECT_FALSE(sorted);
    EXPECT_EQ(orderOf({nz(1)}, true, &sorted), "0");
    EXPECT_FALSE(sorted);
    EXPECT_EQ(orderOf({nz(1), nz(2)}, true, &sorted), "10");
    EXPECT_TRUE(sorted);
}

}  // namespace
}  // namespace facetor
