#include "runtime/number_parse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace facetor {
namespace {

struct Fixed16Case {
    std::string_view text;
    std::int32_t expected;
};

constexpr Fixed16Case kFixed16Cases[] = {
    {"2", 131072},
    {"1.5", 98304},
    {".5", 32768},
    {"5.", 327680},
    {"0.1", 6554},  // the rounding step: not 6553
    {"-0.1", -6554},
    {"0.3", 19661},
    {"0.00782", 512},  // low byte zero: never corrected
    {"3.14159", 205888},
    {"0.99999", 65536},
    {"12.34567891", 809086},
    {"0.00001", 0},
    {"0.00002", 2},
    {"-2.25", -147456},
    {"-.5", -32768},
    {"123456", 1537212416},  // last five digits
    {"+5", 0},               // '+' is not a sign here
    {"1E-05", 1572864},      // 'E' counts as the digit 14
    {"40000.5", -1673494528},
    {"1.5:", 98304},  // a fraction digit is only 0 to 9
    {"2.5x", 163840},
    {"2.5,3", 163840},
    {" 2", 0},  // leading spaces are not skipped
    {"", 0},
    {"-", 0},
};

TEST(ParseFixed16, Table) {
    for (const auto& row : kFixed16Cases) {
        EXPECT_EQ(parseFixed16(ScanText(row.text), 0), row.expected) << "text: \"" << row.text << '"';
    }
}

TEST(ParseFixed16, StopsAtTheEndOfTheText) {
    // The text is only "1.5" of the longer string: nothing after it is read.
    constexpr std::string_view backing = "1.59999";
    EXPECT_EQ(parseFixed16(ScanText(backing.substr(0, 3)), 0), 98304);
    EXPECT_EQ(parseFixed16(ScanText(backing.substr(0, 1)), 0), 65536);
}

// The steps exactly as the rules give them, one character at a time
// through ScanText::at.
std::int32_t literalParseFixed16(const ScanText& text, std::size_t p) {
    const bool negative = text.at(p) == '-';
    if (negative) ++p;
    const std::uint32_t integerPart = parseShortInteger(text, p);
    while (text.at(p) >= '0' && text.at(p) <= '9') ++p;
    std::uint32_t value = integerPart << 16;
    if (text.at(p) == '.') {
        ++p;
        std::uint32_t fraction = 0;
        int digits = 0;
        for (; digits < 5 && text.at(p) >= '0' && text.at(p) <= '9'; ++digits, ++p) fraction = fraction * 10 + (text.at(p) - 48u);
        for (; digits < 5; ++digits) fraction *= 10;
        value |= static_cast<std::uint32_t>(std::uint64_t{fraction} * 65536u / 100000u);
        if ((value & 0xFFu) != 0) {
            const std::uint32_t m = (value & 0x80000000u) ? 0u - value : value;
            if ((std::uint64_t{m & 65535u} * 100000u / 65536u) % 10 != 0) value += 1;
        }
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

TEST(ParseFixed16, AgreesWithTheStepByStepRulesOnRandomText) {
    std::mt19937 random(2026);
    static constexpr char kAlphabet[] = "0123456789012345678.-.-+ :AEZz\r\n\x7f\xe9";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);  // includes the NUL
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        for (std::size_t n = random() % 16; n > 0; --n) text.push_back(kAlphabet[pick(random)]);
        const ScanText scan(text);
        const std::size_t from = random() % (text.size() + 2);
        ASSERT_EQ(parseFixed16(scan, from), literalParseFixed16(scan, from)) << '"' << text << "\" from " << from;
    }
}

struct IntegerCase {
    std::string_view text;
    std::uint32_t integer;
    std::uint32_t shortInteger;
};

constexpr IntegerCase kIntegerCases[] = {
    {"12345678", 12345678, 45678},
    {"123456789", 23456789, 56789},  // only the last eight digits survive
    {"123456", 123456, 23456},
    {"-5", 0, 0},
    {"1A", 20, 20},  // 'A' counts as 10 in the units group
    {"0", 0, 0},
    {"64", 64, 64},
    {"7:", 73, 73},  // ':' counts as the digit 3
    {"\xff", 128, 128},  // 0xFF gives 200 = 0xC8: groups 12 and 8
};

TEST(ParseInteger, Table) {
    for (const auto& row : kIntegerCases) {
        const ScanText text(row.text);
        EXPECT_EQ(parseInteger(text, 0), row.integer) << "text: \"" << row.text << '"';
        EXPECT_EQ(parseShortInteger(text, 0), row.shortInteger) << "text: \"" << row.text << '"';
    }
}

TEST(PackDigits, GroupsAndOverflowingCharacters) {
    EXPECT_EQ(packDigits(ScanText(std::string_view("1234")), 0), 0x1234u);
    EXPECT_EQ(packDigits(ScanText(std::string_view("ABCDEF")), 0), 0xABCDEFu);
    EXPECT_EQ(packDigits(ScanText(std::string_view("123456789")), 0), 0x23456789u);
    // 'a' is 97 - 48 - 7 = 42 (0x2A): it sets a bit of the group above.
    EXPECT_EQ(packDigits(ScanText(std::string_view("1a")), 0), (0x1u << 4) | 0x2Au);
    EXPECT_EQ(packedToBinary(0x99999999u), 99999999u);
    EXPECT_EQ(packedToBinary(0xFFFFFFFFu), 166666665u);
    EXPECT_EQ(packedToBinary5(0xFFFFFFFFu), 166665u);
}

}  // namespace
}  // namespace facetor
