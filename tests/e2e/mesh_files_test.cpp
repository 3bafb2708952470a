// Mesh files beside drawings: the run must be the same as ever for every
// file that is not a mesh file, a mesh file that cannot be read fails as
// every other input does, and every real mesh file converts the same on
// every platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/dxf_builder.h"
#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

// Runs the built converter in fresh temporary directories and compares its exit status, its two
// output streams and the object file it writes. Inputs are copied in or written on the spot under
// short relative names, since messages quote the name given on the command line. Labels in the
// object file follow the output's base name, so a comparison of whole files must keep that name
// equal or replace the labels. Cases that need the mesh or reduction libraries or the corpus skip
// themselves without them, so a passing run may have covered less.
const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

TEST(MeshFiles, ADrawingUnderAnotherNameConvertsAsEver) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::copy_file(kExamples / "cube.dxf", run / "cube.txt");
    // Both outputs are called cube.inc, in two folders, because labels are taken from the base
    // name: cube.inc gives hcube and ocube, and another name would change the bytes compared
    // below.
    fs::create_directory(run / "one");
    fs::create_directory(run / "two");
    const ProgramResult asDxf = runProgram(FACETOR_BINARY, {"cube.dxf", "one/cube.inc", "-b"}, run.path());
    const ProgramResult asTxt = runProgram(FACETOR_BINARY, {"cube.txt", "two/cube.inc", "-b"}, run.path());
    EXPECT_EQ(asDxf.status, 0);
    EXPECT_EQ(asTxt.status, 0);
    EXPECT_EQ(asTxt.out, asDxf.out);
    EXPECT_EQ(asTxt.err, asDxf.err);
    EXPECT_EQ(readFile(run / "two/cube.inc"), readFile(run / "one/cube.inc"));
}

TEST(MeshFiles, AMeshFileThatCannotBeReadFails) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no mesh reader (assimp was not installed)";
#else
    TemporaryDirectory run;
    // The text starts like an STL solid and breaks off in its first facet, so the extension leads
    // to the mesh reader and the failure comes from parsing.
    writeFile(run / "junk.stl", "solid x\nfacet normal oops\n");
    // An output from an earlier run is put in place first, so that the last check can show that a
    // failed conversion leaves it as it was.
    writeFile(run / "out.inc", "old output");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"junk.stl", "out.inc"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.rfind("\r\nFACETOR Converter V0.4", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\r\nError:Bad Mesh File!\r\n\r\nAutoCAD .DXF to POLYKIT converter"), std::string::npos)
        << result.out;
    // rfind with position 0 matches at the very start or not at all. The reason after the colon is
    // left open.
    EXPECT_EQ(result.err.rfind("facetor: cannot read 'junk.stl' as a mesh: ", 0), 0u) << result.err;
    EXPECT_EQ(readFile(run / "out.inc"), "old output");
#endif
}

// Every mesh file of the corpus, with the files beside it, converts with
// -f1000 -r; a wrapped program (the Windows build under wine) gives the
// bytes of this build's.
TEST(MeshFiles, EveryCorpusModelConvertsTheSameEverywhere) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    const fs::path corpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus" / "mesh";
    if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus.string();
    // Counted so that a corpus folder that is empty or cut down fails at the end instead of
    // passing with no model converted.
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".bin") continue;
        const std::string name = entry.path().filename().string();
        TemporaryDirectory run;
        // A model may refer to files next to it, so its folder goes along, the model itself and
        // .bin files included. Subfolders are left out.
        for (const auto& beside : fs::directory_iterator(entry.path().parent_path())) {
            if (beside.is_regular_file()) fs::copy_file(beside.path(), run / beside.path().filename().string());
        }
        const std::vector<std::string> arguments = {name, "out.inc", "-f1000", "-r"};
        const ProgramResult result = runProgram(FACETOR_BINARY, arguments, run.path());
        EXPECT_EQ(result.status, 0) << name << "\n" << result.out << result.err;
        const std::string object = readFile(run / "out.inc");
        EXPECT_NE(object.find("\r\nhout       dd -1\r\n"), std::string::npos) << name;
        if (toolsAreWrapped()) {
            RunOptions here;
            here.unwrapped = true;
            // -oout sets the object's name to out although the file is native.inc; without it the
            // labels would come from native and the byte comparison with out.inc would fail.
            const ProgramResult native = runProgram(FACETOR_BINARY, {name, "native.inc", "-f1000", "-r", "-oout"}, run.path(), here);
            EXPECT_EQ(result.out, native.out) << name;
            EXPECT_EQ(result.err, native.err) << name;
            EXPECT_EQ(object, readFile(run / "native.inc")) << name;
        }
        ++checked;
    }
    EXPECT_GE(checked, 9);
}

