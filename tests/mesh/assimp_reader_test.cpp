// Small mesh files written here, read through the library, and checked
// against points and surfaces worked out by hand. Points are in the
// model's axes: X, then Y = -up (unless -q), then Z = the drawing's Y.
#include "converter/mesh/assimp_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"
#include "tests/support/model_dump.h"

namespace facetor::mesh {
namespace {

using testing::dumpModel;
using testing::TestConversion;

struct MeshRun {
    explicit MeshRun(const std::string& materials = {}) : run("", materials) {}
    // Reads `name` from `files`; the model dump, or "fatal: MESSAGE".
    std::string read(const std::string& name, const std::string& options = {}) {
        run.conversion.settings.namedUpAxis = options;
        // The input as the driver hands it over: loaded already.
        if (const auto file = files.files.find(name); file != files.files.end()) run.conversion.input = ScanText(file->second);
        try {
            testing::readAndRound(run.conversion, [&](Reading& r) { AssimpReader().read(r, name, files); });
        } catch (const FatalError& error) {
            return std::string("fatal: ") + error.what();
        }
        return dumpModel(run.conversion.model);
    }
    MemoryFileSystem files;
    TestConversion run;
};

// A unit cube, one quad per side, counter-clockwise from outside, on two
// materials (one with a space in its name).
const char kCubeObj[] =
    "mtllib cube.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "usemtl Red\nf 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\n"
    "usemtl Blue Paint\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
const char kCubeMtl[] = "newmtl Red\nKd 1 0 0\nnewmtl Blue Paint\nKd 0 0 1\n";

TEST(MeshReader, ObjCubeKeepsItsQuadsAndMaterials) {
    MeshRun mesh;
    mesh.files.files = {{"cube.obj", kCubeObj}, {"cube.mtl", kCubeMtl}};
    mesh.run.conversion.settings.scaleFactor = 10 * 65536;
    // OBJ is Y-up: file (x, y, z) is model (x, -y, -z).
    EXPECT_EQ(mesh.read("cube.obj"),
              "p1 0 -10 0\np2 10 -10 0\np3 10 0 0\np4 0 0 -10\np5 10 0 -10\np6 10 -10 -10\np7 0 -10 -10\n"
              "s0 L0 0>1>2>3 n0,0,1024 d0\n"
              "s1 L0 4>5>6>7 n0,0,-1024 d2560\n"
              "s2 L0 0>3>5>4 n0,1024,0 d0\n"
              "s3 L1 3>2>6>5 n1024,0,0 d2560\n"
              "s4 L1 2>1>7>6 n0,-1024,0 d2560\n"
              "s5 L1 1>0>4>7 n-1024,0,0 d0\n");
    EXPECT_EQ(mesh.run.console.out, "Red\r\nBlue Paint\r\n");
}

// The square (0,0)-(10,10) at height 0, as two triangles.
std::string binaryStl() {
    std::string data(80, ' ');
    const auto put = [&data](const void* bytes, std::size_t size) { data.append(static_cast<const char*>(bytes), size); };
    const std::uint32_t count = 2;
    put(&count, 4);
    const float triangles[2][12] = {{0, 0, 1, 0, 0, 0, 10, 0, 0, 10, 10, 0}, {0, 0, 1, 0, 0, 0, 10, 10, 0, 0, 10, 0}};
    for (const auto& triangle : triangles) {
        put(triangle, sizeof triangle);
        put("\0\0", 2);
    }
    return data;
}

const char kAsciiStl[] =
    "solid square\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 10 10 0\nendloop\nendfacet\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 10 0\nvertex 0 10 0\nendloop\nendfacet\n"
    "endsolid square\n";

TEST(MeshReader, StlAsciiAndBinaryGiveTheSameTriangles) {
    // STL is Z-up: file (x, y, z) is model (x, -z, y).
    const std::string expected =
        "p1 10 0 0\np2 10 0 10\np3 0 0 10\n"
        "s0 L0 0>1>2 n0,-1024,0 d0\n"
        "s1 L0 0>2>3 n0,-1024,0 d0\n";
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"ascii.stl", kAsciiStl}, {"binary.stl", binaryStl()}}) {
        MeshRun mesh;
        mesh.files.files = {{name, bytes}};
        EXPECT_EQ(mesh.read(name), expected) << name;
    }
    // -ay: the file's Y is up instead.
    MeshRun turned;
    turned.files.files = {{"ascii.stl", kAsciiStl}};
    EXPECT_EQ(turned.read("ascii.stl", "y"),
              "p1 10 0 0\np2 10 -10 0\np3 0 -10 0\ns0 L0 0>1>2 n0,0,-1024 d0\ns1 L0 0>2>3 n0,0,-1024 d0\n");
}

