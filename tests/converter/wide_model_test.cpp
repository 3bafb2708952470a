// Models drawn at any size and place: -g and PLG files read with -g keep
// every number as the file means it, -f sizes any model, -c centres it,
// and a fit that would wrap the model is refused. A model whose numbers
// fit the 16.16 rule keeps its bytes (the goldens hold those).
#include "converter/driver.h"

#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/model/coordinate_transform.h"
#include "tests/support/dxf_builder.h"

namespace facetor {
namespace {

using testing::drawing;
using testing::faceEntity;

struct Runner {
    MemoryFileSystem files;
    Console console;
    int operator()(const std::vector<std::string>& arguments) {
        console = Console{};
        return runConverter(arguments, files, console);
    }
};

bool hasPoint(const std::string& object, const std::string& coordinates) {
    return object.find(coordinates + "  ; point") != std::string::npos;
}

// Two triangles of a ground model, their corners `x0`.. and `y0`.. apart.
std::string ground(const std::string& x0, const std::string& x1, const std::string& y0, const std::string& y1) {
    return drawing(faceEntity("GROUND", {{{x0, y0, "101.25"}, {x1, y0, "102.5"}, {x1, y1, "103.75"}, {x1, y1, "103.75"}}}) +
                   faceEntity("GROUND", {{{x0, y0, "101.25"}, {x1, y1, "103.75"}, {x0, y1, "100.5"}, {x0, y1, "100.5"}}}));
}

// Rounded half up, kept to the low 16 bits as the 16.16 transform keeps
// them, whatever the size of the product.
TEST(WideModel, TransformRoundsHalfUpAndKeepsTheLow16Bits) {
    const struct {
        double value, preOffset;
        std::int32_t postOffset;
        double scale;
        std::int32_t expected;
        bool wrapped;
    } cases[] = {
        {0.5, 0, 0, 1, 1, false},
        {-0.5, 0, 0, 1, 0, false},
        {-1.5, 0, 0, 1, -1, false},
        {0.49999999999999994, 0, 0, 1, 0, false},
        {512010.5, -512000, 0, 100, 1050, false},
        {32767.4, 0, 0, 1, 32767, false},
        {-32768, 0, 0, 1, -32768, false},
        {32767.5, 0, 0, 1, -32768, true},
        {65539, 0, 0, 1, 3, true},
        {-32769, 0, 0, 1, 32767, true},
        {3e17 + 12352, 0, 0, 1, 12352, true},
        {-3e17 - 12352, 0, 0, 1, -12352, true},
        {1, 0, 5, 1, 6, false},
        {1e300, 0, 7, 1e300, 7, true},
        {1, 0, 0, HUGE_VAL, 0, true},
    };
    for (const auto& row : cases) {
        const TransformResult result = transformWide(row.value, row.preOffset, row.postOffset, row.scale);
        EXPECT_EQ(result.value, row.expected) << row.value;
        EXPECT_EQ(result.wrapped, row.wrapped) << row.value;
    }
}

TEST(WideModel, AFarModelMovedToTheOriginIsTheModelDrawnThere) {
    Runner run;
    run.files.files = {{"far.dxf", ground("512000.5", "512020.5", "4100000", "4100030")},
                       {"near.dxf", ground("0.5", "20.5", "0", "30")}};
    ASSERT_EQ(run({"far.dxf", "far.inc", "-g", "-x-512000", "-y-4100000", "-oground"}), 0) << run.console.out;
    EXPECT_EQ(run.console.err, "");
    ASSERT_EQ(run({"near.dxf", "near.inc", "-g", "-oground"}), 0);
    EXPECT_EQ(run.files.files["far.inc"], run.files.files["near.inc"]);

    // The default reading keeps its 16.16 rule, which wraps such numbers,
    // and says that -g reads them whole.
    ASSERT_EQ(run({"far.dxf", "wrapped.inc", "-x-512000", "-y-4100000"}), 0);
    EXPECT_NE(run.files.files["wrapped.inc"], run.files.files["near.inc"]);
    EXPECT_EQ(run.console.err, "Warning: this drawing has coordinates of 32,768 or more, which the default reading wraps "
                               "and -g reads whole; convert it with -g.\n");
}

// The largest extent comes out as asked whatever the model's size: the
// scale is not held to what 16.16 numbers can give.
TEST(WideModel, FSizesModelsOfEverySize) {
    const struct {
        const char *width, *half;
    } sizes[] = {{"0.000001", "0.0000005"}, {"0.01", "0.005"}, {"40000", "20000"}, {"1000000000", "500000000"}};
    for (const auto& size : sizes) {
        Runner run;
        run.files.files["in.dxf"] =
            drawing(faceEntity("WALL", {{{"0", "0", "0"}, {size.width, "0", "0"}, {size.width, "0", size.half}, {"0", "0", size.half}}}));
        ASSERT_EQ(run({"in.dxf", "out.inc", "-g", "-f1000"}), 0) << size.width << run.console.out;
        EXPECT_EQ(run.console.err, "") << size.width;
        const std::string& object = run.files.files["out.inc"];
        EXPECT_TRUE(hasPoint(object, "   1000,     0,     0")) << size.width << "\n" << object;
        EXPECT_TRUE(hasPoint(object, "   1000,  -500,     0")) << size.width << "\n" << object;
        EXPECT_TRUE(hasPoint(object, "      0,  -500,     0")) << size.width << "\n" << object;
    }
}

TEST(WideModel, FWhereTheModelLiesBeyondSixteenBitsNeedsC) {
    Runner run;
    const std::string far = ground("512000.5", "512020.5", "4100000", "4100030");
    run.files.files = {{"far.dxf", far}, {"far.inc", "the old object"}};
    EXPECT_EQ(run({"far.dxf", "far.inc", "-g", "-f1000"}), 1);
    EXPECT_NE(run.console.out.find("\r\nError:Fitted Model Off Centre, Use -c!\r\n"), std::string::npos) << run.console.out;
    EXPECT_EQ(run.console.err, "facetor: -f1000 sizes the model where it lies, which puts 16 coordinates beyond the object "
                               "format's 16 bits (-32768 to 32767); -c centres the model first, or -x, -y and -z move it\n");
    EXPECT_EQ(run.files.files["far.inc"], "the old object");

    // Centred, its largest extent (30 along drawing Y, the model's Z) is
    // 1000, from -500 to 500; the heights about their middle, 102.125.
    ASSERT_EQ(run({"far.dxf", "far.inc", "-g", "-f1000", "-c"}), 0) << run.console.out;
    EXPECT_EQ(run.console.err, "");
    const std::string& centred = run.files.files["far.inc"];
    EXPECT_TRUE(hasPoint(centred, "   -333,    29,  -500")) << centred;
    EXPECT_TRUE(hasPoint(centred, "    333,   -54,   500")) << centred;

    // A move of the user's own keeps the wrap and its warning.
    ASSERT_EQ(run({"far.dxf", "moved.inc", "-g", "-f1000", "-x-512000"}), 0);
    EXPECT_EQ(run.console.err, "Warning: 8 coordinates did not fit in 16 bits and were wrapped.\n");
}

// A number beyond a double's range is refused with its place, in a
// drawing and in a PLG file; the old output stays.
TEST(WideModel, NumbersBeyondWhatIsHeldAreRefusedWithTheirLine) {
    Runner run;
    run.files.files = {
        {"big.dxf", drawing(faceEntity("WALL", {{{"0", "0", "0"}, {"1e999", "0", "0"}, {"1", "1", "0"}, {"1", "1", "0"}}}))},
        {"big.plg", "3 1\n0 0 0\n10 0 0\n0 -1e999 0\n0x11 3 0 1 2\n"},
        {"out.inc", "the old object"}};
    EXPECT_EQ(run({"big.dxf", "out.inc", "-g"}), 1);
    EXPECT_NE(run.console.out.find("\r\nDont Know How To Handle Parts Of This DXF!\r\n"), std::string::npos);
    EXPECT_NE(run.console.err.find("the coordinate '1e999' at line 15 is beyond the numbers facetor holds"), std::string::npos)
        << run.console.err;
    EXPECT_EQ(run({"big.plg", "out.inc", "-g"}), 1);
    EXPECT_NE(run.console.out.find("\r\nError:Bad .PLG File!\r\n"), std::string::npos);
    EXPECT_EQ(run.console.err, "facetor: the coordinate '-1e999' on line 4 is beyond the numbers facetor holds\n");
    EXPECT_EQ(run.files.files["out.inc"], "the old object");
}

TEST(WideModel, PlgFilesWithGSkipSemicolonCommentLines) {
    Runner run;
    const std::string wedge = "3 1\n0 0 0\n10 0 0\n0 10 0\n0x11 3 0 1 2\n";
    run.files.files = {{"plain.plg", wedge},
                       {"noted.plg", "; made by a modeller\n3 1\n  ; points\n0 0 0\n10 0 0\n0 10 0\n\t;polygons\n0x11 3 0 1 2\n"},
                       {"far.plg", "3 1\n40000 0 0\n40010 0 0\n40000 10 0\n0x11 3 0 1 2\n"}};
    ASSERT_EQ(run({"plain.plg", "plain.inc", "-g", "-owedge"}), 0);
    ASSERT_EQ(run({"noted.plg", "noted.inc", "-g", "-owedge"}), 0) << run.console.out;
    EXPECT_EQ(run.files.files["noted.inc"], run.files.files["plain.inc"]);
    EXPECT_EQ(run({"noted.plg", "noted.inc"}), 1);
    EXPECT_EQ(run.console.err, "facetor: 'noted.plg' has comments ('#' or ';'), which only -g reads; convert it with -g\n");
    // With -g a PLG file's numbers are read whole too.
    ASSERT_EQ(run({"far.plg", "far.inc", "-g", "-x-40000", "-owedge"}), 0);
    EXPECT_EQ(run.files.files["far.inc"], run.files.files["plain.inc"]);
}

}  // namespace
}  // namespace facetor
