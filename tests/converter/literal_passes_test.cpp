// The clean-up and ordering passes against straightforward readings of
// their rules (one scan per question, as the rules are worded), on many
// random models, including gaps in the surface numbers and equal keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "converter/cleanup/cleanup.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::findSurfaceFrom;
using testing::replaceSurfaceNumber;

using testing::dumpModel;

// Each round takes the lowest surface number at or above bound and writes bound in its place. The
// numbers below bound are already settled, so the new number cannot meet another surface's.
// Numbers 3, 6 and 9 become 0, 1 and 2: the gaps close and the order stays.
void literalRenumberSurfaces(ModelStore& model) {
    for (std::uint32_t bound = 0;; ++bound) {
        const auto found = findSurfaceFrom(model, bound);
        if (!found) return;
        replaceSurfaceNumber(model, found->number, bound);
    }
}

// A point that no edge names is taken out, and i then stays put because the next point has moved
// into its place. The scan starts at 1, so the origin at index 0 stays even when unused. With
// points 1 to 3 and 2 unused, point 3 moves to 2 and the edges that named 3 name 2.
void literalRemoveUnusedPoints(ModelStore& model) {
    std::uint32_t i = 1;
    while (i <= model.pointCount()) {
        bool used = false;
        for (const Edge& edge : model.edges) used = used || edge.from == i || edge.to == i;
        if (used) {
            ++i;
            continue;
        }
        // The points vector holds the origin besides the points counted, so points[n + 1] is still
        // in range at the last step.
        for (std::uint32_t n = i; n < model.pointCount(); ++n) model.points[n] = model.points[n + 1];
        model.points.pop_back();
        for (Edge& edge : model.edges) {
            if (edge.from > i) --edge.from;
            if (edge.to > i) --edge.to;
        }
    }
}

// The constant decides first, then Z, Y and X of the normal. Equal keys give false both ways
// round.
bool keyGreater(const Edge& a, const Edge& b) {
    const Plane& p = a.plane;
    const Plane& q = b.plane;
    if (p.constant != q.constant) return p.constant > q.constant;
    if (p.normalZ != q.normalZ) return p.normalZ > q.normalZ;
    if (p.normalY != q.normalY) return p.normalY > q.normalY;
    return p.normalX > q.normalX;
}

// The numbers must run from 0 to count - 1 without gaps, because the result of findSurfaceFrom is
// used unchecked and taken to be surface k. A surface's key is the plane of its first edge.
void literalSortSurfaces(ModelStore& model) {
    const std::uint32_t count = model.surfaceCount;
    if (count < 2) return;
    std::vector<std::uint32_t> order(count), firstEdge(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        order[k] = k;
        firstEdge[k] = findSurfaceFrom(model, k)->firstEdge;
    }
    // The largest key comes first, and swaps over a distance can turn equal keys round. Surfaces
    // A, B, C with keys 1, 1, 2 end as C, B, A, where a stable sort would give C, A, B; the pass
    // under test has to reproduce this order.
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        for (std::uint32_t j = i + 1; j < count; ++j) {
            if (keyGreater(model.edges[firstEdge[j]], model.edges[firstEdge[i]])) {
                std::swap(order[i], order[j]);
                std::swap(firstEdge[i], firstEdge[j]);
            }
        }
    }
    // Renumbering goes through a range above the numbers in use. With order {1, 0}, writing 0 over
    // 1 at once would merge the two surfaces; by way of 128000 and 128001 they stay apart.
    for (std::uint32_t k = 0; k < count; ++k) replaceSurfaceNumber(model, order[k], k + 128000);
    for (std::uint32_t k = 0; k < count; ++k) replaceSurfaceNumber(model, k + 128000, k);
}

ModelStore randomModel(std::mt19937& random) {
    ModelStore model;
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const std::uint32_t points = pick(40);
    // Repeated coordinates share a point and the origin adds none, so the model may hold fewer
    // points than this count.
    for (std::uint32_t n = 0; n < points; ++n) {
        model.findOrAddPoint(static_cast<std::int32_t>(pick(9)) - 4, static_cast<std::int32_t>(pick(9)) - 4,
                             static_cast<std::int32_t>(pick(5)));
    }
    // Now and then enough surfaces for the ordering's wide steps.
    const std::uint32_t surfaces = 1 + pick(random() % 8 == 0 ? 200 : 30);
    for (std::uint32_t s = 0; s < surfaces; ++s) {
        std::vector<std::uint32_t> corners(1 + pick(6));
        for (auto& corner : corners) corner = pick(model.pointCount() + 1);
        const auto small = [&] { return static_cast<std::int32_t>(pick(3)) - 1; };
        // Normals of -1 to 1 and a constant that is mostly 0 make equal keys frequent, which is
        // where orderings would differ.
        const Plane plane{small(), small(), small(), pick(4) == 0 ? small() : 0};
        model.addSurface(corners, pick(3), plane);
    }
    return model;
}