// An empty part of a file (an STL's empty solid, as some exporters write
// for an object without faces) is left out; the rest is read.
TEST(MeshReader, EmptyPartsAreLeftOut) {
    const std::string triangle = "solid one\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\n"
                                 "vertex 0 10 0\nendloop\nendfacet\nendsolid one\n";
    MeshRun alone, withEmpty, onlyEmpty;
    alone.files.files = {{"one.stl", triangle}};
    withEmpty.files.files = {{"two.stl", "solid empty\nendsolid empty\n" + triangle + "solid none\nendsolid none\n"}};
    onlyEmpty.files.files = {{"none.stl", "solid empty\nendsolid empty\n"}};
    const std::string read = alone.read("one.stl");
    EXPECT_EQ(read.rfind("p1 ", 0), 0u) << read;
    EXPECT_EQ(withEmpty.read("two.stl"), read);
    EXPECT_EQ(onlyEmpty.read("none.stl").rfind("fatal: ", 0), 0u);
}

// One triangle under a node that scales it by 10 and moves it by (2, 0, 3).
const char kGltf[] =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
    R"("nodes":[{"mesh":0,"translation":[2,0,3],"scale":[10,10,10]}],)"
    R"("meshes":[{"name":"Wing","primitives":[{"attributes":{"POSITION":0}}]}],)"
    R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})";

TEST(MeshReader, GltfNodeTransformAndYUp) {
    MeshRun mesh;
    mesh.files.files = {{"wing.gltf", kGltf}};
    // File (2,0,3), (12,0,3), (2,10,3); Y-up: model (x, -y, -z).
    EXPECT_EQ(mesh.read("wing.gltf"), "p1 2 0 -3\np2 12 0 -3\np3 2 -10 -3\ns0 L0 1>2>3 n0,0,-1024 d768\n");
    EXPECT_EQ(mesh.run.console.out, "Wing\r\n");  // no material: the mesh's name
}

// A quad whose fourth corner is lifted: not planar, so two triangles.
const char kPly[] =
    "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
    "0 0 0\n10 0 0\n10 10 0\n0 10 4\n4 0 1 2 3\n";

TEST(MeshReader, PlyNonPlanarQuadIsSplit) {
    MeshRun mesh;
    mesh.files.files = {{"lifted.ply", kPly}};
    const std::string model = mesh.read("lifted.ply");
    // Z-up: the lifted corner (0, 10, 4) is model (0, -4, 10).
    EXPECT_NE(model.find("p1 0 -4 10\n"), std::string::npos) << model;
    EXPECT_NE(model.find("s0 L0 "), std::string::npos) << model;
    EXPECT_NE(model.find("s1 L0 "), std::string::npos) << model;
    EXPECT_EQ(model.find("s2 "), std::string::npos) << model;
}

TEST(MeshReader, PointsLinesRepeatsAndFacesWithoutArea) {
    MeshRun mesh;
    mesh.files.files = {{"bits.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 1 1 0\n"
                                     "f 1 2 4\nf 2 4 1\nf 1 2 3\np 4\nl 2 4\nf 1 4 2\n"}};
    mesh.run.conversion.settings.scaleFactor = 10 * 65536;
    // f 2 4 1 repeats f 1 2 4; f 1 2 3 has no area; f 1 4 2 is the back side.
    const std::string model = mesh.read("bits.obj");
    EXPECT_EQ(model,
              "p1 10 0 0\np2 10 -10 0\n"
              "s0 L0 0>1>2 n0,0,-1024 d0\n"
              "s1 L0 2 n0,0,0 d0\n"
              "s2 L0 1>2 n0,0,0 d0\n"
              "s3 L0 0>2>1 n0,0,1024 d0\n") << model;
}