// A name with an extension that no reader takes is read as a drawing, as
// ever; where that finds nothing, standard error names what facetor reads:
// the extensions that docs/mesh-files.md lists.
TEST(MeshFiles, AnExtensionNoReaderTakesIsNamedWithWhatIsRead) {
    TemporaryDirectory run;
    // The length is given because the text holds zero bytes: 4 + 1 + 3 + 6 = 14. Built from the
    // pointer alone, the string would end at the first zero, after 5 bytes.
    writeFile(run / "model.m3d", std::string("3DMO\x10\0\0\0binary", 14));
    const ProgramResult result = runProgram(FACETOR_BINARY, {"model.m3d", "out.inc"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("\r\nError:No 3DFACEs or PFACEs Found in DXF!\r\n"), std::string::npos) << result.out;
    const std::string note = "facetor: 'model.m3d' was read as a DXF drawing, as every name is whose extension no reader "
                             "takes; facetor reads DXF drawings, PLG polygon files";
    ASSERT_EQ(result.err.rfind(note, 0), 0u) << result.err;
    if (!toolsReadMeshFiles()) return;
    const std::string docs = readFile(std::string(FACETOR_SOURCE_DIR) + "/docs/mesh-files.md");
    const std::string marker = "<!-- extensions -->\n```\n";
    const auto list = docs.find(marker);
    ASSERT_NE(list, std::string::npos);
    // The list is the one line after the opening fence, from the end of the marker to the next
    // line break. It must match the program's text to the letter, so the document and the program
    // change together.
    const std::string listed = docs.substr(list + marker.size(), docs.find('\n', list + marker.size()) - list - marker.size());
    EXPECT_EQ(result.err, note + " and the mesh files " + listed + "\n");
}

// A format that does not say which way is up: standard error says which
// axis was taken and how to choose another, and --info shows it.
TEST(MeshFiles, AnUpAxisTakenWithoutTheFileIsSaid) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    // The triangle lies in the plane y = 0 with legs of 10 along x and z, which gives the sizes x
    // 0 to 10, y 0 to 0, z 0 to 10 that --info must print.
    writeFile(run / "tri.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 0 10\n"
                               "endloop\nendfacet\nendsolid t\n");
    const ProgramResult plain = runProgram(FACETOR_BINARY, {"tri.stl", "out.inc"}, run.path());
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(plain.err, "facetor: 'tri.stl' does not say which way is up: its +Z is taken; -ax, -ay, -az or, with a "
                         "sign, -a-z chooses another\n");
    // Once -a names an axis nothing is assumed, so standard error must be empty.
    const ProgramResult named = runProgram(FACETOR_BINARY, {"tri.stl", "out.inc", "-ay"}, run.path());
    EXPECT_EQ(named.err, "");
    const ProgramResult info = runProgram(FACETOR_BINARY, {"tri.stl", "--info"}, run.path());
    EXPECT_NE(info.out.find("\nup axis: +Z: STL does not say; 3D-printing files have +Z up (-a chooses another)\n"
                            "size in the file's units: x 0 to 10, y 0 to 0, z 0 to 10;"),
              std::string::npos)
        << info.out;
    const ProgramResult infoNamed = runProgram(FACETOR_BINARY, {"tri.stl", "--info", "-a-x"}, run.path());
    EXPECT_NE(infoNamed.out.find("\nup axis: -X, as -a names it\n"), std::string::npos) << infoNamed.out;
}

