/*
 * Pins down how POLYLINE entities holding polyface meshes become points, layers and surfaces.
 * Small drawings are built as text, read with 3DFACEs first and meshes second, rounded, and
 * compared as a dump of the model, so surface and point numbers depend on that reading order.
 * Malformed meshes must end in one particular fatal error. The last test reads a drawing of
 * several megabytes twice, with and without a keyword index, and expects identical console output
 * and models.
 */
#include "converter/dxf/polyface_reader.h"

#include <gtest/gtest.h>

#include "converter/model/messages.h"
#include "converter/dxf/entity_keywords.h"
#include "converter/dxf/face_reader.h"
#include "runtime/fatal_error.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::Corner;
using testing::drawing;
using testing::dumpModel;
using testing::faceEntity;
using testing::polyfaceEntity;
using testing::TestConversion;
using testing::readAndRound;

// Vertices 1 to 3 span a plane at equal slopes to the three axes. Vertex 4 lies off it, so a row
// that starts 1>2>3 and goes on to 4 still expecting the same plane shows that the first three
// corners decide it.
const std::vector<Corner> kSixVertices = {
    {"10", "0", "0"}, {"0", "10", "0"}, {"0", "0", "10"}, {"10", "10", "0"}, {"10", "0", "10"}, {"0", "10", "10"},
};

// Gives the rounded model as text. A FatalError from either pass is not caught here, which
// expectUnknownParts relies on.
std::string convert(const std::string& text) {
    TestConversion run(text);
    readAndRound(run.conversion, [](Reading& r) {
        read3DFaces(r);
        readPolyfaceMeshes(r);
    });
    return dumpModel(run.conversion.model);
}

// The surface lines of a mesh over the six vertices above.
std::string surfacesOf(const std::vector<std::vector<std::string>>& faces) {
    const std::string dump = convert(drawing(polyfaceEntity("M", kSixVertices, faces)));
    // With no surface in the dump, find gives npos and substr throws std::out_of_range, so a face
    // that vanishes fails the test instead of comparing as empty.
    return dump.substr(dump.find("s0"));
}

struct FaceRecordCase {
    // Kept as text so that forms such as "1.7" or "-4" reach the reader as written.
    std::vector<std::string> numbers;
    const char* surface;
};

// Model Y is the drawing's -Z and model Z its Y, hence the normal 591,-591,591 for a face sloping
// equally to all axes (1024 / sqrt 3). The d value is the normal times a corner, over 4: 591 * 10
// / 4 gives 1477. A negative fourth number keeps the face open for further corners until a
// positive one ends it, as in 1 2 3 -4 -5 6.
const FaceRecordCase kFaceRecordCases[] = {
    {{"1", "2", "3", "4"}, "s0 L0 1>2>3>4 n591,-591,591 d1477\n"},
    {{"1", "2", "3"}, "s0 L0 1>2>3 n0,0,0 d0\n"},  // no 74: no plane
    {{"1", "2", "3", "1"}, "s0 L0 1>2>3 n591,-591,591 d1477\n"},
    {{"1", "2", "-3"}, "s0 L0 1>2>3 n0,0,0 d0\n"},
    {{"1", "-2"}, "s0 L0 1>2 n0,0,0 d0\n"},
    {{"1", "1"}, "s0 L0 1 n0,0,0 d0\n"},
    {{"1", "2", "3", "-4", "5"}, "s0 L0 1>2>3>4>5 n591,-591,591 d1477\n"},
    {{"1", "2", "3", "-4", "-5", "6"}, "s0 L0 1>2>3>4>5>6 n591,-591,591 d1477\n"},
    {{"-1", "2", "3"}, "s0 L0 1>2>3 n0,0,0 d0\n"},                    // the first number's sign is ignored
    {{"1", "2", "3", "0"}, "s0 L0 1>2>3 n591,-591,591 d1477\n"},       // 0: no vertex, with plane
    {{"1", "2", "0", "4"}, "s0 L0 1>2 n0,0,0 d0\n"},                   // 73 = 0 closes
    {{"1", "0"}, "s0 L0 1 n0,0,0 d0\n"},
    {{"1.7", "2.2", "3.9", "4"}, "s0 L0 1>2>3>4 n591,-591,591 d1477\n"},  // whole parts
};

TEST(ReadPolyfaceMeshes, FaceRecordTable) {
    for (const auto& row : kFaceRecordCases) {
        std::string numbers;
        for (const auto& n : row.numbers) numbers += n + " ";
        EXPECT_EQ(surfacesOf({row.numbers}), row.surface) << "face record " << numbers;
    }
}