TEST(MeshReader, BadFilesAndCapacities) {
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
        const char* reason;  // on standard error
    } cases[] = {
        {"empty.obj", "", messages::kBadMeshFile, "cannot read 'empty.obj' as a mesh"},
        {"junk.stl", "solid x\nfacet normal oops\n", messages::kBadMeshFile, "cannot read 'junk.stl' as a mesh"},
        {"vertices.obj", "v 1 2 3\nv 4 5 6\n", messages::kBadMeshFile, "cannot read 'vertices.obj' as a mesh"},
        {"missing.obj", "", messages::kBadMeshFile, "cannot read 'missing.obj' as a mesh"},
        // Headers that claim more than the file holds, refused before the
        // library allocates for them.
        {"claims.ply",
         "ply\nformat ascii 1.0\nelement vertex 350000000000\nproperty float x\nproperty float y\nproperty float z\n"
         "end_header\n0 0 0\n",
         // The library reads counts in 32 bits, as 2,107,649,024 here.
         messages::kBadMeshFile, "as a mesh: the PLY header claims 2107649024 elements, more than a file of 117 bytes holds\n"},
        {"claims.off", "OFF\n# counts\n3500000000 1 0\n0 0 0\n", messages::kBadMeshFile,
         "as a mesh: the OFF header claims 3500000001 vertices and faces, more than a file of 34 bytes holds\n"},
        // The same claims written as the library still reads them: a tab
        // after "element", counts over two lines, an element in a comment
        // (the library's line buffer keeps a longer line's tail behind a
        // shorter one, and reads the tail).
        {"tab.ply",
         "ply\nformat ascii 1.0\nelement\tvertex\t1000000000\nproperty float x\nend_header\n0\n",
         messages::kBadMeshFile, "the PLY header claims 1000000000 elements, more than a file of 77 bytes holds\n"},
        {"split.off", "OFF\n1000000000\n# faces\n1000000000 0\n0 0 0\n", messages::kBadMeshFile,
         "the OFF header claims 2000000000 vertices and faces, more than a file of 42 bytes holds\n"},
        {"comment.ply",
         "ply\nformat ascii 1.0\ncomment ab element vertex 1000000000\ncomment a\nelement vertex 1\n"
         "property float x\nend_header\n0\n",
         messages::kBadMeshFile, "the PLY header claims 1000000001 elements, more than a file of 115 bytes holds\n"},
        // A NUL or form feed at a line's start hides the rest of the line
        // from the library, end_header too: it would look for it for ever.
        {"nul.ply", std::string("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n") + '\0' + "end_header\n0\n",
         messages::kBadMeshFile, "the PLY header has no end_header line\n"},
        {"feed.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n\fend_header\n0\n",
         messages::kBadMeshFile, "the PLY header has no end_header line\n"},
        // end_header as the file's last line, without a line end.
        {"last.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header x",
         messages::kBadMeshFile, "the PLY file ends after 0 of the 1 elements its header names: it is cut short\n"},
        // The library reads what is missing as zeros: a face of three
        // zeros in place of the last one.
        {"short.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         messages::kBadMeshFile, "the PLY file ends after 4 of the 5 elements its header names: it is cut short\n"},
        // What is wrong, in plain words rather than the library's.
        {"none.ogex", "GeometryNode $node1\n{\n Name {string {\"a\"}}\n}\n", messages::kBadMeshFile,
         "cannot read 'none.ogex' as a mesh: the file holds no mesh with faces\n"},
        {"infinite.gltf",
         R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36,)"
         R"("uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgH8AAAAA"}],)"
         R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})",
         messages::kBadMeshFile, "cannot read 'infinite.gltf' as a mesh: a coordinate that is infinite or not a number\n"},
    };
    for (const auto& row : cases) {
        MeshRun mesh;
        if (std::string(row.name) != "missing.obj") mesh.files.files = {{row.name, row.bytes}};
        EXPECT_EQ(mesh.read(row.name), std::string("fatal: ") + row.message) << row.name;
        EXPECT_NE(mesh.run.console.err.find(row.reason), std::string::npos) << row.name << ": " << mesh.run.console.err;
    }
    // 3,000 distinct points in 1,000 triangles: one point too many.
    std::string many;
    for (int k = 0; k < 1000; ++k) {
        const std::string x = std::to_string(k * 3);
        many += "v " + x + " 1 0\nv " + x + " 2 0\nv " + x + " 3 1\n";
    }
    for (int k = 0; k < 1000; ++k) {
        many += "f " + std::to_string(3 * k + 1) + " " + std::to_string(3 * k + 2) + " " + std::to_string(3 * k + 3) + "\n";
    }
    MeshRun big;
    big.files.files = {{"many.obj", many}};
    EXPECT_EQ(big.read("many.obj"), std::string("fatal: ") + messages::kTooManyPoints);
    EXPECT_NE(big.run.console.err.find("the model needs 3000 points; the object format holds 2999"), std::string::npos)
        << big.run.console.err;
    EXPECT_EQ(big.run.conversion.model.pointCount(), 0u);  // nothing stored
}

TEST(MeshReader, LayersSelectedByTheMaterialsList) {
    MeshRun mesh("Blue Paint 1,shade,3\n");
    mesh.files.files = {{"cube.obj", kCubeObj}, {"cube.mtl", kCubeMtl}};
    mesh.run.conversion.settings.selectiveLayers = true;
    const std::string model = mesh.read("cube.obj");
    EXPECT_EQ(model.find("L0"), std::string::npos) << model;
    EXPECT_NE(model.find("s2 L1"), std::string::npos) << model;
}

// A 3DS file: chunks of a 16-bit id, a 32-bit length (header included)
// and their contents, here one object of one triangle.
std::string chunk(std::uint16_t id, const std::string& contents) {
    std::string out(6, '\0');
    const auto length = static_cast<std::uint32_t>(contents.size() + 6);
    std::memcpy(out.data(), &id, 2);
    std::memcpy(out.data() + 2, &length, 4);
    return out + contents;
}