TEST(LiteralPasses, CleanUpAndOrderingAgree) {
    std::mt19937 random(2024);
    for (int round = 0; round < 2000; ++round) {
        ModelStore fast = randomModel(random);
        // Spread the numbers out with gaps, keeping their order (or, now and
        // then, leave them as the readers give them: 0 to count - 1).
        const std::uint32_t spread = 1 + static_cast<std::uint32_t>(random() % 5);
        const std::uint32_t offset = random() % 4 == 0 ? 0 : 3;
        // With a spread of 2 and an offset of 3, surfaces 0, 1, 2 become 3, 5, 7. The copy is
        // taken afterwards, so both sides start from the same gaps.
        for (Edge& edge : fast.edges) edge.surface = edge.surface * spread + offset;
        ModelStore literal = fast;

        renumberSurfaces(fast);
        literalRenumberSurfaces(literal);
        ASSERT_EQ(dumpModel(fast), dumpModel(literal)) << "renumbering, round " << round;

        removeUnusedPoints(fast);
        literalRemoveUnusedPoints(literal);
        ASSERT_EQ(dumpModel(fast), dumpModel(literal)) << "unused points, round " << round;

        // The ordering relies on the gapless numbers left by the renumbering above, so the passes
        // cannot change places here.
        sortSurfaces(fast, true);
        literalSortSurfaces(literal);
        ASSERT_EQ(dumpModel(fast), dumpModel(literal)) << "ordering, round " << round;

        const std::vector<std::uint32_t> first = fast.firstEdges();
        for (std::uint32_t s = 0; s < fast.surfaceCount; ++s) ASSERT_EQ(first[s], findSurfaceFrom(fast, s)->firstEdge);
    }
}

// Key sequences that make the passes' records sparse and dense, long
// enough for both ways of finding them.
TEST(LiteralPasses, OrderingAgreesOnEveryShapeOfKeys) {
    std::mt19937 random(7);
    const std::function<std::int32_t(std::uint32_t, std::uint32_t)> shapes[] = {
        [](std::uint32_t k, std::uint32_t) { return static_cast<std::int32_t>(k); },              // ascending
        [](std::uint32_t k, std::uint32_t n) { return static_cast<std::int32_t>(n - k); },        // descending
        [](std::uint32_t, std::uint32_t) { return 5; },                                           // all equal
        [](std::uint32_t k, std::uint32_t) { return static_cast<std::int32_t>(k % 17); },         // sawtooth
        [&random](std::uint32_t, std::uint32_t) { return static_cast<std::int32_t>(random() % 4) - 2; },
        [&random](std::uint32_t, std::uint32_t) { return static_cast<std::int32_t>(random()); },  // all distinct
        [](std::uint32_t k, std::uint32_t n) { return static_cast<std::int32_t>(k < n / 2 ? k : n - k); },
        [](std::uint32_t k, std::uint32_t) {  // a torus's normals, ring after ring
            const double around = 6.283185307179586 * (k % 40) / 40, along = 6.283185307179586 * (k / 40) / 25;
            return static_cast<std::int32_t>(std::lround(1024 * std::cos(around) * std::sin(along)));
        },
    };
    for (const std::uint32_t count : {2u, 40u, 700u, 2500u}) {
        for (const auto& shape : shapes) {
            ModelStore fast;
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t corner[] = {1 + k % 50};
                // Each surface has one edge, so 2500 of them stay within the store's limits. For
                // the fixed shapes an equal constant mostly brings an equal Z, leaving X, which
                // repeats after three surfaces, to decide; under the all-equal shape surfaces k
                // and k + 3 tie completely.
                fast.addSurface(corner, 0, Plane{static_cast<std::int32_t>(k % 3), 0, shape(k, count) / 2, shape(k, count)});
            }
            ModelStore literal = fast;
            sortSurfaces(fast, true);
            literalSortSurfaces(literal);
            ASSERT_EQ(dumpModel(fast), dumpModel(literal)) << count << " surfaces";
        }
    }
}

// The coordinates allow 30 * 30 * 3 = 2700 points, so the pool never fills and the later draws are
// nearly all repeats.
TEST(LiteralPasses, PointPoolAgreesWithAScan) {
    std::mt19937 random(99);
    ModelStore model;
    // The entry for the origin makes an index in this list equal to the point number expected from
    // the pool.
    std::vector<Point> scanned = {Point{}};
    for (int i = 0; i < 20000; ++i) {
        const Point p{static_cast<std::int32_t>(random() % 30) - 15, static_cast<std::int32_t>(random() % 30) - 15,
                      static_cast<std::int32_t>(random() % 3)};
        std::uint32_t expected = 0;
        if (!(p == Point{})) {
            expected = static_cast<std::uint32_t>(scanned.size());
            for (std::uint32_t n = 1; n < scanned.size(); ++n) {
                if (scanned[n] == p) expected = n;
            }
            if (expected == scanned.size()) scanned.push_back(p);
        }
        ASSERT_EQ(model.findOrAddPoint(p.x, p.y, p.z), expected);
    }
}

}  // namespace
}  // namespace facetor
