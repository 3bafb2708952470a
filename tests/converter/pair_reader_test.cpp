/*
 * Checks the reading of a DXF drawing as group pairs, a code line and then a value line, from
 * single numbers up to whole drawings turned into surfaces. The builders pairs, face, block and
 * blocksAndEntities put drawings together as text, and readPairs turns such a text into one string
 * to compare. readDefault gives the same kind of string from the two searching readers, as a
 * yardstick for drawings that both ways can read. binaryOf encodes the same text as binary DXF, so
 * the text reading supplies the expected result there. Failing drawings are checked by the
 * exception and by the words on the error stream.
 */
#include "converter/dxf/pair_reader.h"

#include <gtest/gtest.h>

#include "converter/dxf/face_reader.h"
#include "runtime/text/group_pairs.h"
#include "converter/dxf/polyface_reader.h"
#include "runtime/fatal_error.h"
#include "converter/model/messages.h"
#include <cstring>
#include "tests/support/dxf_builder.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::dumpModel;
using testing::TestConversion;
using testing::readAndRound;

// A Fixed16 holds the number times 65536: 1.5 is 98304, and 0.1, which comes to 6553.6, gives
// 6554. Of the whole part the last five digits count, so 123456 reads as 23456 (x 65536 =
// 1537212416) and 4.5e+300, which ends in zeros, gives 0. The product then wraps at 32 bits:
// 40000.5 x 65536 = 2621472768 becomes -1673494528.
TEST(ParseDecimalFixed16, PlainDecimalsAndExponents) {
    const struct {
        const char* text;
        Fixed16 expected;
    } cases[] = {
        {"1.5", 98304},         {"  -2.25 ", -147456}, {"1.5E+02", 150 << 16}, {"1e1", 10 << 16},
        {"8.23903e-006", 0},    // 0.00000823903: nothing within five places
        {"8.23903e-001", 53996},  // as 0.823903, with the rounding step
        {"0.1", 6554},          {"1.0E-01", 6554},     {"+5", 5 << 16},         {"123456", 1537212416},
        {"1.699661669294394e-14", 0}, {"4.5e+300", 0}, {"-.5", -32768},
        {"2.5E", 163840},       {"40000.5", -1673494528},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(parseDecimalFixed16(row.text), row.expected) << row.text;
    }
    // Plain numbers are read as they stand; with an exponent of 0 the same
    // number takes the long way, to the same value.
    for (const char* plain : {"0", "-0", "7", "-12.5", "99999.99999", "123456789.987654321", "0.000015", "-40000.5",
                              "00012.50", "65535.9999999", "3.14159265358979"}) {
        // Both sides come from the function under test, so this shows that its two ways agree; the
        // values themselves are pinned by the table above.
        EXPECT_EQ(parseDecimalFixed16(plain), parseDecimalFixed16(std::string(plain) + "e0")) << plain;
    }
    EXPECT_EQ(parseDecimalInteger("64"), 64);
    EXPECT_EQ(parseDecimalInteger("-4"), -4);
    EXPECT_EQ(parseDecimalInteger("  128"), 128);
}

TEST(GroupPairReader, PairsWithSpacesAndAnyLineEnds) {
    // One text mixes CR LF, LF and a lone CR, pads some codes with blanks, has a blank inside a
    // value and ends without a line end. The last pair must still be given whole.
    const std::string text = "  0\r\nSECTION\n  8\rLAYER 1\r\n100\nAcDbEntity";
    const ScanText scan(text);
    GroupPairReader reader(scan);
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, 0);
    EXPECT_EQ(trimmedValue(scan, *first), "SECTION");
    const auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, 8);
    EXPECT_EQ(trimmedValue(scan, *second), "LAYER 1");
    const auto third = reader.next();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->code, 100);
    EXPECT_EQ(trimmedValue(scan, *third), "AcDbEntity");
    // The end of the text and a line that is no group code look the same to the caller: next()
    // gives an empty result for both.
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(GroupPairReader(ScanText(std::string_view("x\n1\n"))).next());  // not a group code
}

