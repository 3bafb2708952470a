/*
 * Pins down how the model store numbers its points and surfaces, and where it stops taking more.
 * The tests fill a store through findOrAddPoint and addSurface, or have roundModel fill it from an
 * ExactModel, then read its counts, its edges or the text of dumpModel. A surface exists as a run
 * of edges that carry its number, so the lookups are checked on edges whose numbers have been
 * changed.
 */
#include "converter/model/model_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/model/messages.h"
#include "converter/grid/grid_model.h"
#include "converter/model/exact_model.h"
#include "runtime/fatal_error.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::findSurfaceFrom;
using testing::replaceSurfaceNumber;

using testing::dumpModel;

TEST(PointPool, OriginIsIndexZeroAndRepeatsAreShared) {
    ModelStore model;
    EXPECT_EQ(model.findOrAddPoint(0, 0, 0), 0u);
    EXPECT_EQ(model.pointCount(), 0u);
    EXPECT_EQ(model.findOrAddPoint(1, 2, 3), 1u);
    EXPECT_EQ(model.findOrAddPoint(0, 0, 1), 2u);
    EXPECT_EQ(model.findOrAddPoint(1, 2, 3), 1u);
    EXPECT_EQ(model.pointCount(), 2u);
}

// The search for a repeat has to come before the check for room: with 2999 points stored, point 1
// is still found while a new one throws. The message is compared too, hence the try block.
TEST(PointPool, FullPoolStillFindsRepeatsButRefusesNewPoints) {
    ModelStore model;
    for (std::int32_t i = 1; i <= 2999; ++i) ASSERT_EQ(model.findOrAddPoint(i, 0, 0), static_cast<std::uint32_t>(i));
    EXPECT_EQ(model.findOrAddPoint(2999, 0, 0), 2999u);
    EXPECT_EQ(model.findOrAddPoint(1, 0, 0), 1u);
    try {
        model.findOrAddPoint(3000, 0, 0);
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kTooManyPoints);
    }
    EXPECT_EQ(model.pointCount(), 2999u);
}

// Rings as the polyface and PLG readers record them, rounded onto the
// grid: a ring of one or two corners never has a plane, one of three has
// it where the reader asked for it.
TEST(GridModel, ShortRingsGetNoPlane) {
    ExactModel exact;
    const std::uint32_t layers[3] = {exact.findOrAddLayerNamed("0"), exact.findOrAddLayerNamed("1"),
                                     exact.findOrAddLayerNamed("2")};
    // Coordinates are in units of 1/65536, so 65536 is 1. The rounding puts the drawing's Z second
    // and its Y third: b, at Z = 1, comes out as p2 0 1 0.
    const std::uint32_t a = exact.addFixedPoint(65536, 0, 0);
    const std::uint32_t b = exact.addFixedPoint(0, 0, 65536);
    const std::uint32_t c = exact.addFixedPoint(0, 65536, 0);
    const std::vector<std::vector<std::uint32_t>> rings = {{a}, {a, b}, {a, b, c}, {c, b, a}};
    for (std::size_t k = 0; k < rings.size(); ++k) {
        // Rings 2 and 3 share layer "2", which is listed once. The last ring has three corners but
        // asks for no plane, so it keeps zeros.
        exact.addSurface(SurfaceRule::ring, layers[std::min<std::size_t>(k, 2)], rings[k], k < 3);
    }
    ModelStore model;
    Settings settings;
    settings.negateY = false;
    std::string listed, warnings;
    roundModel(exact, settings, model, [&listed](std::string_view name) { listed += name; }, warnings);
    EXPECT_EQ(listed, "012");
    EXPECT_EQ(dumpModel(model),
              "p1 1 0 0\np2 0 1 0\np3 0 0 1\n"
              "s0 L0 1 n0,0,0 d0\n"
              "s1 L1 1>2 n0,0,0 d0\n"
              "s2 L2 1>2>3 n1024,1024,1024 d256\n"  // the root of 3 is 1
              "s3 L2 3>2>1 n0,0,0 d0\n");
    EXPECT_EQ(model.edgeCount(), 9u);
    EXPECT_EQ(warnings, "");
}

// Two limits are met separately: 1000 surfaces of four edges fill the 4000 edges, while 3000
// surfaces of one edge run out of surfaces with edges to spare. A refused surface leaves both
// counts as they were.
TEST(ModelStore, CapacityOfEdgesAndSurfaces) {
    ModelStore model;
    const std::uint32_t corners[4] = {1, 2, 3, 4};
    for (int i = 0; i < 1000; ++i) model.addSurface(corners, 0, Plane{});
    EXPECT_EQ(model.edgeCount(), 4000u);
    EXPECT_THROW(model.addSurface(std::span(corners).first(1), 0, Plane{}), FatalError);
    EXPECT_EQ(model.edgeCount(), 4000u);
    EXPECT_EQ(model.surfaceCount, 1000u);

    ModelStore single;
    for (int i = 0; i < 3000; ++i) single.addSurface(std::span(corners).first(1), 0, Plane{});
    EXPECT_THROW(single.addSurface(std::span(corners).first(1), 0, Plane{}), FatalError);
}

TEST(ModelStore, SurfaceQueries) {
    ModelStore model;
    const std::uint32_t corners[3] = {1, 2, 3};
    model.addSurface(corners, 0, Plane{});                    // edges 0-2
    model.addSurface(std::span(corners).first(2), 0, Plane{});  // edges 3-4
    model.addSurface(std::span(corners).first(1), 0, Plane{});  // edge 5
    // Surface 1 becomes 2 and so merges with the existing 2; the next call turns edges 3 to 5 into
    // 5 together.
    replaceSurfaceNumber(model, 1, 2);
    replaceSurfaceNumber(model, 2, 5);
    ASSERT_EQ(model.edges[5].surface, 5u);  // the last edge in use is replaced too
    model.edges[5].surface = 2;             // surfaces 0, 2 (edge 5) and 5 (edges 3-4)

    // The lowest number from the bound up is wanted, not the first edge that qualifies: surface 5
    // starts at edge 3, yet 2 at edge 5 is the answer.
    const auto two = findSurfaceFrom(model, 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->number, 2u);
    EXPECT_EQ(two->firstEdge, 5u);
    const auto five = findSurfaceFrom(model, 3);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->number, 5u);
    EXPECT_EQ(five->firstEdge, 3u);
    EXPECT_FALSE(findSurfaceFrom(model, 6));
}

}  // namespace
}  // namespace facetor