// -a turns every reader's model: a drawing read either way and a PLG file
// give the bytes of the same model written upright.
TEST(UpAxis, EveryReaderTurnsTheAxisThatANames) {
    TemporaryDirectory run;
    // Drawn with +Y up; upright, (x, y, z) is (x, -z, y).
    writeFile(run / "lying.dxf", drawing(faceEntity("0", {{{"0", "0", "0"}, {"10", "0", "0"}, {"10", "20", "5"}, {"0", "20", "5"}}})));
    writeFile(run / "upright.dxf",
              drawing(faceEntity("0", {{{"0", "0", "0"}, {"10", "0", "0"}, {"10", "-5", "20"}, {"0", "-5", "20"}}})));
    // A PLG file's up is its +Y: drawn with +Z up, (x, y, z) is (x, z, -y).
    writeFile(run / "lying.plg", "lying 4 1\n0 0 0\n10 0 0\n10 5 20\n0 5 20\n0x11 4 0 1 2 3\n");
    writeFile(run / "upright.plg", "lying 4 1\n0 0 0\n10 0 0\n10 20 -5\n0 20 -5\n0x11 4 0 1 2 3\n");
    for (const auto& [lying, upright, options] :
         {std::tuple<std::string, std::string, std::vector<std::string>>{"lying.dxf", "upright.dxf", {}},
          {"lying.dxf", "upright.dxf", {"-g"}},
          {"lying.plg", "upright.plg", {}}}) {
        std::vector<std::string> turned = {lying, "one/out.inc", std::string(lying.ends_with(".plg") ? "-az" : "-ay")};
        std::vector<std::string> plain = {upright, "two/out.inc"};
        turned.insert(turned.end(), options.begin(), options.end());
        plain.insert(plain.end(), options.begin(), options.end());
        fs::create_directories(run / "one");
        fs::create_directories(run / "two");
        const ProgramResult a = runProgram(FACETOR_BINARY, turned, run.path());
        const ProgramResult b = runProgram(FACETOR_BINARY, plain, run.path());
        EXPECT_EQ(a.status, 0) << lying << a.out << a.err;
        EXPECT_EQ(a.out, b.out) << lying;
        EXPECT_EQ(a.err, b.err) << lying;
        EXPECT_EQ(readFile(run / "one/out.inc"), readFile(run / "two/out.inc")) << lying;
    }
}

// A material's name may hold any byte: on the console (the layer listing,
// --info, the reasons on standard error) its control bytes are shown as
// \xNN, so that no escape sequence or line end of the file reaches the
// terminal or forges a line of the report.
TEST(MeshFiles, ControlBytesOfANameAreShownEscaped) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    writeFile(run / "forged.gltf",
              R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
              R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],)"
              R"("materials":[{"name":"red\u001b[2J\r\nConversion Complete.\u007f"}],"buffers":[{"byteLength":36,)"
              R"("uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
              R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
              R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})");
    const std::string shown = "red\\x1B[2J\\x0D\\x0AConversion Complete.\\x7F";
    const ProgramResult result = runProgram(FACETOR_BINARY, {"forged.gltf", "out.inc"}, run.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Materials Found (Layers):\r\n" + shown + "\r\n\r\nConversion Complete.")) << result.out;
    const ProgramResult info = runProgram(FACETOR_BINARY, {"forged.gltf", "--info"}, run.path());
    EXPECT_TRUE(contains(info.out, "\nlayers (surfaces): " + shown + " 1\n")) << info.out;
    for (const std::string& text : {result.out, result.err, info.out, info.err}) {
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
        EXPECT_EQ(text.find('\x7F'), std::string::npos) << text;
    }
}

// A box as an ASCII STL file, `w` by `d` by `h` from `x0` along X.
std::string boxStl(double w, double d, double h, double x0 = 0) {
    const auto corner = [&](int k) {
        return std::to_string(x0 + (k & 4 ? w : 0)) + " " + std::to_string(k & 2 ? d : 0) + " " + std::to_string(k & 1 ? h : 0);
    };
    static constexpr int kTriangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    std::string text = "solid box\n";
    for (const auto& triangle : kTriangles) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (const int k : triangle) text += "vertex " + corner(k) + "\n";
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid box\n";
}