// Group-code lines: blanks around a sign and one to nine digits.
TEST(GroupPairReader, GroupCodeLines) {
    // The sign uses up one of the nine places: -12345678 is read, while -123456789 is refused
    // although 123456789 is taken. Nine digits stay below the 32-bit limit of 2147483647, so an
    // accepted code cannot overflow.
    const struct {
        std::string_view line;
        std::optional<std::int32_t> code;
    } cases[] = {
        {"0", 0},          {"  0", 0},       {" 10", 10},     {"100", 100},     {"1001", 1001},  {"\t8 ", 8},
        {"12 ", 12},       {"  5  \t", 5},   {"000", 0},      {"-5", -5},       {" -12 ", -12},  {"123456789", 123456789},
        {"-12345678", -12345678}, {"", std::nullopt}, {"  ", std::nullopt}, {"1 2", std::nullopt}, {"1-", std::nullopt},
        {"-", std::nullopt}, {"--1", std::nullopt}, {"- 1", std::nullopt}, {"1234567890", std::nullopt},
        {"-123456789", std::nullopt}, {"x", std::nullopt}, {"1x", std::nullopt}, {" +1", std::nullopt},
    };
    for (const auto& c : cases) {
        // A good value line follows each code line, so a missing pair can only be due to the code
        // line itself.
        const std::string text = std::string(c.line) + "\nVALUE\n";
        const auto pair = GroupPairReader(ScanText(text)).next();
        EXPECT_EQ(pair ? std::optional<std::int32_t>(pair->code) : std::nullopt, c.code) << "'" << c.line << "'";
    }
}

// The layer names written to the console come first, each ended by CR LF, then the model dump. The
// expected strings below therefore pin the order in which layers are listed as well as points and
// surfaces.
std::string readPairs(const std::string& text) {
    TestConversion run(text);
    readAndRound(run.conversion, [](Reading& r) { readDrawingAsPairs(r); });
    return run.console.out + dumpModel(run.conversion.model);
}

// Two passes over the same text: the faces of the whole drawing are read before its first mesh,
// which settles the numbering of points and surfaces in the dump.
std::string readDefault(const std::string& text) {
    TestConversion run(text);
    readAndRound(run.conversion, [](Reading& r) {
        read3DFaces(r);
        readPolyfaceMeshes(r);
    });
    return run.console.out + dumpModel(run.conversion.model);
}

TEST(ReadDrawingAsPairs, NewerDrawingsReadRight) {
    // A handle ending in 8 before the layer, subclass markers, corners in
    // reverse code order, one corner group missing (0), an exponent.
    const std::string face =
        "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  5\n48\n330\n1F\n100\nAcDbEntity\n  8\nROOF\n100\nAcDbFace\n"
        " 13\n0\n 23\n1\n 33\n0\n 12\n1\n 22\n1\n 32\n0\n 11\n1.0E+00\n 21\n0\n 31\n0\n 10\n0\n 20\n0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    // Points are numbered in the order of the corner codes, not of the text: p1 is the corner of
    // group 11, although that of 13 stands first. The corner of group 10 is the origin, point 0,
    // which the dump does not list.
    EXPECT_EQ(readPairs(face), "ROOF\r\np1 1 0 0\np2 1 0 1\np3 0 0 1\ns0 L0 0>1>2>3 n0,-1024,0 d0\n");
    // The default reading takes the handle's 8 for the layer code and runs
    // out of corner groups.
    EXPECT_THROW(readDefault(face), FatalError);
}

