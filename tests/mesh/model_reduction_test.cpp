#include "converter/reduce/model_reduction.h"

#include <gtest/gtest.h>

#include <set>

#include "converter/model/ring_shape.h"

namespace facetor::reduce {
namespace {

// A flat grid of n x n unit quadrilaterals at height 0 (model Y), the
// left half on layer 0 and the right half on layer 1.
ModelStore flatGrid(std::int32_t n) {
    ModelStore model(kReducible);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::uint32_t corners[] = {
                model.findOrAddPoint(10 * i + 1, 0, 10 * j + 1), model.findOrAddPoint(10 * i + 11, 0, 10 * j + 1),
                model.findOrAddPoint(10 * i + 11, 0, 10 * j + 11), model.findOrAddPoint(10 * i + 1, 0, 10 * j + 11)};
            model.addSurface(corners, i < n / 2 ? 0 : 1, Plane{});
        }
    }
    return model;
}

std::set<std::uint32_t> layersOf(const ModelStore& model) {
    std::set<std::uint32_t> layers;
    for (const Edge& edge : model.edges) layers.insert(edge.layer);
    return layers;
}

// Every surface lies in the grid's plane, and its ring is convex there.
void expectFlatConvexSurfaces(const ModelStore& model) {
    for (const std::uint32_t first : model.firstEdges()) {
        std::vector<std::uint32_t> ring;
        std::uint32_t edge = first;
        do {
            ring.push_back(model.edges[edge].from);
            EXPECT_EQ(model.points[model.edges[edge].from].y, 0);
            edge = model.edges[edge].next;
        } while (edge != first);
        if (ring.size() < 3) continue;
        const GridVector normal = ringNormal(model.points, ring);
        EXPECT_FALSE(isZero(normal));
        EXPECT_TRUE(isConvex(model.points, ring, normal));
    }
}

TEST(ModelReduction, AModelThatFitsIsLeftAsItIs) {
    ModelStore model = flatGrid(20);  // 400 quadrilaterals on 441 points
    const std::size_t edges = model.edges.size();
    const ReduceResult result = MeshoptReducer().reduce(model, kMaxSurfaces);
    EXPECT_TRUE(result.fits);
    EXPECT_EQ(model.edges.size(), edges);
    EXPECT_EQ(result.after.surfaces, 400u);
}

TEST(ModelReduction, AnOversizedModelFitsWithItsLayers) {
    ModelStore model = flatGrid(70);  // 4,900 quadrilaterals, 5,041 points, 19,600 edges
    const ReduceResult result = MeshoptReducer().reduce(model, kMaxSurfaces);
    ASSERT_TRUE(result.fits);
    EXPECT_EQ(result.before.surfaces, 4900u);
    EXPECT_EQ(result.before.points, 5041u);
    EXPECT_TRUE(fitsObjectFormat(countsOf(model), kMaxSurfaces));
    EXPECT_EQ(result.after.surfaces, model.surfaceCount);
    EXPECT_EQ(layersOf(model), (std::set<std::uint32_t>{0, 1}));
    expectFlatConvexSurfaces(model);
    // The two layers still meet along the grid's middle line, x = 351.
    bool border = false;
    for (const Point& p : model.points) border = border || p.x == 351;
    EXPECT_TRUE(border);

    ModelStore few = flatGrid(70);
    ASSERT_TRUE(MeshoptReducer().reduce(few, 300).fits);
    EXPECT_LE(few.surfaceCount, 300u);
}

TEST(ModelReduction, PointsAndLinesCannotBeReduced) {
    ModelStore model(kReducible);
    for (std::int32_t k = 1; k <= 3100; ++k) {
        const std::uint32_t point[] = {model.findOrAddPoint(k, 0, 0)};
        model.addSurface(point, 0, Plane{});
    }
    const ReduceResult result = MeshoptReducer().reduce(model, kMaxSurfaces);
    EXPECT_FALSE(result.fits);
    EXPECT_EQ(model.surfaceCount, 3100u);  // left as it was
}

}  // namespace
}  // namespace facetor::reduce