// The largest and smallest of each coordinate the object file lists.
std::array<std::pair<int, int>, 3> pointRanges(const std::string& object) {
    std::array<std::pair<int, int>, 3> ranges{};
    for (std::size_t at = object.find("  ; point"); at != std::string::npos; at = object.find("  ; point", at + 1)) {
        const std::size_t start = object.rfind("dw ", at) + 3;
        std::array<int, 3> v{};
        std::sscanf(object.c_str() + start, "%d,%d,%d", &v[0], &v[1], &v[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            ranges[k].first = std::min(ranges[k].first, v[k]);
            ranges[k].second = std::max(ranges[k].second, v[k]);
        }
    }
    return ranges;
}

// A drawing of n x n unit quadrilaterals as 3DFACEs, flat at height 0.
std::string gridDrawing(int n, int x0 = 0) {
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    const auto group = [&text](int code, const std::string& value) {
        text += (code < 10 ? "  " : " ") + std::to_string(code) + "\r\n" + value + "\r\n";
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            group(0, "3DFACE");
            group(8, "FLOOR");
            const int xs[] = {x0 + i, x0 + i + 1, x0 + i + 1, x0 + i}, ys[] = {j, j, j + 1, j + 1};
            for (int k = 0; k < 4; ++k) {
                group(10 + k, std::to_string(xs[k]));
                group(20 + k, std::to_string(ys[k]));
                group(30 + k, "0");
            }
        }
    }
    return text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

TEST(Reducing, ATooLargeDrawingFitsWithR) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no reducer (meshoptimizer was not installed)";
#else
    TemporaryDirectory run;
    writeFile(run / "grid.dxf", gridDrawing(40));  // 1,600 quadrilaterals: 6,400 edges
    // An edge counts once for each face it bounds, 4 x 1,600 = 6,400, which is over the 4,000 that
    // the object format holds, so the run must fail without -r.
    const ProgramResult plain = runProgram(FACETOR_BINARY, {"grid.dxf", "grid.inc", "-s10"}, run.path());
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.out.find("\r\nError:Too Many Surfaces in File!\r\n"), std::string::npos);
    EXPECT_NE(plain.err.find("-r reduces the model until it fits"), std::string::npos) << plain.err;

    const ProgramResult reduced = runProgram(FACETOR_BINARY, {"grid.dxf", "grid.inc", "-s10", "-r"}, run.path());
    EXPECT_EQ(reduced.status, 0) << reduced.out;
    // The counts before the reduction are fixed by the grid; those after "to" depend on the
    // reducer and are left open.
    EXPECT_EQ(reduced.err.rfind("facetor: reduced 6,400 edges, 1,600 surfaces, 1,680 points to ", 0), 0u) << reduced.err;
    EXPECT_NE(reduced.out.find("FLOOR\r\n"), std::string::npos);
    EXPECT_NE(readFile(run / "grid.inc").find("ogrid      dw "), std::string::npos);
#endif
}

// -r changes nothing of a model that fits: a drawing and a mesh file come
// out byte for byte as without it.
TEST(Reducing, AModelThatFitsIsConvertedAsItIs) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no reducer (meshoptimizer was not installed)";
#else
    TemporaryDirectory run;
    writeFile(run / "grid.dxf", gridDrawing(20));
    writeFile(run / "box.stl", boxStl(3, 2, 1));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"grid.dxf", "-s10"}, {"grid.dxf", "-g", "-f1000"}, {"box.stl", "-f1000", "-az"}}) {
        std::vector<std::string> plain = {arguments[0], "plain.inc", "-oout"}, reduced = {arguments[0], "reduced.inc", "-oout", "-r"};
        plain.insert(plain.end(), arguments.begin() + 1, arguments.end());
        reduced.insert(reduced.end(), arguments.begin() + 1, arguments.end());
        const ProgramResult a = runProgram(FACETOR_BINARY, plain, run.path());
        const ProgramResult b = runProgram(FACETOR_BINARY, reduced, run.path());
        ASSERT_EQ(a.status, 0) << arguments[0] << a.out;
        EXPECT_EQ(b.status, 0) << arguments[0];
        EXPECT_EQ(a.out, b.out) << arguments[0];
        EXPECT_EQ(a.err, b.err) << arguments[0];
        EXPECT_EQ(readFile(run / "plain.inc"), readFile(run / "reduced.inc")) << arguments[0];
    }
#endif
}

// Where -r reduces the default reading, the check still compares the whole
// readings: a drawing beyond 16 bits is named for -g.
TEST(Reducing, TheMisreadingCheckComparesWholeReadings) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no reducer (meshoptimizer was not installed)";
#else
    TemporaryDirectory run;
    writeFile(run / "far.dxf", gridDrawing(40, 100000));  // the default reading keeps five digits: 0 to 40
    const ProgramResult reduced = runProgram(FACETOR_BINARY, {"far.dxf", "far.inc", "-r"}, run.path());
    EXPECT_EQ(reduced.status, 0) << reduced.out;
    EXPECT_NE(reduced.err.find("facetor: reduced 6,400 edges, 1,600 surfaces, "), std::string::npos) << reduced.err;
    EXPECT_NE(reduced.err.find("Warning: this drawing has coordinates of 32,768 or more, which the default reading wraps "
                               "and -g reads whole; convert it with -g.\n"),
              std::string::npos)
        << reduced.err;
#endif
}