TEST(ReadDrawingAsPairs, MeshesByTheirRecordFlags) {
    // Wrong counts in 71/72; an invisible edge marked by a negative number;
    // a triangle without 74; a VERTEX record with flags 192 is a vertex.
    std::string mesh = "  0\nPOLYLINE\n  8\nM\n 70\n64\n 71\n99\n 72\n1\n";
    // The four corners of a 4 x 4 square in the drawing's XY plane would need group 20; here 30
    // varies instead, so the model's y runs to -4.
    for (const char* xyz : {"10\n0\n20\n0\n30\n0", "10\n4\n20\n0\n30\n0", "10\n4\n20\n0\n30\n4", "10\n0\n20\n0\n30\n4"}) {
        mesh += "  0\nVERTEX\n  8\nM\n" + std::string(xyz) + "\n 70\n192\n";
    }
    // Groups 71 to 74 count vertices from 1 and a minus sign marks an invisible edge. Only the
    // size of the number picks the vertex, so -4 is the fourth one and the surface is 0>1>2>3.
    mesh += "  0\nVERTEX\n  8\nM\n 70\n128\n 71\n1\n 72\n2\n 73\n3\n 74\n-4\n";
    mesh += "  0\nVERTEX\n  8\nM\n 70\n128\n 71\n-1\n 72\n3\n 73\n4\n";
    // A polyline with flags 8 is no mesh: its layer LINES is still listed on the console, but it
    // adds no surface to the dump.
    mesh += "  0\nSEQEND\n  0\nPOLYLINE\n  8\nLINES\n 70\n8\n  0\nSEQEND\n  0\nEOF\n";
    EXPECT_EQ(readPairs(mesh),
              "M\r\nLINES\r\np1 4 0 0\np2 4 -4 0\np3 0 -4 0\n"
              "s0 L0 0>1>2>3 n0,0,-1024 d0\n"
              "s1 L0 0>2>3 n0,0,0 d0\n");
}

TEST(ReadDrawingAsPairs, PlainDrawingsReadAsByDefault) {
    using testing::Corner;
    // The second face on layer A stands after the mesh, while readDefault reads it before the
    // mesh. Equal dumps thus also require the pair reading to number the faces ahead of the
    // meshes.
    const std::string text = testing::drawing(
        testing::faceEntity("A", {{{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "10"}, {"7", "8", "10"}}}) +
        testing::polyfaceEntity("B", {{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}, {"1", "1", "1"}},
                                {{"1", "2", "3", "4"}, {"1", "-2"}, {"4", "3", "2", "4"}}) +
        testing::faceEntity("A", {{{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}}));
    EXPECT_EQ(readPairs(text), readDefault(text));
}

TEST(LooksLikeNewerDrawing, HandlesOrSubclassMarkers) {
    EXPECT_TRUE(looksLikeNewerDrawing(ScanText(std::string_view("  0\nLINE\n  5\n2F\n  8\n0\n"))));
    EXPECT_TRUE(looksLikeNewerDrawing(ScanText(std::string_view("  0\nLINE\n100\nAcDbEntity\n"))));
    // Here 5 and 100 stand as values, of groups 8 and 62. They must not count, since only a code
    // line can announce a handle or a subclass marker.
    EXPECT_FALSE(looksLikeNewerDrawing(ScanText(std::string_view("  0\nLINE\n  8\n5\n 62\n100\n"))));
}



// "code\nvalue\n" for each pair.
std::string pairs(std::initializer_list<std::pair<int, std::string>> list) {
    std::string text;
    for (const auto& [code, value] : list) text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

std::string face(const std::string& layer, const std::array<std::array<double, 3>, 4>& corners) {
    std::string text = pairs({{0, "3DFACE"}, {8, layer}});
    for (int k = 0; k < 4; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            std::string value = std::to_string(corners[static_cast<std::size_t>(k)][static_cast<std::size_t>(axis)]);
            // The tens digit of the code gives the axis and the units digit the corner: the z
            // (axis 2) of corner 3 is group 10 + 20 + 3 = 33.
            text += pairs({{10 + 10 * axis + k, value}});
        }
    }
    return text;
}

// A drawing of blocks (BLOCKS section) and model-space entities.
std::string blocksAndEntities(const std::string& blocks, const std::string& entities) {
    return pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + pairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) +
           entities + pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

// The base argument sets the x of the block's base point only; y and z are 0.
std::string block(const std::string& name, const std::string& base, const std::string& entities) {
    return pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, base}, {20, "0"}, {30, "0"}}) + entities +
           pairs({{0, "ENDBLK"}, {8, "0"}});
}

