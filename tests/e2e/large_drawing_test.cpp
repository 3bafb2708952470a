// Drawings large enough to be searched a chunk of the text to a thread
// convert exactly as the drawn entities alone do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

std::string pair(int code, const std::string& value) { return std::to_string(code) + "\r\n" + value + "\r\n"; }

std::string face(int k) {
    const std::string x = std::to_string(k);
    return pair(0, "3DFACE") + pair(8, "HULL" + std::to_string(k % 3)) + pair(10, x) + pair(20, "0") + pair(30, "0") +
           pair(11, x + ".5") + pair(21, "1") + pair(31, "0") + pair(12, x) + pair(22, "1") + pair(32, "2") +
           pair(13, x) + pair(23, "0") + pair(33, "2");
}

std::string mesh(int k) {
    std::string text = pair(0, "POLYLINE") + pair(8, "MESH") + pair(66, "1") + pair(70, "64") + pair(71, "3") +
                       pair(72, "1");
    for (int v = 0; v < 3; ++v) {
        text += pair(0, "VERTEX") + pair(8, "MESH") + pair(10, std::to_string(k + v)) + pair(20, std::to_string(v * v)) +
                pair(30, "7") + pair(70, "192");
    }
    text += pair(0, "VERTEX") + pair(8, "MESH") + pair(10, "0") + pair(20, "0") + pair(30, "0") + pair(70, "128") +
            pair(71, "1") + pair(72, "2") + pair(73, "3");
    return text + pair(0, "SEQEND") + pair(8, "MESH");
}

// Other entities, about `bytes` of them.
std::string lines(std::size_t bytes) {
    std::string text;
    for (int k = 0; text.size() < bytes; ++k) {
        text += pair(0, "LINE") + pair(8, "LAYER_" + std::to_string(k % 40)) + pair(10, std::to_string(k) + ".25") +
                pair(20, "-3.5") + pair(30, "0.0") + pair(11, "1") + pair(21, "2") + pair(31, "0.0");
    }
    return text;
}

// The drawing of a block of a face and a mesh placed twice, of faces and
// meshes, with `filler` bytes of lines between every two entities (none:
// the entities alone).
std::string drawing(std::size_t filler) {
    std::vector<std::string> drawn;
    for (int k = 0; k < 12; ++k) drawn.push_back(k % 4 == 3 ? mesh(k) : face(k));
    drawn.insert(drawn.begin() + 5, pair(0, "INSERT") + pair(8, "PLACED") + pair(2, "Part") + pair(10, "100") +
                                        pair(20, "0") + pair(30, "0"));
    drawn.push_back(pair(0, "INSERT") + pair(8, "PLACED") + pair(2, "PART") + pair(10, "0") + pair(20, "50") +
                    pair(30, "0") + pair(50, "90"));
    const auto between = [filler](std::size_t k) { return filler == 0 ? std::string() : lines(filler + k * 997); };
    std::string text = pair(0, "SECTION") + pair(2, "BLOCKS") + pair(0, "BLOCK") + pair(8, "0") + pair(2, "Part") +
                       pair(70, "0") + pair(10, "0") + pair(20, "0") + pair(30, "0") + face(40) + between(0) +
                       mesh(41) + between(1) + pair(0, "ENDBLK") + pair(0, "ENDSEC");
    text += pair(0, "SECTION") + pair(2, "ENTITIES");
    for (std::size_t k = 0; k < drawn.size(); ++k) text += drawn[k] + between(k);
    return text + pair(0, "ENDSEC") + pair(0, "EOF");
}

// 18 MB of lines, so that every chunk of the text (4 MiB or more) holds
// entities, and 1.3 MB, which the reading pair by pair splits among
// threads also where it checks the default reading.
TEST(LargeDrawings, ConvertAsTheirEntitiesAlone) {
    TemporaryDirectory fromAlone;
    writeFile(fromAlone / "in.dxf", drawing(0));
    for (const std::size_t filler : {std::size_t{1500000}, std::size_t{100000}}) {
        TemporaryDirectory fromLarge;
        writeFile(fromLarge / "in.dxf", drawing(filler));
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-g"}}) {
            std::vector<std::string> arguments = {"in.dxf", "OUT.INC"};
            arguments.insert(arguments.end(), options.begin(), options.end());
            const ProgramResult expected = runProgram(FACETOR_BINARY, arguments, fromAlone.path());
            const ProgramResult found = runProgram(FACETOR_BINARY, arguments, fromLarge.path());
            ASSERT_EQ(expected.status, 0) << expected.err;
            EXPECT_EQ(found.status, 0) << found.err;
            EXPECT_EQ(found.out, expected.out) << filler;
            // Drawings up to 4 MiB are also read pair by pair, to warn where
            // the two readings differ, as they do here (-g places the block).
            if (!options.empty() || filler < 1000000) {
                EXPECT_EQ(found.err, expected.err) << filler;
            }
            EXPECT_EQ(readFile(fromLarge / "OUT.INC"), readFile(fromAlone / "OUT.INC")) << filler;
        }
    }
}

