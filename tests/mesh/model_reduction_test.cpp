#include "converter/reduce/model_reduction.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "converter/model/ring_shape.h"

namespace facetor::reduce {
namespace {

// A flat grid of n x n quadrilaterals 10 units wide at height 0 (model Y),
// each two triangles, the left half on layer 0 and the right half on layer
// 1; each vertex stands a third of a unit from its grid point.
ReducibleModel flatGrid(std::int32_t n) {
    ReducibleModel model;
    const auto vertex = [&](std::int32_t i, std::int32_t j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
    for (std::int32_t i = 0; i <= n; ++i) {
        for (std::int32_t j = 0; j <= n; ++j) {
            model.grid.push_back({10 * i + 1, 0, 10 * j + 1});
            model.wrapped.push_back(0);
            model.positions.insert(model.positions.end(), {10.0f * static_cast<float>(i) + 1.3f, 0.0f, 10.0f * static_cast<float>(j) + 0.7f});
        }
    }
    model.layers = {{0, {}}, {1, {}}};
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            std::vector<std::uint32_t>& indices = model.layers[i < n / 2 ? 0 : 1].indices;
            indices.insert(indices.end(), {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)});
            indices.insert(indices.end(), {vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
        }
    }
    model.counts = {static_cast<std::uint32_t>((n + 1) * (n + 1)), static_cast<std::uint32_t>(n * n),
                    static_cast<std::size_t>(4 * n * n)};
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

// At the first step the whole model is tried: one that fits comes back
// whole, its triangles joined in pairs where they make quadrilaterals.
TEST(ModelReduction, AModelThatFitsComesBackWhole) {
    ModelStore model;
    const ReduceResult result = MeshoptReducer().reduce(flatGrid(20), kMaxSurfaces, model);
    EXPECT_TRUE(result.fits);
    EXPECT_EQ(result.after.points, 441u);
    // 800 triangles: each surface one or two of them.
    const std::size_t quadrilaterals = model.edges.size() - 3 * model.surfaceCount;
    EXPECT_EQ(model.surfaceCount + quadrilaterals, 800u);
    EXPECT_LE(model.surfaceCount, 450u);
    expectFlatConvexSurfaces(model);
}

TEST(ModelReduction, AnOversizedModelFitsWithItsLayers) {
    ModelStore model;
    const ReduceResult result = MeshoptReducer().reduce(flatGrid(70), kMaxSurfaces, model);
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

    ModelStore few;
    ASSERT_TRUE(MeshoptReducer().reduce(flatGrid(70), 300, few).fits);
    EXPECT_LE(few.surfaceCount, 300u);
}

// Vertices apart as read that the grid makes one: the triangles between
// them are left out, and the rest is counted on the grid.
TEST(ModelReduction, WhatTheGridJoinsIsCountedOnce) {
    ReducibleModel model = flatGrid(70);
    for (Point& p : model.grid) p.z = 1;  // every row onto one line of the grid
    ModelStore reduced;
    const ReduceResult result = MeshoptReducer().reduce(std::move(model), kMaxSurfaces, reduced);
    EXPECT_FALSE(result.fits);  // nothing with an area is left of any layer
}

TEST(ModelReduction, PointsAndLinesCannotBeReduced) {
    ReducibleModel model;
    for (std::int32_t k = 1; k <= 3100; ++k) {
        model.grid.push_back({k, 0, 0});
        model.wrapped.push_back(0);
        model.positions.insert(model.positions.end(), {static_cast<float>(k), 0.0f, 0.0f});
        model.kept.push_back({0, {static_cast<std::uint32_t>(k - 1)}});
    }
    model.counts = {3100, 3100, 3100};
    ModelStore reduced;
    const ReduceResult result = MeshoptReducer().reduce(std::move(model), kMaxSurfaces, reduced);
    EXPECT_FALSE(result.fits);
    EXPECT_EQ(reduced.surfaceCount, 0u);  // nothing stored
}

}  // namespace
}  // namespace facetor::reduce