// The corpus models that pass the object format fit with -f1000 -r.
TEST(Reducing, CorpusModelsThatPassTheFormatFit) {
#ifndef FACETOR_HAVE_MESH
    GTEST_SKIP() << "this build has no reducer (meshoptimizer was not installed)";
#else
    const fs::path corpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus" / "dxf";
    if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus.string();
    for (const char* name : {"libdxf/zcad-teapot_R2000.dxf", "assimp/wuson.dxf", "assimp/issue_2229.dxf"}) {
        TemporaryDirectory run;
        fs::copy_file(corpus / name, run / "in.dxf");
        const ProgramResult plain = runProgram(FACETOR_BINARY, {"in.dxf", "out.inc", "-g", "-f1000"}, run.path());
        // The model must first be refused without -r; if it fitted, the run below would prove
        // nothing about reduction.
        EXPECT_EQ(plain.status, 1) << name << " fits without -r";
        const ProgramResult reduced = runProgram(FACETOR_BINARY, {"in.dxf", "out.inc", "-g", "-f1000", "-r"}, run.path());
        EXPECT_EQ(reduced.status, 0) << name << "\n" << reduced.out << reduced.err;
        EXPECT_EQ(reduced.err.rfind("facetor: reduced ", 0), 0u) << name << ": " << reduced.err;
        // The header's counts are within the format (the edges are checked
        // by the reduction's own tests).
        const std::string file = readFile(run / "out.inc");
        const auto counts = file.find("oout       dw ");
        ASSERT_NE(counts, std::string::npos) << name;
        // The label and dw take 14 characters, so the text starts after them and runs to the
        // carriage return. From a text such as "1200,1500,..." stoi then takes 1200 before the
        // first comma and 1500 after it, stopping at the next character that is no digit.
        const std::string line = file.substr(counts + 14, file.find('\r', counts) - counts - 14);
        EXPECT_LE(std::stoi(line.substr(0, line.find(','))), 2999) << name << ": " << line;
        EXPECT_LE(std::stoi(line.substr(line.find(',') + 1)), 3000) << name << ": " << line;
    }
#endif
}

TEST(Fitting, FSizesTheLargestExtent) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    // The cube is 10 units on a side: -f250 scales it by 25.
    const ProgramResult fitted = runProgram(FACETOR_BINARY, {"cube.dxf", "cube.inc", "-f250", "-b"}, run.path());
    EXPECT_EQ(fitted.status, 0) << fitted.out;
    const ProgramResult scaled = runProgram(FACETOR_BINARY, {"cube.dxf", "scaled.inc", "-s25", "-b"}, run.path());
    // The same cube at scale 25 under another name is the reference; once its labels are renamed
    // from scaled to cube, both files must agree byte by byte.
    std::string expected = readFile(run / "scaled.inc");
    // Old and new text are both 11 characters, so the columns after the label stay put. If a label
    // were absent, find would give npos and replace would throw std::out_of_range, which fails the
    // test.
    expected.replace(expected.find("hscaled    "), 11, "hcube      ");
    expected.replace(expected.find("oscaled - "), 10, "ocube - ");
    expected.replace(expected.find("oscaled    "), 11, "ocube      ");
    EXPECT_EQ(readFile(run / "cube.inc"), expected);

    const ProgramResult both = runProgram(FACETOR_BINARY, {"cube.dxf", "both.inc", "-f250", "-s2"}, run.path());
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.out.find("\r\nError:Use -f Or -s, Not Both!\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(run / "both.inc"));
}

