/*
 * Runs the PLG reader over short in-memory texts and compares the model it builds with a text
 * dump, where p lines are points and s lines are surfaces. Settings go in before the reading, and
 * the tests then look at points, edges, layers and planes in one string. Point 0 is the origin and
 * gets no p line, so the other points are numbered from 1. Malformed texts must end in a
 * FatalError instead.
 */
#include "converter/plg/plg_reader.h"

#include <gtest/gtest.h>

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::dumpModel;
using testing::TestConversion;
using testing::readAndRound;

std::string readPlg(const std::string& text, Settings settings = {}, const std::string& materials = {},
                    std::string* console = nullptr) {
    TestConversion run(text, materials);
    run.conversion.settings = settings;
    readAndRound(run.conversion, [](Reading& r) { readPlgFile(r); });
    if (console) *console = run.console.out;
    return dumpModel(run.conversion.model);
}

// The order is name, point count, polygon count, points, then for each polygon a colour, a vertex
// count and vertex numbers counted from 0.
const char kTriangle[] = "tri 3 1\r\n0 0 0\r\n10 0 0\r\n0 10 0\r\n1 3 0 1 2\r\n";

// Negating y reverses the winding, so the same corners give normal z -1024 by default and 1024
// with negateY off.
TEST(ReadPlgFile, TriangleWithTheOriginAsAPoint) {
    EXPECT_EQ(readPlg(kTriangle), "p1 10 0 0\np2 0 -10 0\ns0 L0 0>1>2 n0,0,-1024 d0\n");
    Settings mirrored;
    mirrored.negateY = false;
    EXPECT_EQ(readPlg(kTriangle, mirrored), "p1 10 0 0\np2 0 10 0\ns0 L0 0>1>2 n0,0,1024 d0\n");
}

TEST(ReadPlgFile, NameWordsArePassedOver) {
    const std::string body = "3 1 0 0 0 10 0 0 0 10 0 1 3 0 1 2";
    const std::string expected = readPlg(kTriangle);
    EXPECT_EQ(readPlg(body), expected);
    EXPECT_EQ(readPlg("my fine Object\n" + body), expected);
}

// 32768 halves the coordinates: 3 becomes 1.5 and then 2, but -3 becomes -1.5 and then -1, not -2.
TEST(ReadPlgFile, ScaleRoundsHalvesUp) {
    Settings half;
    half.scaleFactor = 32768;
    EXPECT_EQ(readPlg("x 2 1 3 0 0 -3 0 0 5 2 0 1", half).substr(0, 19), "p1 2 0 0\np2 -1 0 0\n");
}

struct PolygonCase {
    const char* polygon;
    const char* surface;
};

// Points 0 to 3: (1,0,0) (0,1,0) (0,0,1) (1,1,0), in the model (x,-y,z).
const PolygonCase kPolygonCases[] = {
    {"5 3 0 1 2", "s0 L0 1>2>3 n-1024,1024,-1024 d-256\n"},
    {"5 4 0 1 2 0", "s0 L0 1>2>3 n-1024,1024,-1024 d-256\n"},  // closes early, with plane
    {"5 5 0 1 0 2 3", "s0 L0 1>2 n0,0,0 d0\n"},             // the rest is passed over
    {"5 1 2", "s0 L0 3 n0,0,0 d0\n"},
    {"5 2 0 1", "s0 L0 1>2 n0,0,0 d0\n"},
    {"5 4 0 1 2 3", "s0 L0 1>2>3>4 n-1024,1024,-1024 d-256\n"},
};

// No point here is the origin, so vertex number k is point k+1 in the dump.
TEST(ReadPlgFile, PolygonTable) {
    for (const auto& row : kPolygonCases) {
        const std::string text = std::string("obj 4 1 1 0 0 0 1 0 0 0 1 1 1 0 ") + row.polygon;
        const std::string dump = readPlg(text);
        EXPECT_EQ(dump.substr(dump.find("s0")), row.surface) << row.polygon;
    }
}

// The first polygon closes at its second 0 but declares five vertices. If 2 and 3 were left
// unread, they would be taken for the next colour and vertex count.
TEST(ReadPlgFile, EarlyClosedPolygonTakesItsDeclaredTokens) {
    const std::string dump = readPlg("obj 4 2 1 0 0 0 1 0 0 0 1 1 1 0 5 5 0 1 0 2 3 7 3 1 2 3");
    EXPECT_NE(dump.find("s1 L1 2>3>4 "), std::string::npos) << dump;
}

TEST(ReadPlgFile, SelectiveLayersTakePolygonsBack) {
    Settings selective;
    selective.selectiveLayers = true;
    std::string console;
    const std::string text = "obj 3 3 1 0 0 0 1 0 0 0 1 1 3 0 1 2 2 3 0 1 2 1 2 0 1";
    EXPECT_EQ(readPlg(text, selective, "1 0,shade,1\n", &console),
              "p1 1 0 0\np2 0 -1 0\np3 0 0 1\ns0 L0 1>2>3 n-1024,1024,-1024 d-256\ns1 L0 1>2 n0,0,0 d0\n");
    EXPECT_EQ(console, "1\r\n2\r\n");  // colour 2 is still announced
    // With no material listed, all three polygons are taken back, but their points stay.
    EXPECT_EQ(readPlg(text, selective), "p1 1 0 0\np2 0 -1 0\np3 0 0 1\n");
}

TEST(ReadPlgFile, PointsAndCounts) {
    EXPECT_EQ(readPlg("x 2 1 0 0 0 0 0 0 1 1 0"), "s0 L0 0 n0,0,0 d0\n");  // 0 0 0 is the origin
    EXPECT_EQ(readPlg("x 2 1 5 5 5 5 5 5 1 2 0 1"), "p1 5 -5 5\ns0 L0 1>1 n0,0,0 d0\n");
    EXPECT_EQ(readPlg("x 0 0"), "");
}

void expectBadFile(const std::string& text, const char* what) {
    try {
        readPlg(text);
        ADD_FAILURE() << "no error: " << what;
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kBadPlgFile) << what;
    }
}

TEST(ReadPlgFile, BadFiles) {
    expectBadFile("", "empty");
    expectBadFile("name only", "no counts");
    expectBadFile("x 3", "no polygon count");
    expectBadFile("x 2 1 0 0 0 1", "truncated points");
    expectBadFile("x 1 1 1 1 1 5 2 0", "truncated polygon");
    expectBadFile("x 1 1 1 1 1 5 0", "vertex count 0");
    expectBadFile("x 1 1 1 1 1 5 2 0 1", "vertex number at the point count");
    expectBadFile("x 3001 0", "more points than the table holds");
    expectBadFile("x 2 1 0 0 0 1 1 1 5 4 0 1 0", "passed-over numbers missing");
}

}  // namespace
}  // namespace facetor
