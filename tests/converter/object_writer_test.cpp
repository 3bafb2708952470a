/*
 * Checks the text of the object file: labels, point table and surface records. WriterRun puts
 * points and surfaces straight into a conversion's model and its write calls writeObjectFile, so a
 * test controls the exact numbers that are written. A surface's layer picks the material text, and
 * that text together with the corner count decides the form of the record. Random digits come from
 * a generator of zeros unless a test passes its own, which keeps whole files comparable.
 */
#include "converter/writer/object_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/model_dump.h"
#include "tests/support/wildcards.h"

namespace facetor {
namespace {

using testing::matchesWithDigitWildcards;
using testing::TestConversion;

// Directories and a drive prefix are dropped, the name ends at the first dot and is cut to seven
// characters. With a dot the label width is the name's length plus one, so WEDGE.INC gives 6;
// without one it is 8 whatever the length.
TEST(ObjectName, FromTheOutputFileName) {
    const struct {
        const char* output;
        const char* name;
        std::size_t labelColumns;
    } cases[] = {
        {"WEDGE.INC", "WEDGE", 6}, {"cube.inc", "cube", 5},     {"ABCDEFGH.INC", "ABCDEFG", 8},
        {"CUBE", "CUBE", 8},       {"ABCDEFGHIJ", "ABCDEFG", 8}, {".inc", "", 1},
        {"A.B.C", "A", 2},         {"out/cube.inc", "cube", 5},  {"/tmp/x-1/ship.inc", "ship", 5},
        {"C:SHIP.INC", "SHIP", 5}, {"dir\\wedge.inc", "wedge", 6},
    };
    for (const auto& row : cases) {
        const ObjectName object = objectNameFor(row.output);
        EXPECT_EQ(object.name, row.name) << row.output;
        EXPECT_EQ(object.labelColumns, row.labelColumns) << row.output;
    }
}

// A model made point by point and surface by surface, written as a file.
struct WriterRun {
    explicit WriterRun(std::string_view materials = {}) : run("", materials) {}

