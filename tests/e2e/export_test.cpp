// Objects back out: faceview writes an object file as a drawing with its
// materials list, and facetor converts that drawing back into the same
// object, byte for byte, for the gallery's examples and every corpus
// drawing that converts; and as an OBJ file of the same points and faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/dxf_builder.h"
#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";
const fs::path kCorpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus";

struct RoundTrip {
    bool converted = false;  // the input converts at all
    std::string first, back;  // A.inc and C.inc
};

// facetor INPUT A.inc -b [-mLIST] (with -g where the default reading
// fails); faceview A.inc B.dxf; facetor B.dxf C.inc -b -mB.mat. The labels
// are named alike so that the files compare.
RoundTrip roundTrip(const fs::path& input, const fs::path& materials = {}) {
    TemporaryDirectory run;
    const std::string name = "in" + input.extension().string();
    fs::copy_file(input, run / name);
    if (input.extension() == ".obj") {
        for (const auto& entry : fs::directory_iterator(input.parent_path())) {
            if (entry.path().extension() == ".mtl") fs::copy_file(entry.path(), run / entry.path().filename().string());
        }
    }
    std::vector<std::string> first = {name, "A.inc", "-b", "-oobject"};
    if (!materials.empty()) {
        fs::copy_file(materials, run / "in.mat");
        first.emplace_back("-min.mat");
    }
    RoundTrip result;
    if (runProgram(FACETOR_BINARY, first, run.path()).status != 0) {
        // A drawing of today's CAD programs, read pair by pair: its object
        // comes back through the default reading all the same.
        first.emplace_back("-g");
        if (input.extension() != ".dxf" || runProgram(FACETOR_BINARY, first, run.path()).status != 0) return result;
    }
    result.converted = true;
    result.first = readFile(run / "A.inc");
    const ProgramResult exported = runProgram(FACEVIEW_BINARY, {"A.inc", "B.dxf"}, run.path());
    EXPECT_EQ(exported.status, 0) << input << exported.err;
    const ProgramResult back = runProgram(FACETOR_BINARY, {"B.dxf", "C.inc", "-b", "-mB.mat", "-oobject"}, run.path());
    EXPECT_EQ(back.status, 0) << input << back.out << back.err;
    result.back = readFile(run / "C.inc");
    return result;
}

TEST(ExportDrawing, TheGalleryComesBackTheSame) {
    const struct {
        const char* input;
        const char* materials;
    } cases[] = {{"cube.dxf", "cube.mat"}, {"house.dxf", nullptr}, {"wedge.plg", nullptr}, {"obelisk.obj", "obelisk.mat"}};
    for (const auto& row : cases) {
        if (fs::path(row.input).extension() == ".obj" && !toolsReadMeshFiles()) continue;
        const RoundTrip trip = roundTrip(kExamples / row.input, row.materials ? kExamples / row.materials : fs::path());
        ASSERT_TRUE(trip.converted) << row.input;
        EXPECT_EQ(trip.back, trip.first) << row.input;
    }
}

// Twelve materials: the drawing's layers are named so that the default
// reading keeps each name whole, and every face comes back on its own.
TEST(ExportDrawing, TwelveMaterialsComeBackTheSame) {
    TemporaryDirectory fixture;
    std::string entities, materials;
    for (int k = 0; k < 12; ++k) {
        const std::string layer = "PART" + std::string(1, static_cast<char>('A' + k));
        const std::string x = std::to_string(k * 10), x2 = std::to_string(k * 10 + 5);
        entities += faceEntity(layer, {{{x, "0", "0"}, {x2, "0", "0"}, {x2, "5", "0"}, {x, "5", std::to_string(k)}}});
        materials += layer + " 0,shade," + std::to_string(k + 1) + ",colour," + std::to_string(100 + k) + "\r\n";
    }
    writeFile(fixture / "twelve.dxf", drawing(entities));
    writeFile(fixture / "twelve.mat", materials);
    const RoundTrip trip = roundTrip(fixture / "twelve.dxf", fixture / "twelve.mat");
    ASSERT_TRUE(trip.converted);
    EXPECT_EQ(trip.back, trip.first);
    EXPECT_NE(trip.first.find("0,shade,12,colour,111"), std::string::npos) << trip.first;
}

