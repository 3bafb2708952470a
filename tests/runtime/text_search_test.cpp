#include "runtime/text/text_search.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "tests/support/random_text.h"

using namespace std::string_view_literals;

namespace facetor {
namespace {

std::optional<std::size_t> find(std::string_view text, std::string_view word, std::size_t from = 0,
                                unsigned char followLimit = '0') {
    const ScanText scan(text);
    return findWord(scan, word, from, scan.size(), followLimit);
}

TEST(FindWord, MatchesWhenFollowedByAByteBelowTheLimit) {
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
    // Below '.': '.' no longer ends a word, '-' still does.
    EXPECT_EQ(find("3DFACE.1 3DFACE.", "3DFACE", 0, '.'), std::nullopt);
    EXPECT_EQ(find("3DFACE.1 3DFACE-", "3DFACE", 0, '.'), 9u);
}

TEST(FindWord, GroupCodesMatchInsideOtherTokens) {
    EXPECT_EQ(find(" 11\n 2.10\n 10\n", "10"), 7u);  // inside the value 2.10
    EXPECT_EQ(find("110\n330\n", "10"), 1u);          // inside a handle
    EXPECT_EQ(find(" 28\n1.8\n  8\n", "8"), 2u);      // the end of group code 28
    EXPECT_EQ(find("FLOOR10\n 10\n", "10"), 5u);      // the end of a layer name
    EXPECT_EQ(find(" 100\n 10\n", "10"), 6u);         // 100 continues with a digit
}

TEST(FindWord, StartAndEndBounds) {
    EXPECT_EQ(find(" 10\n 10\n", "10", 2), 5u);
    EXPECT_EQ(find(" 10\n", "10", 4), std::nullopt);
    EXPECT_EQ(find(" 10\n", "10", 40), std::nullopt);  // starting beyond the end
    const ScanText text(" 73\n 5\nVERTEX\n"sv);
    EXPECT_EQ(findWord(text, "73", 0, 7, '0'), 1u);
    EXPECT_EQ(findWord(text, "73", 0, 1, '0'), std::nullopt);  // gives up on the last byte before the end
}

TEST(SkipToken, TokensAndSeparators) {
    const ScanText text("  +,\0\r\n12.5 -3#x\tA:B"sv);
    EXPECT_EQ(skipToToken(text, 0), 7u);  // spaces, '+', ',', NUL, CR, LF are separators
    EXPECT_EQ(skipToken(text, 0), 12u);   // the token 12.5 passed
    EXPECT_EQ(skipToken(text, 9), 12u);   // from inside a token: the rest of it
    EXPECT_EQ(skipToken(text, 12), 17u);  // "-3#x" is one token, the tab separates
    EXPECT_EQ(skipToken(text, 17), 19u);  // "A", then ':' separates
    EXPECT_EQ(skipToken(text, 19), text.size());
    EXPECT_EQ(skipToken(text, text.size()), text.size());
}

TEST(ScanText, LineEndsReadAsNul) {
    for (std::string_view text : {"8\r\nA\r\n"sv, "8\nA\n"sv, "8\rA\r"sv}) {
        const ScanText scan(text);
        const auto found = findWord(scan, "8", 0, text.size(), '0');
        ASSERT_TRUE(found);
        EXPECT_EQ(scan.at(skipToken(scan, *found)), 'A');
    }
}

// The search exactly as the rules say it, one position after another:
// compare byte k of the word with byte c + k of the text, both folded;
// when the comparison fails at q and q + 1 is at or beyond the end, the
// word is not found.
std::optional<std::size_t> literalFindWord(const ScanText& text, std::string_view word, std::size_t from,
                                           std::size_t end, unsigned char followLimit) {
    if (from >= end) return std::nullopt;
    for (std::size_t c = from;; ++c) {
        std::size_t k = 0;
        while (true) {
            const unsigned char textByte = foldCase(text.at(c + k));
            if (k == word.size()) {
                if (textByte < followLimit) return c;
                break;
            }
            if (static_cast<unsigned char>(word[k]) != textByte) break;
            ++k;
        }
        if (c + k + 1 >= end) return std::nullopt;
    }
}

using testing::randomText;

// Every kind of word (a letter after a digit, no letter, a letter first,
// one byte), both follow limits, texts long enough for the wide steps of
// the byte searches and their boundaries.
TEST(FindWord, AgreesWithTheLiteralSearch) {
    std::mt19937 random(12345);
    const std::string_view words[] = {"10", "8",  "3", "VERTEX", "SEQEND", "73",       "EX",
                                      "A",  "3DFACE", "3D", "POLYLINE", " 8", " 10", "FACE"};
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(random, random() % 300);
        const ScanText scan(text);
        const unsigned char followLimit = round % 2 == 0 ? '0' : '.';
        std::size_t from = 0;
        for (int query = 0; query < 20; ++query) {
            const std::string_view word = words[random() % std::size(words)];
            from += random() % 6;
            const std::size_t end = (random() % 3 == 0) ? from + random() % 12 : text.size() + random() % 2;
            const WordSearch search = searchWord(scan, word, from, end, followLimit);
            ASSERT_EQ(search.match, literalFindWord(scan, word, from, end, followLimit))
                << word << " from " << from << " end " << end << " below " << followLimit << " in " << text;
            if (search.match) {
                ASSERT_TRUE(matchesWordAt(scan, word, *search.match, followLimit));
            }
        }
    }
}

}  // namespace
}  // namespace facetor
