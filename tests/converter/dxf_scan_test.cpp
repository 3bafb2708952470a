#include "converter/dxf/dxf_scan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>

using namespace std::string_view_literals;

namespace facetor {
namespace {

std::optional<std::size_t> find(std::string_view text, std::string_view keyword, std::size_t from = 0) {
    const ScanText scan(text);
    return findKeyword(scan, keyword, from, scan.size());
}

TEST(FindKeyword, MatchesWhenFollowedByAByteBelowZero) {
    EXPECT_EQ(find("0\n3dface\n", "3DFACE"), 2u);
    EXPECT_EQ(find("0\n3DFace 8", "3DFACE"), 2u);
    EXPECT_EQ(find("3DFACE-1", "3DFACE"), 0u);
    EXPECT_EQ(find("3DFACE.", "3DFACE"), 0u);
    EXPECT_EQ(find("3DFACE\r\n", "3DFACE"), 0u);
    EXPECT_EQ(find("X3DFACE\n", "3DFACE"), 1u);  // the match need not start a token
    EXPECT_EQ(find("3DFACE", "3DFACE"), 0u);     // the end of the text reads as NUL
    EXPECT_EQ(find("3DFACES\n", "3DFACE"), std::nullopt);
    EXPECT_EQ(find("3DFACE:\n", "3DFACE"), std::nullopt);  // ':' is not below '0'
    EXPECT_EQ(find("3DFACE1\n", "3DFACE"), std::nullopt);
    EXPECT_EQ(find("3DFAC", "3DFACE"), std::nullopt);
    EXPECT_EQ(find("", "3DFACE"), std::nullopt);
}

TEST(FindKeyword, GroupCodesMatchInsideOtherTokens) {
    EXPECT_EQ(find(" 11\n 2.10\n 10\n", "10"), 7u);       // inside the value 2.10
    EXPECT_EQ(find("110\n330\n", "10"), 1u);               // inside a handle
    EXPECT_EQ(find(" 28\n1.8\n  8\n", "8"), 2u);           // the end of group code 28
    EXPECT_EQ(find("FLOOR10\n 10\n", "10"), 5u);           // the end of a layer name
    EXPECT_EQ(find(" 100\n 10\n", "10"), 6u);              // 100 continues with a digit
}

TEST(FindKeyword, StartAndEndBounds) {
    EXPECT_EQ(find(" 10\n 10\n", "10", 2), 5u);
    EXPECT_EQ(find(" 10\n", "10", 4), std::nullopt);
    EXPECT_EQ(find(" 10\n", "10", 40), std::nullopt);  // starting beyond the end
    const ScanText text(std::string_view(" 73\n 5\nVERTEX\n"));
    EXPECT_EQ(findKeyword(text, "73", 0, 7), 1u);
    EXPECT_EQ(findKeyword(text, "73", 0, 1), std::nullopt);  // gives up on the last byte before the end
}

TEST(SkipToken, TokensAndSeparators) {
    const ScanText text(std::string_view("  +,\0\r\n12.5 -3#x\tA:B"sv));
    EXPECT_EQ(skipToToken(text, 0), 7u);  // spaces, '+', ',', NUL, CR, LF are separators
    EXPECT_EQ(skipToken(text, 0), 12u);   // the token 12.5 passed
    EXPECT_EQ(skipToken(text, 9), 12u);   // from inside a token: the rest of it
    EXPECT_EQ(skipToken(text, 12), 17u);  // "-3#x" is one token, the tab separates
    EXPECT_EQ(skipToken(text, 17), 19u);  // "A", then ':' separates
    EXPECT_EQ(skipToken(text, 19), text.size());
    EXPECT_EQ(skipToken(text, text.size()), text.size());
}

TEST(ReadGroupValue, MovesPastTheValueOrStaysWhenNotFound) {
    DxfScanner scan(ScanText(std::string_view(" 10\r\n1.5\r\n 20\r\n-2\r\n")));
    EXPECT_EQ(scan.readGroupValue("10"), 98304);
    EXPECT_EQ(scan.cursor, 11u);  // on the token after the value
    EXPECT_EQ(scan.readGroupValue("30"), std::nullopt);
    EXPECT_EQ(scan.cursor, 11u);
    EXPECT_EQ(scan.readGroupValue("20"), -131072);
    EXPECT_EQ(scan.readGroupValue("20"), std::nullopt);
}

TEST(ScanText, LineEndsReadAsNul) {
    for (std::string_view text : {"8\r\nA\r\n"sv, "8\nA\n"sv, "8\rA\r"sv}) {
        DxfScanner scan{ScanText(text)};
        const auto found = findKeyword(scan.text, "8", 0, text.size());
        ASSERT_TRUE(found);
        EXPECT_EQ(scan.text.at(skipToken(scan.text, *found)), 'A');
    }
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

// The search exactly as the rules say it, one position after another.
std::optional<std::size_t> literalFindKeyword(const ScanText& text, std::string_view keyword, std::size_t from,
                                              std::size_t end) {
    if (from >= end) return std::nullopt;
    for (std::size_t c = from;; ++c) {
        std::size_t k = 0;
        while (true) {
            const unsigned char textByte = foldCase(text.at(c + k));
            if (k == keyword.size()) {
                if (textByte < '0') return c;
                break;
            }
            if (static_cast<unsigned char>(keyword[k]) != textByte) break;
            ++k;
        }
        if (c + k + 1 >= end) return std::nullopt;
    }
}

std::string randomText(std::mt19937& random, std::size_t size) {
    static constexpr char kAlphabet[] = "0123456789AVERTXSQNDvertx3DFACEdface \n\r.-:\x7f\x01";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);  // includes the NUL
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(kAlphabet[pick(random)]);
    return text;
}

TEST(FindKeyword, AgreesWithTheLiteralSearch) {
    std::mt19937 random(12345);
    const std::string_view keywords[] = {"10", "8", "3", "VERTEX", "SEQEND", "73", "EX", "A", "3DFACE", "3D", "POLYLINE"};
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(random, random() % 160);
        const ScanText scan(text);
        DxfScanner scanner(scan);
        std::size_t from = 0;
        for (int query = 0; query < 20; ++query) {
            const std::string_view keyword = keywords[random() % std::size(keywords)];
            from += random() % 6;
            const std::size_t end = (random() % 3 == 0) ? from + random() % 12 : text.size() + random() % 2;
            const auto expected = literalFindKeyword(scan, keyword, from, end);
            ASSERT_EQ(findKeyword(scan, keyword, from, end), expected) << keyword << " from " << from << " end " << end;
            ASSERT_EQ(scanner.find(keyword, from, end), expected)
                << "remembered: " << keyword << " from " << from << " end " << end << " in " << text;
        }
    }
}

}  // namespace
}  // namespace facetor