// The points of a reading, in model axes: x, -z (up), y.
std::string pointsRead(const std::string& text) {
    const std::string dump = readPairs(text);
    std::string points;
    std::size_t at = 0;
    // The line feed in front of the p means that a point line is found only after another line.
    // The layer names at the head of the dump provide one for the first point.
    while ((at = dump.find("\np", at)) != std::string::npos) {
        const std::size_t end = dump.find('\n', at + 1);
        points += dump.substr(dump.find(' ', at) + 1, end - dump.find(' ', at) - 1) + ";";
        // Going on from the line feed that ends this point, not from the character after it, lets
        // the search match a point on the very next line.
        at = end;
    }
    return points;
}

// A corner first has the base taken off, then is scaled, turned and moved. The block corner (2,0)
// less the base (1,0) is (1,0); with 50 = 90 it turns to (0,1), which is 0 0 1 in model axes. A
// corner that lands on the origin drops out of the list, so some rows show three points for a
// face. A column count of 0 places nothing.
TEST(ReadDrawingAsPairs, InsertsPlaceBlocks) {
    // One face of a unit square at (1,0)-(2,1), the block's base (1,0,0).
    const std::string blocks = block("SQ", "1", face("0", {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}));
    // Points in model axes (x, -z, y); the origin is not listed.
    const struct {
        std::string insert;  // the groups after the block name
        const char* points;
    } cases[] = {
        {pairs({{10, "10"}}), "10 0 0;11 0 0;11 0 1;10 0 1;"},
        {pairs({{41, "2"}, {42, "2"}, {43, "2"}}), "2 0 0;2 0 2;0 0 2;"},
        {pairs({{41, "1"}, {42, "3"}, {30, "4"}}), "0 -4 0;1 -4 0;1 -4 3;0 -4 3;"},
        {pairs({{50, "90"}}), "0 0 1;-1 0 1;-1 0 0;"},
        // Seen from below: the insert's X axis is the drawing's -X; facing
        // -Y: its Y axis is the drawing's Z.
        {pairs({{10, "5"}, {230, "-1"}}), "-5 0 0;-6 0 0;-6 0 1;-5 0 1;"},
        {pairs({{10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "-1"}, {230, "0"}}), "1 0 0;1 -1 0;0 -1 0;"},
        // Array inserts: columns 10 apart; rows turned with the insert.
        {pairs({{70, "2"}, {44, "10"}}), "1 0 0;1 0 1;0 0 1;10 0 0;11 0 0;11 0 1;10 0 1;"},
        {pairs({{50, "90"}, {71, "2"}, {45, "10"}}), "0 0 1;-1 0 1;-1 0 0;-10 0 0;-10 0 1;-11 0 1;-11 0 0;"},
        {pairs({{70, "5"}, {71, "5"}}), "1 0 0;1 0 1;0 0 1;"},  // no spacing: one place
        {pairs({{70, "0"}}), ""},
    };
    for (const auto& row : cases) {
        // The block is defined as SQ and placed as sq, so each row also depends on block names
        // matching in either case.
        const std::string text = blocksAndEntities(blocks, pairs({{0, "INSERT"}, {8, "0"}, {2, "sq"}}) + row.insert);
        EXPECT_EQ(pointsRead(text), row.points) << row.insert;
    }
}

