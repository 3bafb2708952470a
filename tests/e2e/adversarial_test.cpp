// Inputs made to cost as much as they can: block placements that multiply,
// values that are read again and again, models that reduce to nothing,
// options out of range. Each run must end by exit, quickly, with its
// message, and a failed run keeps the old output. A run that hangs is
// killed by the test driver and fails its case.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/sanitizer.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

// Seconds after which a run counts as hung: far above what the slowest
// refusal takes (about a second), under the sanitizers too.
constexpr unsigned kHung = 120;

struct Pair {
    int code;
    std::string value;
};

std::string drawing(const std::vector<Pair>& pairs) {
    std::string text;
    for (const Pair& pair : pairs) text += std::to_string(pair.code) + "\n" + pair.value + "\n";
    return text;
}

std::vector<Pair> operator+(std::vector<Pair> a, const std::vector<Pair>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Pair> kFace = {{0, "3DFACE"}, {8, "A"},  {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
                                 {31, "0"},     {12, "1"}, {22, "1"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"}};

std::vector<Pair> arrayInsert(const std::string& block, int columns, int rows, const std::string& spacing) {
    return {{0, "INSERT"},
            {2, block},
            {70, std::to_string(columns)},
            {71, std::to_string(rows)},
            {44, spacing},
            {45, spacing}};
}

const std::vector<Pair> kEntities = {{0, "SECTION"}, {2, "ENTITIES"}};
const std::vector<Pair> kBlocks = {{0, "SECTION"}, {2, "BLOCKS"}};
const std::vector<Pair> kEnd = {{0, "ENDSEC"}};

std::vector<Pair> blockStart(const std::string& name) {
    return {{0, "BLOCK"}, {2, name}, {10, "0"}, {20, "0"}, {30, "0"}};
}

ProgramResult convert(const TemporaryDirectory& run, const std::vector<std::string>& arguments) {
    RunOptions options;
    options.timeoutSeconds = kHung;
    return runProgram(FACETOR_BINARY, arguments, run.path(), options);
}

// Placements that multiply are refused within the budget of about a
// second's reading, whatever else the placed block holds; without -g the
// check that reads the drawing pair by pair stops at the same budget, so
// the run ends with its result.
TEST(Placements, EveryCopyAndEveryByteCountsAgainstTheBudget) {
    const std::vector<Pair> faceBlock = blockStart("B") + kFace;
    const struct {
        const char* what;
        std::string drawing;
    } cases[] = {
        {"a block of one face and one 3 MB value, 1000 x 1000 times",
         drawing(kBlocks + faceBlock + std::vector<Pair>{{0, "LINE"}, {1, std::string(3'000'000, 'x')}, {0, "ENDBLK"}} +
                 kEnd + kEntities + kFace + arrayInsert("B", 1000, 1000, "1") + kEnd + std::vector<Pair>{{0, "EOF"}})},
    };
    for (const auto& row : cases) {
        TemporaryDirectory run;
        writeFile(run / "in.dxf", row.drawing);
        writeFile(run / "out.inc", "old output");
        const ProgramResult pairs = convert(run, {"in.dxf", "out.inc", "-g"});
        EXPECT_FALSE(pairs.timedOut) << row.what;
        EXPECT_EQ(pairs.status, 1) << row.what;
        EXPECT_TRUE(contains(pairs.out, "\r\nDont Know How To Handle Parts Of This DXF!\r\n")) << row.what;
        EXPECT_TRUE(contains(pairs.err, "the blocks placed come to more than 33,554,432 group pairs' reading")) << pairs.err;
        EXPECT_EQ(readFile(run / "out.inc"), "old output") << row.what;

        const ProgramResult plain = convert(run, {"in.dxf", "out.inc"});
        EXPECT_FALSE(plain.timedOut) << row.what;
        EXPECT_EQ(plain.status, 0) << row.what << "\n" << plain.out;
    }
}

// A block whose copies give no surface (nothing, lines, circles, long
// values) is not placed at all, however often its INSERTs place it: the
// drawing converts as it does without them. A site plan places its symbols
// so, a hundred thousand times and more, beside the faces of its model.
TEST(Placements, BlocksThatGiveNoSurfaceCostNothing) {
    const std::vector<Pair> line = {{0, "LINE"}, {8, "PLAN"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}};
    const std::vector<Pair> circle = {{0, "CIRCLE"}, {8, "PLAN"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}};
    std::vector<Pair> symbol = blockStart("S");
    for (int k = 0; k < 12; ++k) symbol = symbol + line;
    symbol = symbol + circle + std::vector<Pair>{{0, "ENDBLK"}};
    std::vector<Pair> symbols;
    for (int k = 0; k < 20000; ++k) symbols.insert(symbols.end(), {{0, "INSERT"}, {2, "S"}, {10, std::to_string(k)}});
    const struct {
        const char* what;
        std::string drawing;
    } cases[] = {
        {"an empty block at the end of the file, 46,340 x 46,340 times",
         drawing(kEntities + kFace + arrayInsert("B", 46340, 46340, "1") + kEnd + kBlocks + blockStart("B"))},
        {"a block of ENDBLK alone, 32,767 x 32,767 times",
         drawing(kBlocks + blockStart("B") + std::vector<Pair>{{0, "ENDBLK"}} + kEnd + kEntities + kFace +
                 arrayInsert("B", 32767, 32767, "1") + kEnd + std::vector<Pair>{{0, "EOF"}})},
        {"a block holding one 3 MB value, 1000 x 1000 times",
         drawing(kBlocks + blockStart("B") + std::vector<Pair>{{0, "LINE"}, {1, std::string(3'000'000, 'x')}, {0, "ENDBLK"}} +
                 kEnd + kEntities + kFace + arrayInsert("B", 1000, 1000, "1") + kEnd + std::vector<Pair>{{0, "EOF"}})},
        {"a symbol of lines and a circle, in a block placed by one that gives no surface either, 20,000 times",
         drawing(kBlocks + symbol + blockStart("T") + std::vector<Pair>{{0, "INSERT"}, {2, "S"}, {0, "ENDBLK"}} + kEnd +
                 kEntities + kFace + symbols + arrayInsert("T", 1000, 1000, "2") + kEnd + std::vector<Pair>{{0, "EOF"}})},
    };
    TemporaryDirectory run;
    writeFile(run / "face.dxf", drawing(kEntities + kFace + kEnd + std::vector<Pair>{{0, "EOF"}}));
    const ProgramResult alone = convert(run, {"face.dxf", "face.inc", "-g", "-oobject"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    for (const auto& row : cases) {
        writeFile(run / "in.dxf", row.drawing);
        const ProgramResult placed = convert(run, {"in.dxf", "out.inc", "-g", "-oobject"});
        EXPECT_FALSE(placed.timedOut) << row.what;
        EXPECT_EQ(placed.status, 0) << row.what << "\n" << placed.err;
        EXPECT_EQ(placed.out, alone.out) << row.what;
        EXPECT_EQ(readFile(run / "out.inc"), readFile(run / "face.inc")) << row.what;
    }
}

// An INSERT inside a block places a block defined after the INSERT of the
// model space that reaches it: drawn as where the blocks come first.
TEST(Placements, ABlockDefinedAfterItsInsertIsDrawn) {
    const std::vector<Pair> outer = blockStart("O") + std::vector<Pair>{{0, "INSERT"}, {2, "I"}, {10, "5"}, {20, "0"}, {30, "0"}, {0, "ENDBLK"}};
    const std::vector<Pair> inner = blockStart("I") + kFace + std::vector<Pair>{{0, "ENDBLK"}};
    const std::vector<Pair> place = {{0, "INSERT"}, {2, "O"}};
    const std::vector<Pair> eof = {{0, "EOF"}};
    TemporaryDirectory run;
    writeFile(run / "late.dxf", drawing(outer + place + inner + eof));
    writeFile(run / "first.dxf", drawing(inner + outer + place + eof));
    const ProgramResult late = convert(run, {"late.dxf", "late.inc", "-g", "-oobject"});
    const ProgramResult first = convert(run, {"first.dxf", "first.inc", "-g", "-oobject"});
    ASSERT_EQ(late.status, 0) << late.err;
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(late.out, first.out);
    const std::string object = readFile(run / "late.inc");
    EXPECT_TRUE(contains(object, "dw      5,     0,     0  ; point ")) << object;  // placed by the inner INSERT
    const auto withoutRandomDigits = [](std::string text) { return text.substr(0, text.find("; point 1")); };
    EXPECT_EQ(withoutRandomDigits(object), withoutRandomDigits(readFile(run / "first.inc")));
}

// With -r or --info a model is kept whole; one placed copy by copy past
// the budget (2,250,000 faces) ends within seconds and bounded memory.
TEST(Placements, AModelPlacedPastTheBudgetIsRefusedWithRAndInfo) {
    TemporaryDirectory run;
    writeFile(run / "in.dxf", drawing(kBlocks + blockStart("B") + kFace + std::vector<Pair>{{0, "ENDBLK"}} + kEnd +
                                      kEntities + arrayInsert("B", 1500, 1500, "2") + kEnd + std::vector<Pair>{{0, "EOF"}}));
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"in.dxf", "out.inc", "-g", "-r"},
                                                      std::vector<std::string>{"in.dxf", "--info", "-g"},
                                                      std::vector<std::string>{"in.dxf", "out.inc", "-g"}}) {
        const ProgramResult result = convert(run, arguments);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(contains(result.out, "\r\nDont Know How To Handle Parts Of This DXF!\r\n") ||
                    contains(result.out, "\r\nError:Too Many Points in File!\r\n"))
            << result.out;
        EXPECT_TRUE(contains(result.err, "group pairs' reading") || contains(result.err, "the object format holds"))
            << result.err;
    }
}

TEST(Options, FitSizesOutOfRangeAreRefused) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    for (const std::string size : {"0", "32768", "40000", "4294968296"}) {
        writeFile(run / "out.inc", "old output");
        const ProgramResult result = convert(run, {"cube.dxf", "out.inc", "-f" + size, "-s2"});
        EXPECT_EQ(result.status, 1) << size;
        EXPECT_TRUE(contains(result.out, "\r\nError:Use -f1 To -f32767!\r\n")) << size << result.out;
        EXPECT_EQ(result.err, "facetor: -f" + size +
                                  " is out of range: -f sizes the model's largest extent from 1 to 32767 output units\n");
        EXPECT_EQ(readFile(run / "out.inc"), "old output");
    }
    const ProgramResult largest = convert(run, {"cube.dxf", "out.inc", "-f32767"});
    EXPECT_EQ(largest.status, 0) << largest.err;
    EXPECT_TRUE(contains(readFile(run / "out.inc"), "  32767,")) << readFile(run / "out.inc");
}

// A reduction that would leave a layer without surfaces is no reduction,
// and a model that the grid leaves nothing of is none to reduce: the run
// fails and the old output stays. A strip 10,000 units long and one wide
// is reduced from the numbers as read (on the grid, its triangles would
// all be as thin as the grid allows).
TEST(Reduction, NothingLeftIsAFailureNotAnEmptyObject) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build has no -r";
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    const auto strip = [](const char* width) {
        std::string text;
        for (int k = 0; k <= 10000; ++k) text += "v " + std::to_string(k) + " 0 0\nv " + std::to_string(k) + " " + width + " 0\n";
        for (int k = 0; k < 10000; ++k) {
            const int a = 2 * k + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(a + 2) + " " + std::to_string(a + 3) + " " +
                    std::to_string(a + 1) + "\n";
        }
        return text;
    };
    writeFile(run / "strip.obj", strip("1"));
    writeFile(run / "thin.obj", strip("0.4"));
    const struct {
        std::vector<std::string> arguments;
        const char* why;
    } failures[] = {{{"cube.dxf", "out.inc", "-r1"}, "cannot be reduced to fit"},
                    {{"thin.obj", "out.inc", "-r"}, "no surface is left of 'thin.obj'"}};
    for (const auto& row : failures) {
        writeFile(run / "out.inc", "old output");
        const ProgramResult result = convert(run, row.arguments);
        EXPECT_EQ(result.status, 1) << row.arguments[0];
        EXPECT_FALSE(contains(result.out, "Done.")) << row.arguments[0];
        EXPECT_TRUE(contains(result.err, row.why)) << result.err;
        EXPECT_EQ(readFile(run / "out.inc"), "old output");
    }
    const ProgramResult reduced = convert(run, {"strip.obj", "out.inc", "-r"});
    EXPECT_EQ(reduced.status, 0) << reduced.err;
    EXPECT_TRUE(contains(reduced.err, "facetor: reduced 40,000 edges, 10,000 surfaces, 20,001 points to ")) << reduced.err;
}

// Faces of many corners that do not fit: the split into triangles stops at
// the first surface beyond the object format's capacity, so that the run
// ends at once with the capacity's message (ten faces of 16,000 corners
// took a minute before).
TEST(MeshFiles, FacesOfManyCornersEndAtTheCapacity) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    constexpr int kCorners = 16000;
    std::string obj;
    for (int f = 0; f < 10; ++f) {
        for (int k = 0; k < kCorners; ++k) {
            const double angle = 6.283185307179586 * k / kCorners, radius = k % 2 == 0 ? 100 : 60;
            obj.append("v ").append(std::to_string(radius * std::cos(angle))).append(" ");
            obj.append(std::to_string(radius * std::sin(angle))).append(" ").append(std::to_string(f)).append("\n");
        }
    }
    for (int f = 0; f < 10; ++f) {
        obj += "f";
        for (int k = 0; k < kCorners; ++k) obj.append(" ").append(std::to_string(f * kCorners + k + 1));
        obj += "\n";
    }
    TemporaryDirectory run;
    writeFile(run / "stars.obj", obj);
    writeFile(run / "out.inc", "old output");
    const ProgramResult result = convert(run, {"stars.obj", "out.inc", "-s100"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.out, "\r\nError:Too Many Surfaces in File!\r\n")) << result.out;
    EXPECT_TRUE(contains(result.err, "facetor: the model needs at least 4002 edges; the object format holds 4000\n"))
        << result.err;
    EXPECT_EQ(readFile(run / "out.inc"), "old output");
}