// A mesh less than a unit across, which the grid joins whole at scale 1:
// -f sizes it from its one reading, with -r too, and --info describes it.
TEST(Fitting, AMeshSmallerThanAUnitConvertsWithF) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    // The extents are 0.4, 0.3 and 0.2. At scale 1 each coordinate rounds to 0 and the corners
    // fall together; with -f1000 the scale is 1000 / 0.4 = 2500, which makes 0.4 into 1000 and 0.3
    // into 750.
    writeFile(run / "tiny.obj", "v 0 0 0\nv 0.4 0 0\nv 0 0.3 0\nv 0 0 0.2\nf 1 2 3\nf 1 4 2\n");
    const std::string upNote = "facetor: 'tiny.obj' does not say which way is up: its +Y is taken; -ax, -ay, -az or, "
                               "with a sign, -a-z chooses another\n";
    // The first element spells out its type so that the list's type can be deduced; the bare
    // braces after it then convert to that type.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"-f1000"}, {"-f1000", "-r"}}) {
        std::vector<std::string> arguments = {"tiny.obj", "tiny.inc"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramResult fitted = runProgram(FACETOR_BINARY, arguments, run.path());
        EXPECT_EQ(fitted.status, 0) << fitted.out << fitted.err;
        EXPECT_EQ(fitted.err, upNote);
        EXPECT_NE(readFile(run / "tiny.inc").find("   1000,     0,     0  ; point"), std::string::npos);
    }
    const ProgramResult plain = runProgram(FACETOR_BINARY, {"tiny.obj", "plain.inc"}, run.path());
    EXPECT_EQ(plain.status, 1);
    // The whole text is compared, so the order counts too: the axis note, the joined corners, then
    // the error that no surface is left.
    EXPECT_EQ(plain.err, upNote + "facetor: at this scale the whole-number grid joins corners of 2 of 2 faces; -f (say -f1000) "
                         "sizes the model so that they stay apart\nfacetor: no surface is left of 'tiny.obj'\n");
    // 0.02 units across: a scale of 50,000, beyond what -s can give.
    writeFile(run / "speck.obj", "v 0 0 0\nv 0.02 0 0\nv 0 0.015 0\nv 0 0 0.01\nf 1 2 3\nf 1 4 2\n");
    const ProgramResult speck = runProgram(FACETOR_BINARY, {"speck.obj", "speck.inc", "-f1000"}, run.path());
    EXPECT_EQ(speck.status, 0) << speck.out << speck.err;
    EXPECT_NE(readFile(run / "speck.inc").find("   1000,     0,     0  ; point"), std::string::npos)
        << readFile(run / "speck.inc");
    const ProgramResult info = runProgram(FACETOR_BINARY, {"tiny.obj", "--info"}, run.path());
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("largest extent 0.4\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("-f1000 makes the largest extent 1000 output units: -s2500\n"), std::string::npos) << info.out;
}

// Millimetres, metres far from the origin, a part 0.01 across: -f sizes
// each from the numbers the file holds, and --info gives their true size.
TEST(Fitting, FSizesMeshesOfAnySize) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    // Z up (-az): the output's X, Y (negated Z) and Z (the file's Y).
    const struct {
        std::string name, file;
        std::array<std::pair<int, int>, 3> ranges;
    } cases[] = {
        {"hall.stl", boxStl(50000, 20000, 8000), {{{0, 1000}, {-160, 0}, {0, 400}}}},
        {"part.stl", boxStl(0.01, 0.005, 0.002), {{{0, 1000}, {-200, 0}, {0, 500}}}},
        {"dam.stl", boxStl(1e9, 5e8, 2e8), {{{0, 1000}, {-200, 0}, {0, 500}}}},
    };
    for (const auto& row : cases) {
        writeFile(run / row.name, row.file);
        const ProgramResult fitted = runProgram(FACETOR_BINARY, {row.name, "out.inc", "-f1000", "-az"}, run.path());
        ASSERT_EQ(fitted.status, 0) << row.name << fitted.out << fitted.err;
        EXPECT_EQ(pointRanges(readFile(run / "out.inc")), row.ranges) << row.name;
    }
    const ProgramResult info = runProgram(FACETOR_BINARY, {"--info", "hall.stl", "-az"}, run.path());
    EXPECT_NE(info.out.find("size in the file's units: x 0 to 50000, y 0 to 20000, z 0 to 8000; largest extent 50000\n"),
              std::string::npos)
        << info.out;

    // 0.008 across at 0.96 from the origin: -f1000 alone would wrap it.
    writeFile(run / "off.stl", boxStl(0.008, 0.004, 0.002, 0.96));
    writeFile(run / "out.inc", "the old object");
    const ProgramResult off = runProgram(FACETOR_BINARY, {"off.stl", "out.inc", "-f1000", "-az"}, run.path());
    EXPECT_EQ(off.status, 1);
    EXPECT_NE(off.out.find("\r\nError:Fitted Model Off Centre, Use -c!\r\n"), std::string::npos) << off.out;
    EXPECT_EQ(readFile(run / "out.inc"), "the old object");
    const ProgramResult centred = runProgram(FACETOR_BINARY, {"off.stl", "out.inc", "-f1000", "-az", "-c"}, run.path());
    ASSERT_EQ(centred.status, 0) << centred.err;
    EXPECT_EQ(pointRanges(readFile(run / "out.inc")), (std::array<std::pair<int, int>, 3>{{{-500, 500}, {-125, 125}, {-250, 250}}}));
}

}  // namespace
}  // namespace facetor::testing