// A polyline that is no mesh (2D, closed, 3D), with `vertices` VERTEX
// records on a layer of its own.
std::string plainPolyline(int k, int vertices) {
    static const char* const flags[] = {"0", "1", "8", "9"};
    const std::string layer = "PLAN_" + std::to_string(k % 7);
    std::string text = pair(0, "POLYLINE") + pair(8, layer) + pair(66, "1") + pair(10, "0") + pair(20, "0") +
                       pair(30, "0") + pair(70, flags[k % 4]);
    for (int v = 0; v < vertices; ++v) {
        text += pair(0, "VERTEX") + pair(8, layer) + pair(10, std::to_string(k + v) + ".5") + pair(20, "2.25") +
                pair(30, "0");
    }
    return text + pair(0, "SEQEND") + pair(8, layer);
}

// A plan: faces and meshes among lines and 2D and 3D polylines of up to 300
// vertices, about 1.5 MB, the last polyline the drawing's last entity. The
// reading pair by pair passes the polylines' vertices by the group-0 index
// of a large drawing, and reads them as the default reading does: the two
// give the same console text and object, with no warning that they differ.
TEST(LargeDrawings, PlansReadAlikeBothWays) {
    std::string text = pair(0, "SECTION") + pair(2, "ENTITIES");
    for (int k = 0; text.size() < 1500000; ++k) {
        text += k % 50 == 7 ? face(k) : k % 97 == 11 ? mesh(k) : k % 3 == 0 ? plainPolyline(k, (k * 37) % 300) : lines(1);
    }
    text += plainPolyline(8, 2) + pair(0, "ENDSEC") + pair(0, "EOF");
    TemporaryDirectory run;
    writeFile(run / "plan.dxf", text);
    const ProgramResult byDefault = runProgram(FACETOR_BINARY, {"plan.dxf", "OUT.INC"}, run.path());
    const std::string defaultObject = readFile(run / "OUT.INC");
    const ProgramResult byPairs = runProgram(FACETOR_BINARY, {"plan.dxf", "OUT.INC", "-g"}, run.path());
    ASSERT_EQ(byDefault.status, 0) << byDefault.out << byDefault.err;
    ASSERT_EQ(byPairs.status, 0) << byPairs.out << byPairs.err;
    EXPECT_EQ(byDefault.err, "");
    EXPECT_EQ(byPairs.err, "");
    EXPECT_EQ(byPairs.out, byDefault.out);
    EXPECT_NE(byDefault.out.find("\r\nPLAN_6\r\n"), std::string::npos) << byDefault.out;
    EXPECT_TRUE(matchesWithDigitWildcards(readFile(run / "OUT.INC"), defaultObject));

    // A polyline of the paper space (group 67 = 1) and one of a block are
    // no part of the model space that -g reads: their layers are not met.
    std::string withOthers = text.substr(0, text.size() - (pair(0, "ENDSEC") + pair(0, "EOF")).size());
    withOthers += pair(0, "POLYLINE") + pair(8, "PAPER") + pair(67, "1") + pair(70, "0") + pair(0, "VERTEX") +
                  pair(8, "PAPER") + pair(10, "1") + pair(0, "SEQEND") + pair(0, "ENDSEC");
    withOthers += pair(0, "SECTION") + pair(2, "BLOCKS") + pair(0, "BLOCK") + pair(2, "B") + plainPolyline(1000, 3) +
                  pair(0, "ENDBLK") + pair(0, "ENDSEC") + pair(0, "EOF");
    writeFile(run / "others.dxf", withOthers);
    const ProgramResult others = runProgram(FACETOR_BINARY, {"others.dxf", "OUT.INC", "-g"}, run.path());
    ASSERT_EQ(others.status, 0) << others.out << others.err;
    EXPECT_EQ(others.out, byPairs.out);

    // One after the last section is in no section: the walk meets its
    // layer, also where the index leads from the section's end to it.
    std::string stray = withOthers.substr(0, withOthers.size() - pair(0, "EOF").size());
    stray += pair(0, "POLYLINE") + pair(8, "STRAY") + pair(70, "0") + pair(0, "VERTEX") + pair(8, "STRAY") +
             pair(10, "1") + pair(0, "SEQEND") + pair(0, "EOF");
    writeFile(run / "stray.dxf", stray);
    const ProgramResult strayRead = runProgram(FACETOR_BINARY, {"stray.dxf", "OUT.INC", "-g"}, run.path());
    ASSERT_EQ(strayRead.status, 0) << strayRead.out << strayRead.err;
    EXPECT_NE(strayRead.out.find("\r\nSTRAY\r\n"), std::string::npos) << strayRead.out;
}

}  // namespace
}  // namespace facetor::testing