// A PLY header without its end: the library would look for it for ever.
TEST(MeshFiles, APlyHeaderWithoutItsEndIsABadFile) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    writeFile(run / "open.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n");
    writeFile(run / "out.inc", "old output");
    const ProgramResult result = convert(run, {"open.ply", "out.inc"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.out, "\r\nError:Bad Mesh File!\r\n")) << result.out;
    EXPECT_EQ(result.err, "facetor: cannot read 'open.ply' as a mesh: the PLY header has no end_header line\n");
    EXPECT_EQ(readFile(run / "out.inc"), "old output");
    // --info gives the same reason.
    const ProgramResult info = convert(run, {"open.ply", "--info"});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, result.err);
    // The library takes a file for PLY by its first line, whatever its name,
    // and finds the header's end only at a line's start (a fuzzer's find).
    const std::string header = "format ascii 1.0\nelement vertex 3\nproperty float x\n";
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"late.ply", "ply\n" + header + "0end_header\n0 0 0\n"},
                                     {"named.gltf", "PLY\n" + header + "  end_header\n"},
                                     {"comment.obj", "ply\n" + header + "comment end_header\n"}}) {
        writeFile(run / name, text);
        const ProgramResult late = convert(run, {name, "out.inc"});
        EXPECT_FALSE(late.timedOut) << name;
        EXPECT_EQ(late.status, 1) << name;
        EXPECT_EQ(late.err, "facetor: cannot read '" + name + "' as a mesh: the PLY header has no end_header line\n")
            << late.err;
    }
}

