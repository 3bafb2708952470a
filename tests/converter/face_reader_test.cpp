#include "converter/dxf/face_reader.h"

#include <gtest/gtest.h>

#include "converter/driver.h"
#include "converter/model/messages.h"
#include "runtime/command_line.h"
#include "runtime/fatal_error.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::Corner;
using testing::drawing;
using testing::dumpModel;
using testing::faceEntity;
using testing::TestConversion;
using testing::readAndRound;

std::string readFaces(const std::string& text, const Settings& settings = {}, const std::string& materials = {}) {
    TestConversion run(text, materials);
    run.conversion.settings = settings;
    readAndRound(run.conversion, [](Reading& r) { read3DFaces(r); });
    return dumpModel(run.conversion.model);
}

const Corner kO{"0", "0", "0"}, kX{"1", "0", "0"}, kXY{"1", "1", "0"}, kY{"0", "1", "0"};

TEST(Read3DFaces, ClassifiesPointsTrianglesAndQuadrilaterals) {
    // Drawing (x, y, z) becomes model (x, -z, y).
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {kO, kX, kXY, kXY}))),
              "p1 1 0 0\np2 1 0 1\ns0 L0 0>1>2 n0,-1024,0 d0\n");
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {kO, kX, kXY, kO}))),
              "p1 1 0 0\np2 1 0 1\ns0 L0 0>1>2 n0,-1024,0 d0\n");
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {kO, kX, kXY, kY}))),
              "p1 1 0 0\np2 1 0 1\np3 0 0 1\ns0 L0 0>1>2>3 n0,-1024,0 d0\n");
    // p0 = p2: a point surface at p0, whatever p1 and p3 are (they stay pooled).
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {kX, kXY, kX, kY}))),
              "p1 1 0 0\np2 1 0 1\np3 0 0 1\ns0 L0 1 n0,0,0 d0\n");
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {kX, kX, kX, kX}))), "p1 1 0 0\ns0 L0 1 n0,0,0 d0\n");
}

TEST(Read3DFaces, AxisMappingAndOptions) {
    const std::string face = drawing(faceEntity("0", {{{"1", "2", "3"}, kO, kO, kO}}));
    const auto firstPoint = [&](const std::string& options) {
        TestConversion run(face);
        run.conversion.settings = readSettings(CommandTail::fromText(options));
        readAndRound(run.conversion, [](Reading& r) { read3DFaces(r); });
        const Point& p = run.conversion.model.points[1];
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    };
    EXPECT_EQ(firstPoint(" x"), "1,-3,2");
    EXPECT_EQ(firstPoint(" -q"), "1,3,2");
    EXPECT_EQ(firstPoint(" -v10"), "1,-13,2");  // negated after the offset
    EXPECT_EQ(firstPoint(" -s2 -x1"), "4,-6,4");
}

TEST(Read3DFaces, TransformRoundsAndWraps) {
    Settings settings;
    settings.scaleFactor = 2 * 65536;
    settings.preOffsetX = 65536;
    // (3.25 + 1) x 2 = 8.5 rounds up to 9; 16384 x 2 = 32768 wraps to -32768.
    EXPECT_EQ(readFaces(drawing(faceEntity("0", {{{"3.25", "16384", "0"}, kO, kO, kO}})), settings),
              "p1 9 0 -32768\np2 2 0 0\ns0 L0 1>2>2 n0,0,0 d0\n");
}

TEST(Read3DFaces, LayersAreListedAndSelectedUnderL) {
    const std::string text = drawing(faceEntity("A", {kO, kX, kXY, kY}) + faceEntity("B", {kO, kY, kXY, kX}) +
                                     faceEntity("A", {kO, kX, kY, kY}));
    TestConversion run(text, "A 1,shade,1,colour,0\n");
    run.conversion.settings.selectiveLayers = true;
    readAndRound(run.conversion, [](Reading& r) { read3DFaces(r); });
    EXPECT_EQ(run.console.out, "A\r\nB\r\n");  // B is listed although its face is skipped
    EXPECT_EQ(run.conversion.model.surfaceCount, 2u);

    // Without a materials list, -l skips everything.
    TestConversion none(text);
    none.conversion.settings.selectiveLayers = true;
    readAndRound(none.conversion, [](Reading& r) { read3DFaces(r); });
    EXPECT_EQ(none.conversion.model.surfaceCount, 0u);
}

TEST(Read3DFaces, UnanchoredSearchesAsSpecified) {
    // A layer named FLOOR10: the search for "10" matches inside the name, so
    // X is read from the group code 10 that follows it.
    const std::string floor10 = drawing(faceEntity("FLOOR10", {{{"5", "0", "0"}, kX, kXY, kY}}));
    EXPECT_EQ(readFaces(floor10).substr(0, 10), "p1 10 0 0\n");
}

TEST(Read3DFaces, EndsOfText) {
    EXPECT_EQ(readFaces(""), "");
    EXPECT_EQ(readFaces("0\n3DFACE"), "");  // no "8" after it: the pass ends
    // A coordinate that is found nowhere before the end of the text is fatal.
    try {
        readFaces("0\n3DFACE\n8\nA\n10\n1\n20\n2\n");
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kUnknownDxfParts);
    }
}

TEST(Read3DFaces, ThousandQuadrilateralsFitOneMoreDoesNot) {
    std::string entities;
    // A strip of quadrilaterals sharing their sides: 2,002 points for 1,000.
    for (int i = 0; i < 1001; ++i) {
        const std::string a = std::to_string(i + 1), b = std::to_string(i + 2);
        entities += faceEntity("0", {{{a, "1", "0"}, {b, "1", "0"}, {b, "1", "1"}, {a, "1", "1"}}});
        if (i == 999) {
            TestConversion run(drawing(entities));
            readAndRound(run.conversion, [](Reading& r) { read3DFaces(r); });
            EXPECT_EQ(run.conversion.model.edgeCount(), 4000u);
        }
    }
    try {
        readFaces(drawing(entities));
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kTooManySurfaces);
    }
}

}  // namespace
}  // namespace facetor