// A mapped surface's record holds its first point only: a point that only
// the rest of its ring used does not come back, the rest does.
TEST(ExportDrawing, AMappedSurfaceKeepsItsFirstPoint) {
    const RoundTrip trip = roundTrip(kExamples / "house.dxf", kExamples / "house.mat");
    ASSERT_TRUE(trip.converted);
    EXPECT_NE(trip.back, trip.first);
    EXPECT_NE(trip.back.find("           dw 2,map,5,0,1\r\n"), std::string::npos) << trip.back;
    EXPECT_NE(trip.back.find("oobject    dw 8,4\r\n"), std::string::npos) << trip.back;  // 10 points less the two
}

TEST(ExportDrawing, EveryCorpusDrawingThatConvertsComesBackTheSame) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string();
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "dxf")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dxf") continue;
        const RoundTrip trip = roundTrip(entry.path());
        if (!trip.converted) continue;
        ++compared;
        EXPECT_EQ(trip.back, trip.first) << entry.path();
    }
    EXPECT_GT(compared, 10);
    std::cout << compared << " corpus drawings came back the same\n";
}

TEST(ExportObj, ThePointsAndFacesOfTheObject) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "expected" / "cube.inc", run / "cube.inc");
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.obj"}, run.path()).status, 0);
    const std::string obj = readFile(run / "cube.obj");
    std::size_t vertices = 0, faces = 0, materials = 0;
    for (std::size_t at = 0; at < obj.size(); at = obj.find('\n', at) + 1) {
        vertices += obj.compare(at, 2, "v ") == 0;
        faces += obj.compare(at, 2, "f ") == 0;
        materials += obj.compare(at, 7, "usemtl ") == 0;
        if (obj.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(vertices, 8u);  // 7 points and the origin, a corner of one face
    EXPECT_EQ(faces, 6u);
    EXPECT_GE(materials, 3u);
    // The drawing's axes: object (0, -10, 10) is drawing (0, 10, 10).
    EXPECT_NE(obj.find("\nv 0 10 10\n"), std::string::npos) << obj;
}

// The glTF file read back by the mesh library (facetor's mesh reader):
// its material names are the object's material texts, and converted it
// gives the object's points again, in the object's axes.
TEST(ExportGltf, ReadBackItHoldsTheObjectsPointsAndMaterials) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    fs::copy_file(kExamples / "expected" / "cube.inc", run / "cube.inc");
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.gltf"}, run.path()).status, 0);
    const ProgramResult info = runProgram(FACETOR_BINARY, {"cube.gltf", "--info"}, run.path());
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* material : {"1,glow,15,colour,2 ", "0,shade,7,colour,1:,label "}) {
        EXPECT_NE(info.out.find(material), std::string::npos) << material << "\n" << info.out;
    }
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"cube.gltf", "back.inc", "-b"}, run.path()).status, 0);
    const auto points = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = text.find("  ; point "); at != std::string::npos; at = text.find("  ; point ", at + 1)) {
            lines.push_back(text.substr(text.rfind("dw ", at) + 3, at - text.rfind("dw ", at) - 3));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(points(readFile(run / "back.inc")), points(readFile(run / "cube.inc")));
    // The surfaces behind the triangles: the corner counts of each
    // material's surfaces, in turn (the cube's six quadrilaterals).
    const std::string gltf = readFile(run / "cube.gltf");
    const std::regex faces(R"re("extras":\{"faces":\[([0-9,]*)\]\})re");
    std::string counts;
    for (auto m = std::sregex_iterator(gltf.begin(), gltf.end(), faces); m != std::sregex_iterator(); ++m) {
        if (!counts.empty()) counts += "|";
        counts += (*m)[1].str();
    }
    EXPECT_EQ(counts, "4,4,4,4|4|4");
    // The same as GLB: the library reads the same scene from it.
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.glb"}, run.path()).status, 0);
    EXPECT_EQ(readFile(run / "cube.glb").substr(0, 4), "glTF");
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"cube.glb", "glb.inc", "-b", "-oback"}, run.path()).status, 0);
    EXPECT_EQ(readFile(run / "glb.inc"), readFile(run / "back.inc"));
}