// Entities on layer 0 in a block take the layer of the insert that places it. INNER's unit face
// passes through OUTER's insert, itself on layer 0, and ends up on RED, while the KEEP face holds
// its own layer. UNUSED is never placed, and group 67 = 1 marks paper space, so neither NEVER nor
// PAPER may be listed.
TEST(ReadDrawingAsPairs, ModelSpaceOnlyWithLayersPassedDown) {
    const std::string unit = face("0", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
    const std::string blocks =
        block("INNER", "0", unit + face("KEEP", {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}})) +
        block("OUTER", "0", pairs({{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {30, "5"}})) +
        block("UNUSED", "0", face("NEVER", {{{7, 7, 7}, {8, 7, 7}, {8, 8, 7}, {7, 8, 7}}}));
    const std::string entities = pairs({{0, "INSERT"}, {8, "RED"}, {2, "OUTER"}, {10, "100"}}) +
                                 pairs({{0, "3DFACE"}, {8, "PAPER"}, {67, "1"}, {10, "1"}});
    // The offsets of nested inserts add up: x 100 from the outer one and z 5 from the inner one
    // bring INNER's origin to (100, 0, 5), which is p1 100 -5 0. The two faces share an edge and
    // so the points 1 and 2.
    EXPECT_EQ(readPairs(blocksAndEntities(blocks, entities)),
              "RED\r\nKEEP\r\np1 100 -5 0\np2 101 -5 0\np3 101 -5 1\np4 100 -5 1\np5 101 -6 0\np6 100 -6 0\n"
              "s0 L0 1>2>3>4 n0,-1024,0 d1280\ns1 L1 1>2>5>6 n0,0,-1024 d0\n");
}

TEST(ReadDrawingAsPairs, PolygonMeshesAndMeshEntities) {
    // A 2 x 3 polygon mesh, open, then closed in N; a MESH of a triangle
    // and a quadrilateral (the 92 of the proxy graphics before the marker
    // is not the vertex count).
    std::string grid;
    // Vertices go out row by row, with N (group 72) running fastest, as a polygon mesh expects;
    // exchanging the loops would join the wrong corners.
    for (int m = 0; m < 2; ++m) {
        for (int n = 0; n < 3; ++n) {
            grid += pairs({{0, "VERTEX"}, {8, "G"}, {10, std::to_string(n)}, {20, std::to_string(m)}, {30, "0"}, {70, "64"}});
        }
    }
    const auto polymesh = [&](const char* flags) {
        return pairs({{0, "POLYLINE"}, {8, "G"}, {70, flags}, {71, "2"}, {72, "3"}}) + grid + pairs({{0, "SEQEND"}});
    };
    // Group 93 counts the entries of the face list, not the faces: 3 0 1 2 and 4 0 0 2 3 make 4 +
    // 5 = 9. Vertices count from 0 here, unlike those in 71 to 74 of a polyface. With z at 9 no
    // vertex falls on the origin, so vertex k is point k + 1.
    const std::string mesh = pairs({{0, "MESH"}, {8, "M"}, {100, "AcDbEntity"}, {92, "9512"}, {100, "AcDbSubDMesh"},
                                    {71, "2"}, {91, "0"}, {92, "4"}, {10, "0"}, {20, "0"}, {30, "9"}, {10, "1"},
                                    {20, "0"}, {30, "9"}, {10, "1"}, {20, "1"}, {30, "9"}, {10, "0"}, {20, "1"},
                                    {30, "9"}, {93, "9"}, {90, "3"}, {90, "0"}, {90, "1"}, {90, "2"}, {90, "4"},
                                    {90, "0"}, {90, "0"}, {90, "2"}, {90, "3"}, {94, "0"}});
    const auto surfaces = [](const std::string& dump) {
        std::size_t count = 0;
        for (std::size_t at = dump.find("\ns"); at != std::string::npos; at = dump.find("\ns", at + 1)) ++count;
        return count;
    };
    // Open, the 2 x 3 grid has (2 - 1) x (3 - 1) = 2 cells. Flag 32 on top of 16 closes it in N,
    // which gives (2 - 1) x 3 = 3.
    EXPECT_EQ(surfaces(readPairs(testing::drawing(polymesh("16")))), 2u);
    EXPECT_EQ(surfaces(readPairs(testing::drawing(polymesh("48")))), 3u);  // closed in N: round to the first column
    const std::string meshRead = readPairs(testing::drawing(mesh));
    EXPECT_EQ(surfaces(meshRead), 2u) << meshRead;  // the quadrilateral 0 0 2 3 keeps three corners
    // The blank after the last number matters: without it, a surface 1>2>3>4 would pass as well.
    EXPECT_NE(meshRead.find("1>2>3 "), std::string::npos) << meshRead;
    EXPECT_NE(meshRead.find("1>3>4 "), std::string::npos) << meshRead;
}

// The pairs as binary DXF: two-byte group codes after a header that names
// a later version, or one-byte codes (R12) without one.
std::string binaryOf(const std::string& textPairs, bool shortCodes) {
    // The length is given because the signature ends in a NUL, where a string built from the bare
    // literal would stop: 18 letters and blanks, CR, LF, 0x1A and NUL make 22.
    std::string bytes("AutoCAD Binary DXF\r\n\x1a\0", 22);
    const auto code = [&](int value) {
        if (shortCodes && value < 255) {
            bytes.push_back(static_cast<char>(value));
            return;
        }
        if (shortCodes) bytes.push_back(static_cast<char>(255));
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    // Writes the low byte first whatever the machine's own order. A negative int widened to 64
    // bits keeps its two's complement, so -3 in two bytes is FD FF.
    const auto little = [&](std::uint64_t value, int width) {
        for (int k = 0; k < width; ++k) bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    };
    std::string text = textPairs;
    if (!shortCodes) text = pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}}) + text;
    std::size_t at = 0;
    // Takes a code line and a value line at a time. The text must end in a line feed: otherwise
    // valueEnd is npos, npos + 1 is 0, and the loop would start over from the top.
    while (at < text.size()) {
        const std::size_t codeEnd = text.find('\n', at);
        const std::size_t valueEnd = text.find('\n', codeEnd + 1);
        const int group = std::stoi(text.substr(at, codeEnd - at));
        const std::string value = text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        at = valueEnd + 1;
        code(group);
        // A binary pair does not state its value's size, which follows from the group code alone.
        // These ranges must agree with the reader's, or the pairs after a mismatch would be read
        // from the wrong byte.
        if ((group >= 10 && group <= 59) || (group >= 210 && group <= 239)) {
            const double number = std::stod(value);
            std::uint64_t raw = 0;
            // Copies the bits of the double unchanged; a cast would convert the number to an
            // integer and lose its fraction.
            std::memcpy(&raw, &number, sizeof raw);
            little(raw, 8);
        } else if (group >= 60 && group <= 79) {
            little(static_cast<std::uint64_t>(std::stoi(value)), 2);
        } else if (group >= 90 && group <= 99) {
            little(static_cast<std::uint64_t>(std::stoi(value)), 4);
        } else {
            bytes += value;
            bytes.push_back('\0');
        }
    }
    return bytes;
}

