#include "converter/dxf/dxf_scan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "tests/support/random_text.h"

using namespace std::string_view_literals;

namespace facetor {
namespace {

TEST(ReadGroupValue, MovesPastTheValueOrStaysWhenNotFound) {
    DxfScanner scan(ScanText(std::string_view(" 10\r\n1.5\r\n 20\r\n-2\r\n")));
    EXPECT_EQ(scan.readGroupValue("10"), 98304);
    EXPECT_EQ(scan.cursor, 11u);  // on the token after the value
    EXPECT_EQ(scan.readGroupValue("30"), std::nullopt);
    EXPECT_EQ(scan.cursor, 11u);
    EXPECT_EQ(scan.readGroupValue("20"), -131072);
    EXPECT_EQ(scan.readGroupValue("20"), std::nullopt);
}

using testing::randomText;

// The remembered answers, and those of an index of some of the words
// (built a few bytes of the text to a thread), give what a fresh search
// gives, for searches from positions that move forward with ends near and
// far.
TEST(DxfScanner, RememberedAndIndexedAnswersAgreeWithAFreshSearch) {
    std::mt19937 random(12345);
    const std::string_view keywords[] = {"10", "8", "3", "VERTEX", "SEQEND", "73", "EX", "A", "3DFACE", "3D", "POLYLINE", "12A"};
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(random, random() % 160);
        const ScanText scan(text);
        DxfScanner scanner(scan);
        // More words than one pass takes (four), of every kind of test, and
        // tests of other offsets among those of the same one ("12A").
        const WordIndex index(scan, {"3DFACE", "12A", "POLYLINE", "3D", "10", "8", "VERTEX", "EX", "A"}, kKeywordFollowLimit,
                              Parallelism{1 + static_cast<unsigned>(round % 4), 1});
        DxfScanner indexed(scan, &index);
        std::size_t from = 0;
        for (int query = 0; query < 20; ++query) {
            const std::string_view keyword = keywords[random() % std::size(keywords)];
            from += random() % 6;
            const std::size_t end = (random() % 3 == 0) ? from + random() % 12 : text.size() + random() % 2;
            const auto expected = findKeyword(scan, keyword, from, end);
            ASSERT_EQ(scanner.find(keyword, from, end), expected)
                << "remembered: " << keyword << " from " << from << " end " << end << " in " << text;
            ASSERT_EQ(indexed.find(keyword, from, end), expected)
                << "indexed: " << keyword << " from " << from << " end " << end << " in " << text;
        }
    }
}

}  // namespace
}  // namespace facetor