// Material texts of unknown encoding: JSON must be UTF-8, so a text that is
// not (Latin-1 "T\xFCr") is read as Latin-1, and one that is stays as it is.
TEST(ExportGltf, MaterialTextsBecomeUtf8) {
    TemporaryDirectory run;
    std::string object = readFile(kExamples / "expected" / "cube.inc");
    for (const char* tail : {",T\xFCr\r\n", ",T\xC3\xBCr\r\n"}) {
        const std::size_t at = object.find(",label\r\n");
        ASSERT_NE(at, std::string::npos);
        object.replace(at, 8, tail);
    }
    writeFile(run / "cube.inc", object);
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.gltf"}, run.path()).status, 0);
    const std::string gltf = readFile(run / "cube.gltf");
    EXPECT_EQ(gltf.find("T\xFCr"), std::string::npos);
    EXPECT_NE(gltf.find("\"0,shade,7,colour,1:,T\xC3\xBCr\""), std::string::npos) << gltf.substr(0, 1500);
    EXPECT_EQ(gltf.find("\xC3\x83"), std::string::npos) << "UTF-8 encoded twice";
}

// The glTF's materials have the pictures' colours: a shaded one lit (the
// grey of the legend's SHADE row), every other one unlit in the colour its
// legend row shows.
TEST(ExportGltf, MaterialsHaveThePicturesColours) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "expected" / "house.inc", run / "house.inc");
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"house.inc", "house.gltf"}, run.path()).status, 0);
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"house.inc", "house.svg"}, run.path()).status, 0);
    const std::string gltf = readFile(run / "house.gltf");
    const std::string svg = readFile(run / "house.svg");
    const std::regex material(R"re(\{"name":"([^"]*)","pbrMetallicRoughness":\{"baseColorFactor":\[([^,]+),([^,]+),([^,]+),1\][^}]*\},"doubleSided":true(,"extensions":\{"KHR_materials_unlit":\{\}\})?\})re");
    std::size_t materials = 0, unlit = 0;
    for (auto m = std::sregex_iterator(gltf.begin(), gltf.end(), material); m != std::sregex_iterator(); ++m, ++materials) {
        std::string hex = "#";
        for (std::size_t k = 2; k <= 4; ++k) {
            const double c = std::stod((*m)[k].str());
            const double srgb = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(std::lround(srgb * 255)));
            hex += digits;
        }
        const bool shaded = (*m)[1].str().find("shade") != std::string::npos;
        EXPECT_EQ((*m)[5].matched, !shaded) << (*m)[0];
        unlit += (*m)[5].matched;
        EXPECT_NE(svg.find("fill=\"" + hex + "\" stroke"), std::string::npos) << (*m)[1] << " " << hex;
    }
    EXPECT_EQ(materials, 4u) << gltf.substr(0, 2000);
    EXPECT_EQ(unlit, 2u);
    EXPECT_NE(gltf.find("\"extensionsUsed\":[\"KHR_materials_unlit\"]"), std::string::npos);
}

// An object converted with -q comes back with faceview -q: the drawing
// converts with -q into the same object again.
TEST(ExportDrawing, AnObjectConvertedWithQComesBackWithQ) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::copy_file(kExamples / "cube.mat", run / "cube.mat");
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"cube.dxf", "A.inc", "-q", "-b", "-mcube.mat", "-oobject"}, run.path()).status, 0);
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"A.inc", "B.dxf", "-q"}, run.path()).status, 0);
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"B.dxf", "C.inc", "-q", "-b", "-mB.mat", "-oobject"}, run.path()).status, 0);
    EXPECT_TRUE(matchesWithDigitWildcards(readFile(run / "A.inc"), readFile(run / "C.inc")));
    // Its pictures are those of the object converted without -q.
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"cube.dxf", "plain.inc", "-b", "-mcube.mat", "-oobject"}, run.path()).status, 0);
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"A.inc", "q.svg", "-q"}, run.path()).status, 0);
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"plain.inc", "plain.svg"}, run.path()).status, 0);
    EXPECT_EQ(readFile(run / "q.svg"), readFile(run / "plain.svg"));
}

}  // namespace
}  // namespace facetor::testing