TEST(ReadDrawingAsPairs, BinaryDrawingsReadAsTheirText) {
    const std::string text = blocksAndEntities(
        block("B", "0.5", face("0", {{{1, 0, 0}, {2, 0.25, 0}, {2, 1, 0}, {1, 1, 0}}})),
        pairs({{0, "INSERT"}, {8, "Tavolo 3"}, {2, "B"}, {10, "3"}, {50, "30"}}) +
            face("Tavolo", {{{1.5, 2.75, -3}, {4, 0, 0}, {4, 5, 1e-3}, {1.5, 2.75, -3}}}) +
            pairs({{0, "POLYLINE"}, {8, "P"}, {70, "64"}, {71, "3"}, {72, "1"}, {0, "VERTEX"}, {10, "9"}, {70, "192"},
                   {0, "VERTEX"}, {20, "9"}, {70, "192"}, {0, "VERTEX"}, {30, "9"}, {70, "192"}, {0, "VERTEX"},
                   {70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"}, {0, "SEQEND"}}));
    const std::string expected = readPairs(text);
    // Checked apart from the comparisons below, which would also hold if both forms cut the names
    // short in the same way.
    EXPECT_NE(expected.find("Tavolo 3\r\nTavolo\r\nP\r\n"), std::string::npos) << expected;  // whole names
    EXPECT_EQ(readPairs(binaryOf(text, false)), expected);
    EXPECT_EQ(readPairs(binaryOf(text, true)), expected);
    // Cut inside the last pair's value.
    TestConversion cut(binaryOf(text, false).substr(0, binaryOf(text, false).size() - 3));
    // The last pair is code 0 with the value EOF and its NUL. Dropping three bytes leaves the E,
    // so the value has begun but has no end.
    EXPECT_THROW(readAndRound(cut.conversion, [](Reading& r) { readDrawingAsPairs(r); }), FatalError);
    EXPECT_NE(cut.console.err.find("the binary drawing ends inside the pair at byte "), std::string::npos);
}

TEST(ReadDrawingAsPairs, BadDrawingsSayWhatAndWhere) {
    const auto insert = [](const std::string& name, const std::string& more = "") {
        return pairs({{0, "INSERT"}, {8, "0"}, {2, name}}) + more;
    };
    std::string longLine = pairs({{0, "LINE"}, {8, "0"}});
    // The filler makes the block more than 100,000 pairs long without adding a surface. Placed in
    // 30,000 columns it comes to over 3,000,000,000 pairs, far beyond the limit. The column
    // spacing in the insert is needed, as an array without spacing counts as one place.
    for (int k = 0; k < 100000; ++k) longLine += pairs({{999, "x"}});
    const struct {
        std::string drawing;
        const char* said;
    } cases[] = {
        {blocksAndEntities("", insert("NOPE")), "INSERT at line 11 places block 'NOPE', which the drawing does not define"},
        {blocksAndEntities(block("A", "0", insert("B")) + block("B", "0", insert("A")), insert("A")),
         "block 'A' places itself"},
        {testing::drawing(pairs({{0, "MESH"}, {8, "M"}, {92, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {93, "4"},
                                 {90, "3"}, {90, "0"}, {90, "0"}, {90, "7"}})),
         "MESH at line 5: a face names vertex 7 of 1"},
        {testing::drawing(pairs({{0, "MESH"}, {8, "M"}, {92, "2"}, {10, "0"}, {20, "0"}, {30, "0"}, {93, "0"}})),
         "2 vertices announced, 1 given"},
        {testing::drawing(pairs({{0, "MESH"}, {8, "M"}, {92, "0"}, {93, "2"}, {90, "5"}, {90, "0"}})),
         "a face of 5 corners"},
        {testing::drawing(pairs({{0, "POLYLINE"}, {8, "G"}, {70, "16"}, {71, "3"}, {72, "3"}, {0, "VERTEX"},
                                 {70, "64"}, {0, "SEQEND"}})),
         "a polygon mesh of 3 x 3 vertices holds 1"},
        // (A block that gives no surface is not placed at all: this one has a face.)
        {blocksAndEntities(block("BIG", "0", face("0", {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}}) + longLine),
                           insert("BIG", pairs({{70, "30000"}, {44, "1"}}))),
         "the blocks placed come to more than 33,554,432 group pairs"},
    };
    for (const auto& row : cases) {
        TestConversion run(row.drawing);
        try {
            readAndRound(run.conversion, [](Reading& r) { readDrawingAsPairs(r); });
            // Records the failure and lets the loop go on to the remaining drawings, where FAIL()
            // would leave the test.
            ADD_FAILURE() << "no error: " << row.said;
        } catch (const FatalError& error) {
            // The exception carries the same general text for each of these drawings; what tells
            // them apart is the detail on the error stream, checked below.
            EXPECT_STREQ(error.what(), messages::kUnknownDxfParts);
        }
        EXPECT_NE(run.console.err.find(row.said), std::string::npos) << run.console.err;
    }
}

}  // namespace
}  // namespace facetor
