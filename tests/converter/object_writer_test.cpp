#include "converter/writer/object_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::TestConversion;

TEST(ObjectName, FromTheOutputFileName) {
    const struct {
        const char* output;
        const char* name;
        std::size_t k;
    } cases[] = {
        {"WEDGE.INC", "WEDGE", 6}, {"cube.inc", "cube", 5},     {"ABCDEFGH.INC", "ABCDEFG", 8},
        {"CUBE", "CUBE", 8},       {"ABCDEFGHIJ", "ABCDEFG", 8}, {".inc", "", 1},
        {"A.B.C", "A", 2},         {"out/cube.inc", "cube", 5},  {"/tmp/x-1/ship.inc", "ship", 5},
        {"C:SHIP.INC", "SHIP", 5}, {"dir\\wedge.inc", "wedge", 6},
    };
    for (const auto& row : cases) {
        const ObjectName object = objectNameFor(row.output);
        EXPECT_EQ(object.name, row.name) << row.output;
        EXPECT_EQ(object.k, row.k) << row.output;
    }
}

// The example object of three points and two surfaces.
struct Wedge {
    explicit Wedge(std::string_view materials = {}) : run("", materials) {
        ModelStore& model = run.conversion.model;
        model.findOrAddPoint(100, 0, 0);
        model.findOrAddPoint(0, 100, 0);
        model.findOrAddPoint(0, 0, -50);
        const std::uint32_t triangle[] = {1, 2, 3};
        const std::uint32_t line[] = {1, 3};
        model.addSurface(triangle, 0, Plane{0, 0, -1024, 0});
        model.addSurface(line, 0, Plane{});
        run.conversion.layers.findOrAddLayer(ScanText(std::string_view("0")), 0);
    }
    std::string write(const std::string& name = "WEDGE.INC") {
        RandomDigits random([] { return 0u; });
        std::uint32_t wrapped = 0;
        return writeObjectFile(run.conversion, name, random, wrapped);
    }
    TestConversion run;
};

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
    Wedge wedge;
    EXPECT_EQ(wedge.write(), kWedgeFile);
    wedge.run.conversion.settings.outputNormals = true;
    const std::string withNormals = wedge.write();
    EXPECT_NE(withNormals.find("dw 0,shade,0,colour,0,1,2,3,1,0,0,-256\r\n"), std::string::npos);
}

TEST(WriteObjectFile, LabelsOfOtherNames) {
    Wedge wedge;
    EXPECT_NE(wedge.write("cube.inc").find("\r\nhcube      dd -1\r\n"), std::string::npos);
    EXPECT_NE(wedge.write("CUBE").find("\r\nhCUBE   dd -1\r\n"), std::string::npos);
    const std::string dotFirst = wedge.write(".inc");
    EXPECT_NE(dotFirst.find("\r\nh          dd -1\r\n"), std::string::npos);
    EXPECT_NE(dotFirst.find("dd offset o - offset $ - 4\r\n"), std::string::npos);
}

