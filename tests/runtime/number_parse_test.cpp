#include "runtime/number_parse.h"

#include <gtest/gtest.h>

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