TEST(ReadPolyfaceMeshes, NegativeThirdNumberClosesWithoutPlaneAfterAFaceWithOne) {
    // The second face must not inherit the plane of the first: its own record has no fourth
    // number, so it stays at zero.
    EXPECT_EQ(surfacesOf({{"1", "2", "3", "4"}, {"1", "2", "-3"}}),
              "s0 L0 1>2>3>4 n591,-591,591 d1477\ns1 L0 1>2>3 n0,0,0 d0\n");
}

TEST(ReadPolyfaceMeshes, CubeAsOneMesh) {
    const std::vector<Corner> cube = {{"1", "1", "1"}, {"2", "1", "1"}, {"2", "2", "1"}, {"1", "2", "1"},
                                      {"1", "1", "2"}, {"2", "1", "2"}, {"2", "2", "2"}, {"1", "2", "2"}};
    // Each face is wound so that its normal points out of the cube. The first lies at drawing Z 1,
    // which is model Y -1, and faces model +Y: d is 1024 * -1 / 4 = -256.
    const std::vector<std::vector<std::string>> faces = {{"1", "4", "3", "2"}, {"5", "6", "7", "8"},
                                                         {"1", "2", "6", "5"}, {"2", "3", "7", "6"},
                                                         {"3", "4", "8", "7"}, {"4", "1", "5", "8"}};
    EXPECT_EQ(convert(drawing(polyfaceEntity("CUBE", cube, faces))),
              "p1 1 -1 1\np2 2 -1 1\np3 2 -1 2\np4 1 -1 2\np5 1 -2 1\np6 2 -2 1\np7 2 -2 2\np8 1 -2 2\n"
              "s0 L0 1>4>3>2 n0,1024,0 d-256\n"
              "s1 L0 5>6>7>8 n0,-1024,0 d512\n"
              "s2 L0 1>2>6>5 n0,0,-1024 d-256\n"
              "s3 L0 2>3>7>6 n1024,0,0 d512\n"
              "s4 L0 3>4>8>7 n0,0,1024 d512\n"
              "s5 L0 4>1>5>8 n-1024,0,0 d-256\n");
}

TEST(ReadPolyfaceMeshes, FollowsTheFacesAndSharesTheirPoints) {
    // The 3DFACE repeats its third corner and so gives a triangle on points 1 to 3. The mesh adds
    // only its vertices 4 to 6, which makes six points in all.
    const std::string text = drawing(faceEntity("F", {{{"10", "0", "0"}, {"0", "10", "0"}, {"0", "0", "10"}, {"0", "0", "10"}}}) +
                                     polyfaceEntity("M", kSixVertices, {{"4", "5", "6", "4"}}));
    const std::string dump = convert(text);
    EXPECT_NE(dump.find("s0 L0 1>2>3 "), std::string::npos);
    EXPECT_NE(dump.find("s1 L1 4>5>6 "), std::string::npos);  // numbered after the 3DFACEs
    EXPECT_EQ(dump.find("p7"), std::string::npos);            // vertices 1 to 3 coincide with the corners
}

TEST(ReadPolyfaceMeshes, OnlyFlagsOfExactly64AreMeshes) {
    // 65 contains the bit 64 and is still refused: the whole value is compared, not one bit. The
    // padded "    64" below shows that leading spaces do not matter.
    for (const char* flags : {"8", "16", "65", "0"}) {
        EXPECT_EQ(convert(drawing(polyfaceEntity("M", kSixVertices, {{"1", "2", "3"}}, flags))).find("s0"),
                  std::string::npos)
            << "flags " << flags;
    }
    EXPECT_NE(convert(drawing(polyfaceEntity("M", kSixVertices, {{"1", "2", "3"}}, "    64"))).find("s0"),
              std::string::npos);
}

// Passes only if the conversion throws a FatalError with exactly this message; `what` merely
// labels a failure.
void expectUnknownParts(const std::string& text, const char* what) {
    try {
        convert(text);
        ADD_FAILURE() << "no error: " << what;
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kUnknownDxfParts) << what;
    }
}

TEST(ReadPolyfaceMeshes, MissingPartsAreFatal) {
    expectUnknownParts(" 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n3\n", "no 72 after the layer");
    expectUnknownParts(" 0\nPOLYLINE\n 8\nM\n 71\n3\n 72\n1\n", "no 70 after the layer");
    // The mesh has six vertices, so 7 is the first number out of range.
    expectUnknownParts(drawing(polyfaceEntity("M", kSixVertices, {{"1", "2", "7"}})), "vertex number above the count");
    expectUnknownParts(drawing(polyfaceEntity("M", kSixVertices, {{"0", "2", "3"}})), "first vertex number 0");
    expectUnknownParts(drawing(polyfaceEntity("M", kSixVertices, {{"1", "2", "3", "-4"}})), "continuation without 73");
    expectUnknownParts(" 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n3000\n 72\n0\n", "3000 vertices");
    expectUnknownParts(" 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n2\n 72\n0\n 0\nVERTEX\n 10\n1\n 20\n2\n 30\n3\n", "one vertex too few");
    expectUnknownParts(" 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n1\n 72\n0\n 0\nVERTEX\n 10\n1\n 20\n2\n", "no 30");
}

