#include "converter/grid/upright.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace facetor {
namespace {

ExactModel modelOf(PointAxes axes, const std::array<double, 3>& point) {
    ExactModel exact(axes);
    ExactPoint p;
    p.wide = point;
    for (std::size_t k = 0; k < 3; ++k) p.fixed[k] = static_cast<Fixed16>(point[k] * 65536);
    exact.addPoint(p);
    return exact;
}

// The axis that -a names becomes up: a drawing's +Z, a PLG file's +Y; the
// turn is a rotation, of both readings of each number.
TEST(Upright, TheNamedAxisBecomesTheModelsUp) {
    const struct {
        PointAxes axes;
        const char* named;
        std::array<double, 3> after;
    } cases[] = {
        {PointAxes::drawing, "z", {1, 2, 3}},   {PointAxes::drawing, "y", {1, -3, 2}},
        {PointAxes::drawing, "-y", {1, 3, -2}}, {PointAxes::drawing, "x", {2, 3, 1}},
        {PointAxes::drawing, "-x", {3, 2, -1}}, {PointAxes::drawing, "-z", {1, -2, -3}},
        {PointAxes::plg, "y", {1, 2, 3}},       {PointAxes::plg, "z", {1, 3, -2}},
        {PointAxes::plg, "-y", {1, -2, -3}},    {PointAxes::plg, "x", {3, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.axes == PointAxes::plg ? "PLG " : "drawing ") + c.named);
        ExactModel exact = modelOf(c.axes, {1, 2, 3});
        turnUpright(exact, c.named, true);
        EXPECT_EQ(exact.points[0].wide, c.after);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(exact.points[0].fixed[k], static_cast<Fixed16>(c.after[k] * 65536));
        EXPECT_EQ(exact.warnings, "");
    }
}

// The file's own axis where -a names none, with what the reader found to
// say of it; a model turned once is not turned again; a negated -32768 is
// beyond the 16.16 rule.
TEST(Upright, TheFilesAxisTurnedOnceAndSaidOnlyOfAWholeReading) {
    ExactModel exact = modelOf(PointAxes::drawing, {0, -32768, 0});
    exact.statedUp = StatedUp{Axis{1, false}, "+Y: OBJ does not say", "facetor: 'a.obj' does not say\n"};
    ASSERT_TRUE(exact.fitsFixed());
    turnUpright(exact, "q", true);
    EXPECT_EQ(exact.warnings,
              "facetor: -aq names no axis (write -ax, -ay, -az, -a-z, ...); the file's up axis is used\n"
              "facetor: 'a.obj' does not say\n");
    EXPECT_EQ(exact.upAxis, "+Y: OBJ does not say");
    EXPECT_EQ(exact.points[0].wide, (std::array<double, 3>{0, 0, -32768}));
    turnUpright(exact, "", true);
    EXPECT_EQ(exact.points[0].wide, (std::array<double, 3>{0, 0, -32768}));

    ExactModel unread = modelOf(PointAxes::drawing, {0, 0, 32767});
    unread.statedUp = exact.statedUp;
    turnUpright(unread, "-z", false);
    EXPECT_EQ(unread.warnings, "");
    EXPECT_EQ(unread.upAxis, "-Z, as -a names it");
    EXPECT_EQ(unread.points[0].wide, (std::array<double, 3>{0, 0, -32767}));

    ExactModel edge = modelOf(PointAxes::drawing, {0, 0, -32768});
    turnUpright(edge, "-z", true);
    EXPECT_FALSE(edge.fitsFixed());
    EXPECT_EQ(edge.points[0].fixed[2], static_cast<Fixed16>(0x80000000u));  // wrapped, as the reading wraps 32768
}

}  // namespace
}  // namespace facetor