template <typename T>
std::string bytesOf(std::initializer_list<T> values) {
    std::string out;
    for (const T value : values) out.append(reinterpret_cast<const char*>(&value), sizeof value);
    return out;
}

std::string threeDsTriangle() {
    const std::string vertices = bytesOf<std::uint16_t>({3}) + bytesOf<float>({0, 0, 0, 1, 0, 0, 0, 0, 1});
    const std::string faces = bytesOf<std::uint16_t>({1, 0, 1, 2, 0});
    const std::string mesh = chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, faces));
    return chunk(0x4D4D, chunk(0x0002, bytesOf<std::uint32_t>({3})) + chunk(0x3D3D, chunk(0x4000, std::string("tri", 4) + mesh)));
}

// A zip archive of stored (uncompressed) files, as a 3MF package is.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto crc32 = [](const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::string archive, directory;
    for (const auto& [name, data] : files) {
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto nameSize = static_cast<std::uint16_t>(name.size());
        const std::uint32_t crc = crc32(data);
        archive += bytesOf<std::uint32_t>({0x04034b50}) + bytesOf<std::uint16_t>({20, 0, 0, 0, 0}) +
                   bytesOf<std::uint32_t>({crc, size, size}) + bytesOf<std::uint16_t>({nameSize, 0}) + name + data;
        directory += bytesOf<std::uint32_t>({0x02014b50}) + bytesOf<std::uint16_t>({20, 20, 0, 0, 0, 0}) +
                     bytesOf<std::uint32_t>({crc, size, size}) + bytesOf<std::uint16_t>({nameSize, 0, 0, 0, 0}) +
                     bytesOf<std::uint32_t>({0, offset}) + name;
    }
    const auto count = static_cast<std::uint16_t>(files.size());
    return archive + directory + bytesOf<std::uint32_t>({0x06054b50}) + bytesOf<std::uint16_t>({0, 0, count, count}) +
           bytesOf<std::uint32_t>({static_cast<std::uint32_t>(directory.size()), static_cast<std::uint32_t>(archive.size())}) +
           bytesOf<std::uint16_t>({0});
}

std::string threeMfTriangle() {
    const std::string model =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">)"
        R"(<resources><object id="1" type="model"><mesh><vertices>)"
        R"(<vertex x="0" y="0" z="0"/><vertex x="1" y="0" z="0"/><vertex x="0" y="0" z="1"/>)"
        R"(</vertices><triangles><triangle v1="0" v2="1" v3="2"/></triangles></mesh></object></resources>)"
        R"(<build><item objectid="1"/></build></model>)";
    const std::string types =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/></Types>)";
    const std::string rels =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Target="/3D/3dmodel.model" Id="rel0" )"
        R"(Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>)";
    return storedZip({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"3D/3dmodel.model", model}});
}

// Each format's up axis becomes the output's -Y: a triangle that rises one
// unit along the file's up axis has its top at model Y -10 (scale 10),
// whether the format defines the axis (3MF: +Z), the library turns it
// (3DS: +Z, handed over as +Y) or the format's own is +Y (AC3D).
TEST(MeshReader, EachFormatsUpAxisBecomesUp) {
    const std::string ac = "AC3Db\nMATERIAL \"m\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 0  trans 0\n"
                           "OBJECT world\nkids 1\nOBJECT poly\nname \"tri\"\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\n"
                           "numsurf 1\nSURF 0x10\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n";
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"tri.3mf", threeMfTriangle()},
                                      {"tri.3ds", threeDsTriangle()}, {"tri.ac", ac}}) {
        MeshRun mesh;
        mesh.run.conversion.settings.scaleFactor = 10 * 65536;
        mesh.files.files = {{name, bytes}};
        const std::string model = mesh.read(name);
        EXPECT_NE(model.find(" -10 0\n"), std::string::npos) << name << "\n" << model;
        EXPECT_EQ(model.find(" 10 0\n"), std::string::npos) << name << "\n" << model;
        // A format that defines its axis is not talked about.
        EXPECT_EQ(mesh.run.conversion.exact.warnings, "") << name;
    }
}

// Spaces inside a name stay; an OBJ's usemtl name loses the blanks at its
// end (the library's OBJ reader trims them), as docs/mesh-files.md says.
TEST(MeshReader, NamesKeepTheirInnerSpaces) {
    MeshRun mesh;
    mesh.files.files = {{"leaf.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nusemtl Gold  Leaf \nf 1 2 3\n"}};
    mesh.read("leaf.obj");
    const LayerTable& layers = mesh.run.conversion.layers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.layerName(0), "Gold  Leaf");
}

}  // namespace
}  // namespace facetor::mesh