// Files that a mesh file names are read only from its folder or below,
// and only where they are regular files: never a device, never a file
// elsewhere, whose lines could otherwise reach standard error.
TEST(MeshFiles, NamedFilesOutsideTheFolderOrNotRegularAreNotRead) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    fs::create_directories(run / "model");
    writeFile(run / "secret.mtl", "newmtl SECRET_LINE\n");
    fs::create_symlink("/dev/zero", run / "model/zero.bin");
    const std::string triangle = "v 0 0 0\nv 100 0 0\nv 0 100 0\nusemtl M\nf 1 2 3\n";
    writeFile(run / "model/up.obj", "mtllib ../secret.mtl\n" + triangle);
    writeFile(run / "model/device.obj", "mtllib /dev/zero\n" + triangle);
    writeFile(run / "model/plain.obj", triangle);
    const ProgramResult plain = convert(run, {"model/plain.obj", "plain.inc", "-oobject"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const char* name : {"up", "device"}) {
        const ProgramResult result = convert(run, {"model/" + std::string(name) + ".obj", "out.inc", "-oobject"});
        EXPECT_FALSE(result.timedOut) << name;
        EXPECT_EQ(result.status, 0) << name << result.err;
        EXPECT_FALSE(contains(result.out + result.err, "SECRET")) << name << result.err;
        if (std::string(name) == "up") {
            EXPECT_TRUE(contains(result.err, "facetor: 'model/up.obj' names 'model/../secret.mtl' is not read: it is not in "
                                             "the mesh file's folder or below\n"))
                << result.err;
        }
        EXPECT_EQ(result.out, plain.out) << name;
    }
    // Links inside the folder are followed only where they lead: a file
    // or a folder that lies outside it is not read, one inside it is.
    fs::create_symlink("../secret.mtl", run / "model/link.mtl");
    fs::create_symlink("..", run / "model/parent");
    fs::create_directories(run / "model/colours");
    writeFile(run / "model/colours/inner.mtl", "newmtl INNER\n");
    fs::create_symlink("colours/inner.mtl", run / "model/inner.mtl");
    writeFile(run / "model/inner.obj", "mtllib inner.mtl\n" + triangle);
    const ProgramResult inner = convert(run, {"model/inner.obj", "out.inc", "-oobject"});
    EXPECT_EQ(inner.status, 0) << inner.err;
    EXPECT_FALSE(contains(inner.err, "is not read")) << inner.err;
    for (const char* named : {"link.mtl", "parent/secret.mtl"}) {
        writeFile(run / "model/out.obj", "mtllib " + std::string(named) + "\n" + triangle);
        const ProgramResult result = convert(run, {"model/out.obj", "out.inc", "-oobject"});
        EXPECT_EQ(result.status, 0) << named << result.err;
        EXPECT_FALSE(contains(result.out + result.err, "SECRET")) << named << result.err;
        // The Windows programs under wine see no file at all behind such a link.
        if (!toolsAreWrapped()) {
            EXPECT_TRUE(contains(result.err, "facetor: 'model/out.obj' names 'model/" + std::string(named) +
                                                 "' is not read: it leads out of the mesh file's folder (through a link)\n"))
                << result.err;
        }
        EXPECT_EQ(result.out, plain.out) << named;
    }
    // A glTF buffer that is a device: the model cannot be read without it.
    const std::string gltf = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
                             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                             R"("buffers":[{"uri":"zero.bin","byteLength":36}],)"
                             R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
                             R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
                             R"("min":[0,0,0],"max":[1,1,0]}]})";
    writeFile(run / "model/zero.gltf", gltf);
    const ProgramResult device = convert(run, {"model/zero.gltf", "out.inc"});
    EXPECT_FALSE(device.timedOut);
    EXPECT_EQ(device.status, 1);
    EXPECT_TRUE(contains(device.out, "\r\nError:Bad Mesh File!\r\n")) << device.out;
    // The Windows programs under wine see no file at all behind the link.
    if (!toolsAreWrapped()) {
        EXPECT_TRUE(contains(device.err, "facetor: 'model/zero.gltf' names 'model/zero.bin' is not read: it is not a regular file\n"))
            << device.err;
    }
}