TEST(WriteObjectFile, NoPointsAndWrappedCoordinates) {
    TestConversion run("");
    const std::uint32_t origin[] = {0};
    run.conversion.model.addSurface(origin, 0, Plane{});
    run.conversion.layers.findOrAddLayer(ScanText(std::string_view("0")), 0);
    RandomDigits random([] { return 0u; });
    std::uint32_t wrapped = 0;
    const std::string file = writeObjectFile(run.conversion, "O.INC", random, wrapped);
    EXPECT_NE(file.find("dw 25 dup (0)\r\n\r\n\r\n           dw 0,0,0,colour,0,0,0\r\n\r\n"), std::string::npos);

    TestConversion big("");
    big.conversion.model.points.push_back({32767, -32768, 0});
    big.conversion.model.points.push_back({-1, 32768, 65536});
    const std::uint32_t corners[] = {1, 2};
    big.conversion.model.addSurface(corners, 0, Plane{});
    big.conversion.layers.findOrAddLayer(ScanText(std::string_view("0")), 0);
    const std::string text = writeObjectFile(big.conversion, "B.INC", random, wrapped);
    EXPECT_NE(text.find("dw  32767,-32768,     0  ; point 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("dw     -1,-32768,     0  ; point 2\r\n"), std::string::npos);
    EXPECT_EQ(wrapped, 2u);
}

struct RecordCase {
    const char* material;
    std::vector<std::uint32_t> ring;
    const char* record;  // after "dw "; '#' stands for a random digit
};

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
        const std::string list = std::string("M ") + row.material + "\n";
        TestConversion run("", list);
        for (std::int32_t n = 1; n <= 8; ++n) run.conversion.model.findOrAddPoint(n, n, n);
        run.conversion.model.addSurface(row.ring, 0, Plane{1, 2, 3, 0});
        run.conversion.layers.findOrAddLayer(ScanText(std::string_view("M")), 0);
        RandomDigits random;
        std::uint32_t wrapped = 0;
        const std::string file = writeObjectFile(run.conversion, "T.INC", random, wrapped);
        const std::size_t start = file.rfind("           dw ") + 14;
        const std::string record = file.substr(start, file.size() - start - 4);
        std::string pattern;
        for (const char c : std::string(row.record)) {
            if (c == '#') {
                pattern += "[0-9]";
            } else {
                if (!std::isalnum(static_cast<unsigned char>(c))) pattern += '\\';
                pattern += c;
            }
        }
        EXPECT_TRUE(std::regex_match(record, std::regex(pattern))) << row.material << " gave " << record;
    }
}

TEST(WriteObjectFile, EachSurfaceOfALayerGetsTheFormOfItsOwnEdgeCount) {
    TestConversion run("", "M 0,shade,0,colour,0\nP 1,map,3:,9\n");
    for (std::int32_t n = 1; n <= 3; ++n) run.conversion.model.findOrAddPoint(n, n, n);
    const std::uint32_t line[] = {1, 2};
    const std::uint32_t triangle[] = {1, 2, 3};
    run.conversion.model.addSurface(line, 0, Plane{});
    run.conversion.model.addSurface(triangle, 0, Plane{});
    run.conversion.model.addSurface(triangle, 1, Plane{});
    run.conversion.model.addSurface(line, 0, Plane{});
    run.conversion.layers.findOrAddLayer(ScanText(std::string_view("M")), 0);
    run.conversion.layers.findOrAddLayer(ScanText(std::string_view("P")), 0);
    RandomDigits random;
    std::uint32_t wrapped = 0;
    const std::string file = writeObjectFile(run.conversion, "L.INC", random, wrapped);
    EXPECT_NE(file.find("\r\n"
                        "           dw 0,0,0,colour,0,1,2,1\r\n"
                        "           dw 0,shade,0,colour,0,1,2,3,1,0,0,0\r\n"
                        "           dw 1,map,3,1,9\r\n"
                        "           dw 0,0,0,colour,0,1,2,1\r\n"),
              std::string::npos)
        << file;
}

TEST(WriteObjectFile, NormalsAreWrittenAsQuarters) {
    TestConversion run("");
    for (std::int32_t n = 1; n <= 3; ++n) run.conversion.model.findOrAddPoint(n, 0, 0);
    const std::uint32_t ring[] = {1, 2, 3};
    run.conversion.model.addSurface(ring, 0, Plane{-1024, -1, -5, 0});
    run.conversion.model.addSurface(ring, 0, Plane{1023, 0, 4, 0});
    run.conversion.layers.findOrAddLayer(ScanText(std::string_view("0")), 0);
    run.conversion.settings.outputNormals = true;
    RandomDigits random;
    std::uint32_t wrapped = 0;
    const std::string file = writeObjectFile(run.conversion, "N.INC", random, wrapped);
    EXPECT_NE(file.find(",1,2,3,1,-256,-1,-2\r\n"), std::string::npos);
    EXPECT_NE(file.find(",1,2,3,1,255,0,1\r\n"), std::string::npos);
}

TEST(RandomDigits, ThreeDigitsThatVary) {
    RandomDigits random;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string digits = random.draw(7);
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
