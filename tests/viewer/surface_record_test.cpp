// How surface records are split into material head, ring and tail.
#include "viewer/surface_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace facetor::viewer {
namespace {

struct RecordCase {
    const char* record;
    std::size_t pointCount;
    const char* head;
    std::vector<std::uint16_t> ring;
    SurfaceKind kind;
    const char* tail;
};

TEST(SurfaceRecord, SplitsAsTheConverterWrites) {
    const RecordCase cases[] = {
        {"0,shade,0,colour,0,1,2,3,1,0,0,0", 3, "0,shade,0,colour,0", {1, 2, 3, 1}, SurfaceKind::shaded, ""},
        {"0,shade,7,colour,1,2,1,7,6,2,0,0,256,label", 7, "0,shade,7,colour,1", {2, 1, 7, 6, 2}, SurfaceKind::shaded, ",label"},
        {"0,shade,7,colour,1,1,0,4,7,1,-256,0,0,label", 7, "0,shade,7,colour,1", {1, 0, 4, 7, 1}, SurfaceKind::shaded, ",label"},
        {"1,GLOW,15,colour,2,4,5,6,7,4,0,-256,0", 7, "1,GLOW,15,colour,2", {4, 5, 6, 7, 4}, SurfaceKind::shaded, ""},
        // The converter's replacement on a line, and on a point.
        {"0,0,0,colour,0,1,3,1", 3, "0,0,0,colour,0", {1, 3, 1}, SurfaceKind::plain, ""},
        {"0,0,0,colour,0,4,4", 4, "0,0,0,colour,0", {4, 4}, SurfaceKind::plain, ""},
        // Mapped: one index; a number after it is the tail.
        {"1,map,3,5,8", 5, "1,map,3", {5}, SurfaceKind::mapped, ",8"},
        {"2,Bitmap,5,0,1", 10, "2,Bitmap,5", {0}, SurfaceKind::mapped, ",1"},
        {"2,map,5,0", 10, "2,map,5", {0}, SurfaceKind::mapped, ""},
        // A keyword in the tail only does not shade.
        {"1,0,0,colour,3,1,2,3,1,shade", 3, "1,0,0,colour,3", {1, 2, 3, 1}, SurfaceKind::plain, ",shade"},
        // A tail without a comma starts inside the last number's field.
        {"0,shade,7,colour,1,1,2,3,1,0,0,-12label", 3, "0,shade,7,colour,1", {1, 2, 3, 1}, SurfaceKind::shaded, "label"},
        {"7,0,0,colour,3,1,2,3,1x", 3, "7,0,0,colour,3", {1, 2, 3, 1}, SurfaceKind::plain, "x"},
        // A number in the tail: the field after COLOUR ends the head.
        {"7,0,0,colour,3,1,2,3,1,5", 5, "7,0,0,colour,3", {1, 2, 3, 1}, SurfaceKind::plain, ",5"},
        // A point met twice on the ring.
        {"0,shade,0,colour,0,1,2,1,3,1,0,0,0", 3, "0,shade,0,colour,0", {1, 2, 1, 3, 1}, SurfaceKind::shaded, ""},
        // No COLOUR word: the split that ends latest.
        {"red,1,2,3,1", 3, "red", {1, 2, 3, 1}, SurfaceKind::plain, ""},
        {"5,5,5,1,2,1", 2, "5,5,5", {1, 2, 1}, SurfaceKind::plain, ""},
    };
    for (const RecordCase& c : cases) {
        const auto reading = readSurfaceRecord(c.record, c.pointCount);
        const Surface* surface = std::get_if<Surface>(&reading);
        ASSERT_NE(surface, nullptr) << c.record;
        EXPECT_EQ(surface->head, c.head) << c.record;
        EXPECT_EQ(surface->ring, c.ring) << c.record;
        EXPECT_EQ(surface->kind, c.kind) << c.record;
        EXPECT_EQ(surface->tail, c.tail) << c.record;
    }
}

TEST(SurfaceRecord, FaultsSayWhatIsMissing) {
    const struct {
        const char* record;
        std::size_t pointCount;
        std::uint32_t missingPoint;
    } cases[] = {
        {"0,shade,0,colour,0,1,2,9,1,0,0,0", 3, 9},
        {"0,0,0,colour,0,4,4", 3, 4},
        {"1,map,3,7", 5, 7},
        {"0,shade,0,colour,0", 3, 0},
        {"0,shade,0,colour,0,1,2,1,0,0,0", 3, 0},  // shaded needs three edges
        {"0,shade,0,colour,0,1,2,3,0,0,0", 3, 0},  // the ring does not close
        {"0,shade,0,colour,0,1,2,3,1,0,0", 3, 0},  // a normal field short
        {"0,0,0,colour,0,01,3,01", 3, 0},          // not in count form
        {"0,0,0,colour,0,1,65536,1", 3, 0},
        {"", 3, 0},
        {",,,", 3, 0},
    };
    for (const auto& c : cases) {
        const auto reading = readSurfaceRecord(c.record, c.pointCount);
        const RecordFault* fault = std::get_if<RecordFault>(&reading);
        ASSERT_NE(fault, nullptr) << c.record;
        EXPECT_EQ(fault->missingPoint, c.missingPoint) << c.record;
    }
}

TEST(SurfaceRecord, LongRecordsStayLinear) {
    // 60,000 fields of one index: every start closes everywhere after it.
    std::string record = "0,0,0,colour,0";
    for (int i = 0; i < 60000; ++i) record += ",1";
    const auto reading = readSurfaceRecord(record, 1);
    const Surface* surface = std::get_if<Surface>(&reading);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->ring.size(), 60000u);
    EXPECT_EQ(surface->tail, "");
}

}  // namespace
}  // namespace facetor::viewer