// Memory that runs out inside the mesh library is no fault of the file.
TEST(Reduction, MemoryRunningOutInTheMeshLibraryIsNotEnoughMemory) {
#ifdef FACETOR_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#else
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    // A grid of 120 x 120 points in quads: half a megabyte of OBJ.
    std::string grid;
    constexpr int kSide = 120;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) grid += "v " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(i * j % 7) + "\n";
    }
    for (int i = 0; i + 1 < kSide; ++i) {
        for (int j = 0; j + 1 < kSide; ++j) {
            const int a = i * kSide + j + 1;
            grid += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + kSide + 1) + " " +
                    std::to_string(a + kSide) + "\n";
        }
    }
    writeFile(run / "grid.obj", grid);
    int outOfMemory = 0, finished = 0;
    // Below about 12 MiB the program cannot even be mapped (the system ends
    // the start before the program runs).
    for (rlim_t limit = 12 << 20; limit <= 30 << 20; limit += 2 << 20) {
        RunOptions options;
        options.limits = {{RLIMIT_AS, limit}};
        const ProgramResult result = runProgram(FACETOR_BINARY, {"grid.obj", "out.inc", "-r"}, run.path(), options);
        ASSERT_EQ(result.signal, 0) << (limit >> 20) << " MiB";
        EXPECT_FALSE(contains(result.out, "Bad Mesh File")) << (limit >> 20) << " MiB\n" << result.err;
        if (result.status == 1) {
            EXPECT_TRUE(contains(result.out, "\r\nNot Enough Memory!\r\n")) << (limit >> 20) << " MiB\n" << result.out;
            ++outOfMemory;
        } else {
            ++finished;
        }
    }
    EXPECT_GT(outOfMemory, 0);
    EXPECT_GT(finished, 0);
#endif
}

}  // namespace
}  // namespace facetor::testing