    // The point is appended without a search for repeats, so its number is its place in the chain
    // of calls, starting at 1. Values beyond 16 bits can be stored this way.
    WriterRun& point(std::int32_t x, std::int32_t y, std::int32_t z) {
        run.conversion.model.points.push_back({x, y, z});
        return *this;
    }
    // The layer is registered in the exact model, from which the writer's layer list comes, and
    // the model's surface keeps just the number.
    WriterRun& surface(const std::vector<std::uint32_t>& ring, std::string_view layer = "0", Plane plane = {}) {
        const std::uint32_t number = run.conversion.exact.findOrAddLayer(ScanText(layer), 0);
        run.conversion.model.addSurface(ring, number, plane);
        return *this;
    }
    // Random digits are zeros unless `random` is given.
    WriteResult write(const std::string& name = "T.INC", bool normals = false, RandomDigits* random = nullptr) {
        RandomDigits zeros([] { return 0u; });
        const Conversion& c = run.conversion;
        return writeObjectFile(c.model, c.layers(), c.materials, normals, objectNameFor(name), random ? *random : zeros);
    }
    TestConversion run;
};

// The example object of three points and two surfaces.
WriterRun wedge() {
    // The second surface has two corners, so it shows the plain form beside the shaded one.
    WriterRun wedge;
    wedge.point(100, 0, 0).point(0, 100, 0).point(0, 0, -50);
    wedge.surface({1, 2, 3}, "0", Plane{0, 0, -1024, 0}).surface({1, 3});
    return wedge;
}

// The counts 3,2 are points and surfaces. A record repeats its first point to close the ring, so
// corners 1, 2, 3 are written 1,2,3,1; the shaded one then has three normal values, zeros unless
// normals are asked for. The two-cornered surface loses its shade and gets no normals.
const char kWedgeFile[] =
    ";FACETOR Converter V0.4 - This conversion conforms to version POLYKIT35\r\n"
    "\r\n"
    "hWEDGE     dd -1\r\n"
    "           dd offset oWEDGE - offset $ - 4\r\n"
    "\r\n"
    "oWEDGE     dw 3,2\r\n"
    "           dw 25 dup (0)\r\n"
    "\r\n"
    "           dw    100,     0,     0  ; point 1\r\n"
    "           dw      0,   100,     0  ; point 2\r\n"
    "           dw      0,     0,   -50  ; point 3\r\n"
    "\r\n"
    "           dw 0,shade,0,colour,0,1,2,3,1,0,0,0\r\n"
    "           dw 0,0,0,colour,0,1,3,1\r\n"
    "\r\n";

TEST(WriteObjectFile, WedgeExample) {
    WriterRun example = wedge();
    EXPECT_EQ(example.write("WEDGE.INC").file, kWedgeFile);
    const std::string withNormals = example.write("WEDGE.INC", true).file;
    EXPECT_NE(withNormals.find("dw 0,shade,0,colour,0,1,2,3,1,0,0,-256\r\n"), std::string::npos);
}

// The column where dd starts depends on the dot in the name: eleven characters precede it for
// cube.inc and .inc, eight for CUBE.
TEST(WriteObjectFile, LabelsOfOtherNames) {
    WriterRun example = wedge();
    EXPECT_NE(example.write("cube.inc").file.find("\r\nhcube      dd -1\r\n"), std::string::npos);
    EXPECT_NE(example.write("CUBE").file.find("\r\nhCUBE   dd -1\r\n"), std::string::npos);
    const std::string dotFirst = example.write(".inc").file;
    EXPECT_NE(dotFirst.find("\r\nh          dd -1\r\n"), std::string::npos);
    EXPECT_NE(dotFirst.find("dd offset o - offset $ - 4\r\n"), std::string::npos);
}

TEST(WriteObjectFile, NoPointsAndWrappedCoordinates) {
    // A model whose surface uses the origin alone has an empty point table, and the record names
    // point 0 and closes with it.
    const WriteResult origin = WriterRun().surface({0}).write();
    EXPECT_NE(origin.file.find("dw 25 dup (0)\r\n\r\n\r\n           dw 0,0,0,colour,0,0,0\r\n\r\n"), std::string::npos);
    EXPECT_EQ(origin.wrappedCoordinates, 0u);

    // Coordinates keep their low 16 bits: 32768 turns into -32768 and 65536 into 0, which makes
    // two wrapped values. 32767 and -32768 fit and are not counted.
    const WriteResult big = WriterRun().point(32767, -32768, 0).point(-1, 32768, 65536).surface({1, 2}).write();
    EXPECT_NE(big.file.find("dw  32767,-32768,     0  ; point 1\r\n"), std::string::npos);
    EXPECT_NE(big.file.find("dw     -1,-32768,     0  ; point 2\r\n"), std::string::npos);
    EXPECT_EQ(big.wrappedCoordinates, 2u);
}

struct RecordCase {
    const char* material;
    std::vector<std::uint32_t> ring;
    const char* record;  // after "dw "; '#' stands for a random digit
};

// The first ':' marks where the points go, and the text behind it follows them: a:b:c with point 4
// gives a,4,4b:c. Below three corners, shade or glow on either side of the ':' switches to the
// plain colour record. Text containing map gets the first point alone, even with shade present.
// These words count in any letter case, and RND before the ':' becomes three digits while RND
// behind it stays.
const RecordCase kRecordCases[] = {
    {"0,shade,0,colour,0", {4, 5, 6}, "0,shade,0,colour,0,4,5,6,4,0,0,0"},
    {"0,shade,0,colour,0", {4, 5}, "0,0,0,colour,0,4,5,4"},
    {"0,shade,0,colour,0", {4}, "0,0,0,colour,0,4,4"},
    {"7,0,0,colour,3", {4, 5}, "7,0,0,colour,3,4,5,4"},
    {"0,glow,0,colour,7", {4, 5}, "0,0,0,colour,0,4,5,4"},
    {"1,map,3:,8", {5, 6, 7, 8}, "1,map,3,5,8"},
    {"0,shade,RND,colour,2:,RND", {4, 5, 6}, "0,shade,###,colour,2,4,5,6,4,0,0,0,RND"},
    {"1,0,0,colour,3:,shade", {4, 5}, "0,0,0,colour,0,4,5,4"},
    {"1,0,0,colour,3:,shade", {4, 5, 6}, "1,0,0,colour,3,4,5,6,4,shade"},
    {"1,Shade,2", {4, 5, 6}, "1,Shade,2,4,5,6,4,0,0,0"},
    {"1,gLoW,2", {4, 5, 6}, "1,gLoW,2,4,5,6,4,0,0,0"},
    {"1,Bitmap,2", {4, 5, 6}, "1,Bitmap,2,4"},
    {"7,sh:ade", {4, 5}, "7,sh,4,5,4ade"},  // the stored ':' breaks the keyword
    {"a:b:c", {4}, "a,4,4b:c"},
    {"RRND,rndRnD", {4}, "R###,######,4,4"},
    {"x,map,shade", {4, 5, 6}, "x,map,shade,4"},  // mapped: only the first point
};

TEST(WriteObjectFile, SurfaceRecords) {
    for (const auto& row : kRecordCases) {
        WriterRun run(std::string("M ") + row.material + "\n");
        for (std::int32_t n = 1; n <= 8; ++n) run.point(n, n, n);
        run.surface(row.ring, "M", Plane{1, 2, 3, 0});
        RandomDigits random;
        const std::string file = run.write("T.INC", false, &random).file;
        // The prefix is 14 characters long, and rfind lands on the last record. The 4 taken off
        // the end are its line end and the blank line's.
        const std::size_t start = file.rfind("           dw ") + 14;
        const std::string record = file.substr(start, file.size() - start - 4);
        EXPECT_TRUE(matchesWithDigitWildcards(row.record, record)) << row.material << " gave " << record;
    }
}

TEST(WriteObjectFile, EachSurfaceOfALayerGetsTheFormOfItsOwnEdgeCount) {
    WriterRun run("M 0,shade,0,colour,0\nP 1,map,3:,9\n");
    run.point(1, 1, 1).point(2, 2, 2).point(3, 3, 3);
    // Layer M is used with two, three and again two corners, so a form chosen once for the layer
    // would get a record wrong.
    run.surface({1, 2}, "M").surface({1, 2, 3}, "M").surface({1, 2, 3}, "P").surface({1, 2}, "M");
    const std::string file = run.write().file;
    EXPECT_NE(file.find("\r\n"
                        "           dw 0,0,0,colour,0,1,2,1\r\n"
                        "           dw 0,shade,0,colour,0,1,2,3,1,0,0,0\r\n"
                        "           dw 1,map,3,1,9\r\n"
                        "           dw 0,0,0,colour,0,1,2,1\r\n"),
              std::string::npos)
        << file;
}

// Quarters are rounded down, not towards zero: -1 gives -1 and -5 gives -2, while 1023 gives 255.
TEST(WriteObjectFile, NormalsAreWrittenAsQuarters) {
    WriterRun run;
    run.point(1, 0, 0).point(2, 0, 0).point(3, 0, 0);
    run.surface({1, 2, 3}, "0", Plane{-1024, -1, -5, 0}).surface({1, 2, 3}, "0", Plane{1023, 0, 4, 0});
    const std::string file = run.write("N.INC", true).file;
    EXPECT_NE(file.find(",1,2,3,1,-256,-1,-2\r\n"), std::string::npos);
    EXPECT_NE(file.find(",1,2,3,1,255,0,1\r\n"), std::string::npos);
}

TEST(RandomDigits, ThreeDigitsThatVary) {
    RandomDigits random;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string digits = random.draw(7);
        // The fixed length is asserted first because it makes the text comparisons below agree
        // with comparing the numbers.
        ASSERT_EQ(digits.size(), 3u);
        ASSERT_LE(digits, "255");
        ASSERT_GE(digits, "000");
        seen.insert(digits);
    }
    EXPECT_GT(seen.size(), 50u);
    // A second run draws other digits.
    RandomDigits first, second;
    std::string a, b;
    for (int i = 0; i < 8; ++i) {
        a += first.draw(3);
        b += second.draw(3);
    }
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace facetor
