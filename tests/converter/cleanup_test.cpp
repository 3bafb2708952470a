/*
 * Runs the model's clean-up passes on small hand-built models and compares the text dump or single
 * fields with the expected result. modelWith puts point n at (n, 0, 0), so after renumbering the x
 * value still tells which point it was before. The passes change the model in place, so a fresh
 * model is built where a case needs a known start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "converter/cleanup/cleanup.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::findSurfaceFrom;
using testing::replaceSurfaceNumber;

using testing::dumpModel;

// A model with points 1 to `points` at (n, 0, 0) and the given rings.
ModelStore modelWith(std::uint32_t points, const std::vector<std::vector<std::uint32_t>>& rings) {
    ModelStore model;
    for (std::uint32_t n = 1; n <= points; ++n) model.findOrAddPoint(static_cast<std::int32_t>(n), 0, 0);
    for (const auto& ring : rings) model.addSurface(ring, 0, Plane{1, 2, 3, 4});
    return model;
}

TEST(RemoveUnusedPoints, ClosesGapsAndRenumbersEdges) {
    // Points 2 and 4 are in no ring, so 3 becomes 2 and 5 becomes 3, and the rings must follow:
    // 1>3 turns into 1>2.
    ModelStore model = modelWith(5, {{1, 3}, {5}});
    removeUnusedPoints(model);
    EXPECT_EQ(dumpModel(model), "p1 1 0 0\np2 3 0 0\np3 5 0 0\ns0 L0 1>2 n1,2,3 d4\ns1 L0 3 n1,2,3 d4\n");

    ModelStore neighbours = modelWith(4, {{1, 4}});
    removeUnusedPoints(neighbours);
    EXPECT_EQ(dumpModel(neighbours), "p1 1 0 0\np2 4 0 0\ns0 L0 1>2 n1,2,3 d4\n");

    ModelStore lastUnused = modelWith(3, {{1, 2}});
    removeUnusedPoints(lastUnused);
    EXPECT_EQ(lastUnused.pointCount(), 2u);

    ModelStore onlyOrigin = modelWith(0, {{0, 0, 0}});
    removeUnusedPoints(onlyOrigin);
    EXPECT_EQ(dumpModel(onlyOrigin), "s0 L0 0>0>0 n1,2,3 d4\n");

    ModelStore onePoint = modelWith(1, {{1}});
    removeUnusedPoints(onePoint);
    EXPECT_EQ(onePoint.pointCount(), 1u);
}

TEST(RenumberSurfaces, MakesNumbersConsecutive) {
    ModelStore model = modelWith(3, {{1}, {2}, {3}});
    // The rings of points 1, 2 and 3 now carry the surface numbers 4, 7 and 2. Renumbering keeps
    // the order of these numbers, so 2, 4, 7 become 0, 1, 2 and the ring of point 3 is s0.
    replaceSurfaceNumber(model, 1, 7);
    replaceSurfaceNumber(model, 0, 4);
    renumberSurfaces(model);
    EXPECT_EQ(dumpModel(model), "p1 1 0 0\np2 2 0 0\np3 3 0 0\ns0 L0 3 n1,2,3 d4\ns1 L0 1 n1,2,3 d4\ns2 L0 2 n1,2,3 d4\n");

    ModelStore consecutive = modelWith(2, {{1}, {2}});
    const std::string before = dumpModel(consecutive);
    renumberSurfaces(consecutive);
    EXPECT_EQ(dumpModel(consecutive), before);
}

TEST(ClearPlaneConstants, UnlessKept) {
    ModelStore model = modelWith(1, {{1}});
    clearPlaneConstants(model, true);
    EXPECT_EQ(model.edges[0].plane.constant, 4);
    clearPlaneConstants(model, false);
    EXPECT_EQ(model.edges[0].plane, (Plane{1, 2, 3, 0}));
}

}  // namespace
}  // namespace facetor
