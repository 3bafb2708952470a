#include "runtime/text/group_zero_index.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/text/group_pairs.h"
#include "runtime/text/plain_text.h"

namespace facetor {
namespace {

std::vector<std::size_t> startsOf(const GroupZeroIndex& index) {
    return {index.starts().begin(), index.starts().end()};
}

bool isFaceOrSection(std::string_view name) { return sameFolded(name, "3DFACE") || sameFolded(name, "SECTION"); }

// The kept group-0 pairs as one reader finds them from the start, and
// for each VERTEX pair where its run of VERTEX pairs ends.
struct InTurn {
    std::vector<std::size_t> starts;
    std::vector<std::pair<std::size_t, std::optional<std::size_t>>> runEnds;
};
InTurn readInTurn(const ScanText& text) {
    InTurn found;
    GroupPairReader reader(text);
    std::uint64_t passed = 0;
    std::size_t start = 0;
    std::vector<std::size_t> inRun;  // VERTEX pairs whose run has not ended
    while (const auto pair = reader.nextOfGroupZero(start, passed)) {
        const std::string_view value = trimmedValue(text, *pair);
        if (isFaceOrSection(value)) found.starts.push_back(start);
        if (sameFolded(value, "VERTEX")) {
            inRun.push_back(start);
            continue;
        }
        for (const std::size_t vertex : inRun) found.runEnds.emplace_back(vertex, start);
        inRun.clear();
    }
    for (const std::size_t vertex : inRun) found.runEnds.emplace_back(vertex, std::nullopt);
    return found;
}

// Lines of codes and values, good and bad, with every kind of line end,
// split among threads a few bytes to a chunk: the same pairs as reading
// them in turn, where the pairs end included; and where each run of VERTEX
// pairs ends.
TEST(GroupZeroIndex, AgreesWithReadingInTurn) {
    std::mt19937 random(2026);
    const char* const codes[] = {"  0", "0", "000", "-0", " 10", "8", "  0 ", "\t0", "1 0", "", "  ", "x", "-",
                                 "1234567890", "000000000", "0000000000", "100", " 999999999"};
    const char* const values[] = {"3DFACE", " 3dface ", "SECTION", "LINE", "0", "  0", "", "3DFACEX", "VERTEX",
                                  " vertex", "VERTEX", "a value longer than the sixty-four bytes that the walk looks at at once"};
    const char* const ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r"};
    const auto pick = [&random](const auto& list) { return list[random() % std::size(list)]; };
    // Line ends that make no empty line of their own.
    const auto pickEnd = [&](bool single) { return single ? ends[random() % 3] : pick(ends); };
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // Mostly good codes, so that the pairs often run long; in some
        // texts for hundreds of pairs.
        const bool longRuns = round % 2 == 0;
        const int pairs = static_cast<int>(random() % (longRuns ? 400 : 40));
        const int oddCode = pairs > 0 ? static_cast<int>(random() % static_cast<unsigned>(pairs)) : 0;  // one only: most end the pairs
        for (int k = 0; k < pairs; ++k) {
            const bool odd = longRuns ? k == oddCode : random() % 8 == 0;
            text += odd ? pick(codes) : (random() % 2 == 0 ? "  0" : " 10");
            text += pickEnd(longRuns);
            text += pick(values);
            text += pickEnd(longRuns);
        }
        if (random() % 4 == 0) text += "  0";  // a last code line without its value
        const ScanText scan(text);
        const Parallelism parallelism{1 + static_cast<unsigned>(random() % 6), 1 + random() % 9};
        const GroupZeroIndex index(scan, isFaceOrSection, parallelism, "VERTEX");
        const InTurn inTurn = readInTurn(scan);
        ASSERT_EQ(startsOf(index), inTurn.starts) << "round " << round << " in:\n" << text;
        for (const auto& [vertex, end] : inTurn.runEnds) {
            ASSERT_EQ(index.runEndAfter(vertex), end) << "round " << round << ", VERTEX at " << vertex << " in:\n" << text;
        }
    }
}

// An unusual code line among usual pairs, at every place against the 64
// bytes that are told apart at once, with the pairs before it long enough
// for several such blocks: the pairs end at it, or it is read as the reader
// reads it.
TEST(GroupZeroIndex, UnusualCodeLineAtEveryPlace) {
    std::string usual;
    for (int k = 0; k < 12; ++k) usual += "  0\r\nVERTEX\r\n 10\r\n1.5\r\n  0\r\n3DFACE\r\n";
    for (const char* odd : {"  ", "  0 ", "1 0", "1234567890", "-0", "", "\t0", "00000000", " 10"}) {
        for (std::size_t pad = 0; pad < 140; ++pad) {
            const std::string text = "  0\nSECTION\n  2\n" + std::string(pad, 'A') + "\n" + usual + odd + "\n3DFACE\n" + usual;
            const ScanText scan(text);
            const GroupZeroIndex index(scan, isFaceOrSection, Parallelism{1, 1}, "VERTEX");
            const InTurn inTurn = readInTurn(scan);
            ASSERT_EQ(startsOf(index), inTurn.starts) << "code '" << odd << "' after " << pad;
            for (const auto& [vertex, end] : inTurn.runEnds) ASSERT_EQ(index.runEndAfter(vertex), end) << vertex;
        }
    }
}

TEST(GroupZeroIndex, NextFrom) {
    const std::string text = "0\n3DFACE\n8\nA\n0\nLINE\n0\nSECTION\n";
    const GroupZeroIndex index(ScanText(text), isFaceOrSection, Parallelism{3, 4});
    ASSERT_EQ(startsOf(index), (std::vector<std::size_t>{0, 20}));
    EXPECT_EQ(index.nextFrom(0), 0u);
    EXPECT_EQ(index.nextFrom(1), 20u);
    EXPECT_EQ(index.nextFrom(21), std::nullopt);
}

}  // namespace
}  // namespace facetor