TEST(ReadPolyfaceMeshes, EmptyMeshesAndMissingLayer) {
    // Zero vertices and zero faces are valid and leave no trace in the dump, unlike the fatal
    // cases above.
    EXPECT_EQ(convert(" 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n0\n 72\n0\n"), "");
    EXPECT_EQ(convert(" 0\nPOLYLINE\n"), "");  // no "8": the pass ends
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

// A plan large enough to be indexed a chunk to a thread (two chunks of 4
// MiB at least), with the 2D
// polylines whose heads the index's threads read ahead: on repeated and
// new layers, one whose flags lie beyond what a thread looks at, one whose
// layer or flags lie only after the next POLYLINE, and polyface meshes
// among them. The pass gives what it gives without the index.
TEST(ReadPolyfaceMeshes, PolylineHeadsReadAheadAreThePassOwn) {
    // One DXF group: the code on its own line, then the value, both ended by CR LF.
    const auto pair = [](int code, const std::string& value) {
        std::string text = std::to_string(code);
        return text.append("\r\n").append(value).append("\r\n");
    };
    // A layer's name: the word and a number.
    const auto named = [](const char* word, int number) {
        std::string name = word;
        return name.append(std::to_string(number));
    };
    // `between` is put after the layer and before the flags, so a long value there pushes the "70"
    // far from the head of its entity.
    const auto plain = [&](const std::string& layer, const std::string& between) {
        return pair(0, "POLYLINE") + pair(8, layer) + between + pair(70, "1") + pair(0, "VERTEX") + pair(8, layer) +
               pair(10, "1") + pair(0, "SEQEND");
    };
    std::string entities;
    // 9 MiB leaves a margin over the two 4 MiB chunks an index needs.
    for (int k = 0; entities.size() < (std::size_t{9} << 20); ++k) {
        // P0 to P4 recur constantly, while every seventh round can bring a layer not met before: k
        // = 7 gives P7, k = 8 gives P3.
        entities += plain(named("P", k % 7 == 0 ? k % 40 : k % 5), "");
        if (k % 97 == 3) entities += plain(named("FAR", k % 10), pair(999, std::string(5000, 'x')));
        if (k % 89 == 5) entities += pair(0, "POLYLINE") + pair(66, "1");  // its "8" only after the next POLYLINE
        if (k % 83 == 7) {
            // Its "70" after the next POLYLINE too: a mesh's 64, which the
            // pass takes for this one's flags.
            entities += pair(0, "POLYLINE") + pair(8, named("NOFLAGS", k % 10)) +
                        polyfaceEntity("AFTER", kSixVertices, {{"1", "2", "3", "4"}});
        }
        if (k % 101 == 9) {
            entities += polyfaceEntity(named("MESH", k % 3), kSixVertices, {{"1", "2", "3", "4"}, {"4", "5", "6"}});
        }
        // The LINEs make up most of the text and spread the polylines over the chunks.
        for (int line = 0; line < 8; ++line) {
            entities += pair(0, "LINE") + pair(8, "L") + pair(10, std::to_string(k)) + pair(20, "2.5") + pair(11, "1");
        }
    }
    const std::string text = drawing(entities);
    TestConversion indexed(text), plainReading(text);
    // Without an index both readings would take the same path and the comparison would prove
    // nothing, so the test is skipped.
    if (indexEntityKeywords(ScanText(text)) == nullptr) GTEST_SKIP() << "one processor: a drawing is never indexed here";
    readAndRound(indexed.conversion, [](Reading& r) {
        // The index is owned here and only lent to the pass, so it has to live until the pass
        // returns.
        const std::unique_ptr<EntityKeywords> keywords = indexEntityKeywords(r.input);
        readPolyfaceMeshes(r, keywords.get());
    });
    readAndRound(plainReading.conversion, [](Reading& r) { readPolyfaceMeshes(r); });
    EXPECT_EQ(indexed.console.out, plainReading.console.out);
    // Equal outputs could both lack the hard cases. Round k = 3 writes FAR3 (3 % 97 is 3) and
    // round k = 7 writes NOFLAGS7 (7 % 83 is 7), so both names must be listed.
    EXPECT_NE(indexed.console.out.find("FAR3\r\n"), std::string::npos);
    EXPECT_NE(indexed.console.out.find("NOFLAGS7\r\n"), std::string::npos);
    EXPECT_EQ(dumpModel(indexed.conversion.model), dumpModel(plainReading.conversion.model));
    // Keeps two empty models from passing as equal.
    EXPECT_GT(indexed.conversion.model.surfaceCount, 0u);
}

}  // namespace
}  // namespace facetor
