/*
 * Checks the text forms of the low 16 bits of a 32-bit value, signed and unsigned. Fixed tables
 * pin the edges, then a sweep compares both formatters with a slow reference: toPackedDecimal
 * feeds literalUnsigned, which feeds literalSigned6. The packed helper has a test of its own, as a
 * wrong digit there would spoil the reference.
 */
#include "runtime/text/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace facetor {
namespace {

std::string formatSigned6(std::uint32_t value) {
    char field[6];
    // The field has room for six characters and no terminator, so the length goes into the string
    // explicitly.
    putSigned6(field, value);
    return std::string(field, 6);
}

// The low 16 bits as five packed decimal digits (ten-thousands in bits 16-19).
std::uint32_t toPackedDecimal(std::uint32_t value) {
    std::uint32_t n = value & 65535u;
    std::uint32_t packed = 0;
    // 12345 yields 1, 2, 3 and 4 with 5 left over; each shift makes room for the next digit,
    // giving 0x12345.
    for (std::uint32_t divisor : {10000u, 1000u, 100u, 10u}) {
        packed = (packed << 4) | (n / divisor);
        n %= divisor;
    }
    return (packed << 4) | n;
}

struct Signed6Case {
    std::uint32_t value;
    const char* field;
};

constexpr Signed6Case kSigned6Cases[] = {
    {0, "     0"},
    {5, "     5"},
    {static_cast<std::uint32_t>(-5), "    -5"},
    {123, "   123"},
    {static_cast<std::uint32_t>(-123), "  -123"},
    {32767, " 32767"},
    {static_cast<std::uint32_t>(-32768), "-32768"},
    {32768, "-32768"},  // bit 15 set
    {65535, "    -1"},
    {65536, "     0"},  // low 16 bits
};

TEST(FormatSigned6, Table) {
    for (const auto& row : kSigned6Cases) {
        EXPECT_EQ(formatSigned6(row.value), row.field) << "value: " << row.value;
    }
}

std::string unsignedText(std::uint32_t value) {
    std::string text;
    appendUnsigned(text, value);
    return text;
}

TEST(AppendUnsigned, LowSixteenBitsWithoutLeadingZeros) {
    EXPECT_EQ(unsignedText(0), "0");
    EXPECT_EQ(unsignedText(10), "10");
    EXPECT_EQ(unsignedText(100), "100");
    EXPECT_EQ(unsignedText(10001), "10001");
    EXPECT_EQ(unsignedText(65535), "65535");
    EXPECT_EQ(unsignedText(65536), "0");
    EXPECT_EQ(unsignedText(65537), "1");
}

// The calls share one string, so "-256", "255" and "0" must run together without padding or
// clearing.
TEST(AppendSigned, NormalForm) {
    std::string text;
    appendSigned(text, static_cast<std::uint32_t>(-256));
    appendSigned(text, 255);
    appendSigned(text, 0);
    EXPECT_EQ(text, "-2562550");
}

// The digits as the rules give them: packed decimal, leading zeros skipped
// from the ten-thousands down, the units digit always.
std::string literalUnsigned(std::uint32_t value) {
    const std::uint32_t packed = toPackedDecimal(value);
    std::string text;
    for (int group = 4; group >= 1; --group) {
        const std::uint32_t digit = (packed >> (4 * group)) & 15u;
        // Zeros are dropped only while the text is empty: 10001 keeps its inner zeros, and 0
        // leaves the loop empty, with its "0" still to come.
        if (digit != 0 || !text.empty()) text.push_back(static_cast<char>('0' + digit));
    }
    text.push_back(static_cast<char>('0' + (packed & 15u)));
    return text;
}

std::string literalSigned6(std::uint32_t value) {
    const bool negative = (value & 0x8000u) != 0;
    std::string text(negative ? 1 : 0, '-');
    // Unsigned negation cannot overflow: 0x8000 becomes 0xFFFF8000, whose low 16 bits are 32768,
    // giving "-32768".
    text += literalUnsigned(negative ? 0u - value : value);
    return std::string(6 - text.size(), ' ') + text;
}

TEST(NumberForms, AgreeWithThePackedDecimalRulesOnEverySixteenBitValue) {
    for (std::uint32_t low = 0; low < 65536; ++low) {
        // Three upper halves, zero, 3 and all ones, must not change the text.
        for (const std::uint32_t value : {low, low + 65536u * 3, low | 0xFFFF0000u}) {
            ASSERT_EQ(unsignedText(value), literalUnsigned(value)) << value;
            ASSERT_EQ(formatSigned6(value), literalSigned6(value)) << value;
        }
    }
}

TEST(ToPackedDecimal, FiveDigits) {
    EXPECT_EQ(toPackedDecimal(12345), 0x12345u);
    EXPECT_EQ(toPackedDecimal(65535), 0x65535u);
    EXPECT_EQ(toPackedDecimal(65536 + 7), 0x7u);
}

}  // namespace
}  // namespace facetor
