#include "converter/dxf/pair_reader.h"

#include <gtest/gtest.h>

#include "converter/dxf/face_reader.h"
#include "runtime/group_pairs.h"
#include "converter/dxf/polyface_reader.h"
#include "runtime/fatal_error.h"
#include "tests/support/dxf_builder.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

using testing::dumpModel;
using testing::TestConversion;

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
    EXPECT_EQ(parseDecimalInteger("64"), 64);
    EXPECT_EQ(parseDecimalInteger("-4"), -4);
    EXPECT_EQ(parseDecimalInteger("  128"), 128);
}

TEST(GroupPairReader, PairsWithSpacesAndAnyLineEnds) {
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
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(GroupPairReader(ScanText(std::string_view("x\n1\n"))).next());  // not a group code
}

std::string readPairs(const std::string& text) {
    TestConversion run(text);
    readDrawingAsPairs(run.conversion);
    return run.console.out + dumpModel(run.conversion.model);
}

std::string readDefault(const std::string& text) {
    TestConversion run(text);
    read3DFaces(run.conversion);
    readPolyfaceMeshes(run.conversion);
    return run.console.out + dumpModel(run.conversion.model);
}

TEST(ReadDrawingAsPairs, NewerDrawingsReadRight) {
    // A handle ending in 8 before the layer, subclass markers, corners in
    // reverse code order, one corner group missing (0), an exponent.
    const std::string face =
        "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  5\n48\n330\n1F\n100\nAcDbEntity\n  8\nROOF\n100\nAcDbFace\n"
        " 13\n0\n 23\n1\n 33\n0\n 12\n1\n 22\n1\n 32\n0\n 11\n1.0E+00\n 21\n0\n 31\n0\n 10\n0\n 20\n0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    EXPECT_EQ(readPairs(face), "ROOF\r\np1 1 0 0\np2 1 0 1\np3 0 0 1\ns0 L0 0>1>2>3 n0,-1024,0 d0\n");
    // The default reading takes the handle's 8 for the layer code and runs
    // out of corner groups.
    EXPECT_THROW(readDefault(face), FatalError);
}

TEST(ReadDrawingAsPairs, MeshesByTheirRecordFlags) {
    // Wrong counts in 71/72; an invisible edge marked by a negative number;
    // a triangle without 74; a VERTEX record with flags 192 is a vertex.
    std::string mesh = "  0\nPOLYLINE\n  8\nM\n 70\n64\n 71\n99\n 72\n1\n";
    for (const char* xyz : {"10\n0\n20\n0\n30\n0", "10\n4\n20\n0\n30\n0", "10\n4\n20\n0\n30\n4", "10\n0\n20\n0\n30\n4"}) {
        mesh += "  0\nVERTEX\n  8\nM\n" + std::string(xyz) + "\n 70\n192\n";
    }
    mesh += "  0\nVERTEX\n  8\nM\n 70\n128\n 71\n1\n 72\n2\n 73\n3\n 74\n-4\n";
    mesh += "  0\nVERTEX\n  8\nM\n 70\n128\n 71\n-1\n 72\n3\n 73\n4\n";
    mesh += "  0\nSEQEND\n  0\nPOLYLINE\n  8\nLINES\n 70\n8\n  0\nSEQEND\n  0\nEOF\n";
    EXPECT_EQ(readPairs(mesh),
              "M\r\nLINES\r\np1 4 0 0\np2 4 -4 0\np3 0 -4 0\n"
              "s0 L0 0>1>2>3 n0,0,-1024 d0\n"
              "s1 L0 0>2>3 n0,0,0 d0\n");
}

TEST(ReadDrawingAsPairs, PlainDrawingsReadAsByDefault) {
    using testing::Corner;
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
    EXPECT_FALSE(looksLikeNewerDrawing(ScanText(std::string_view("  0\nLINE\n  8\n5\n 62\n100\n"))));
}

}  // namespace
}  // namespace facetor
