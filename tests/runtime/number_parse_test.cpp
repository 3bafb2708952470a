#include "runtime/text/number_parse.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/decimal_number.h"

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

// A number made from its parts, and the value the parts give: the last
// five integer digits as the whole part (wrapping at 16 bits), the first
// five fraction digits padded to five, the fraction cut to 1/65536 and
// raised by one where the low byte is not zero and its five decimals,
// cut, do not end in 0. The value is worked out from the parts, not by
// reading the text, so a fault in the reading cannot hide in both.
struct NumberParts {
    bool negative = false;
    std::string integerDigits, fractionDigits;
    bool point = false;
    char after = '\0';  // a byte that ends the number: below '0', not '.'

    std::string text() const {
        std::string text = (negative ? "-" : "") + integerDigits;
        if (point) text += "." + fractionDigits;
        if (after != '\0') text += after;
        return text;
    }

    std::int32_t value() const {
        std::uint32_t whole = 0;
        const std::size_t skip = integerDigits.size() > 5 ? integerDigits.size() - 5 : 0;
        for (std::size_t k = skip; k < integerDigits.size(); ++k) whole = whole * 10 + static_cast<std::uint32_t>(integerDigits[k] - '0');
        std::uint32_t value = whole << 16;
        if (point) {
            std::string five = fractionDigits.substr(0, 5);
            five.resize(5, '0');
            const std::uint64_t fraction = std::stoul(five) * std::uint64_t{65536} / 100000;
            value += static_cast<std::uint32_t>(fraction);
            if ((value & 0xFFu) != 0) {
                const std::uint32_t magnitude = (whole & 0x8000u) != 0 ? 0u - value : value;
                if (std::uint64_t{magnitude & 0xFFFFu} * 100000 / 65536 % 10 != 0) ++value;
            }
        }
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }
};

TEST(ParseFixed16, AgreesWithTheValueOfItsPartsOnRandomNumbers) {
    std::mt19937 random(2026);
    static constexpr char kEnds[] = " ,+-\t\r\n/";
    const auto digits = [&random](std::size_t count) {
        std::string text;
        for (std::size_t k = 0; k < count; ++k) text.push_back(static_cast<char>('0' + random() % 10));
        return text;
    };
    for (int round = 0; round < 200000; ++round) {
        NumberParts parts;
        parts.negative = random() % 3 == 0;
        parts.integerDigits = digits(random() % 8);
        parts.point = random() % 4 != 0;
        parts.fractionDigits = digits(random() % 9);
        parts.after = random() % 2 == 0 ? '\0' : kEnds[random() % (sizeof kEnds - 1)];
        const std::string text = parts.text();
        ASSERT_EQ(parseFixed16(ScanText(text), 0), parts.value()) << '"' << text << '"';
        // In a longer text, from the number's position on.
        const std::string within = "10 " + text + "\n 20";
        ASSERT_EQ(parseFixed16(ScanText(within), 3), parts.value()) << '"' << within << '"';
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

// The number a text means, as the wide readings take it.
TEST(DecimalValue, Table) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1.5", 1.5},           {" -0.25\t", -0.25},        {"+3", 3.0},       {"512000.125", 512000.125},
        {"4100000", 4100000.0}, {"1e5", 100000.0},          {"8.5E-3", 0.0085}, {"5.", 5.0},
        {"-.5", -0.5},          {"1.5:", 1.5},              {"abc", std::nullopt}, {"", std::nullopt},
        {".", std::nullopt},    {"-", std::nullopt},        {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
        {"123456789012345678", 123456789012345678.0},
    };
    for (const auto& row : cases) EXPECT_EQ(decimalValue(row.text), row.expected) << '"' << row.text << '"';
    EXPECT_TRUE(std::signbit(*decimalValue("-0")));
}

// The numbers that Fixed16 holds whole: its least value, not its bound.
TEST(DecimalValue, FitsFixed16AtItsBounds) {
    EXPECT_TRUE(fitsFixed16(-32768.0));
    EXPECT_TRUE(fitsFixed16(32767.99999));
    EXPECT_FALSE(fitsFixed16(32768.0));
    EXPECT_FALSE(fitsFixed16(-32768.00001));
    EXPECT_FALSE(fitsFixed16(std::nan("")));
    EXPECT_EQ(valueOfFixed(parseFixed16(ScanText(std::string_view("-32768")), 0)), -32768.0);
}

// The plain decimals it reads itself give strtod's bits.
TEST(DecimalValue, AgreesWithStrtodOnRandomDecimals) {
    std::mt19937_64 random(2027);
    for (int round = 0; round < 200000; ++round) {
        std::string text = random() % 2 == 0 ? "-" : "";
        const std::size_t whole = random() % 10, fraction = random() % 12;
        for (std::size_t k = 0; k < whole; ++k) text.push_back(static_cast<char>('0' + random() % 10));
        if (whole == 0 || random() % 4 != 0) text.push_back('.');
        for (std::size_t k = 0; k < fraction; ++k) text.push_back(static_cast<char>('0' + random() % 10));
        if (whole + fraction == 0) text.push_back('7');
        const double expected = std::strtod(text.c_str(), nullptr);
        const auto value = decimalValue(text);
        ASSERT_TRUE(value.has_value()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

// Both readings at once give what the two readings give apart, for plain
// decimals and for every other form.
TEST(DecimalValue, BothReadingsAtOnceAgreeWithEachApart) {
    std::vector<std::string> texts = {"8.23903e-006", " -12.5 ", "+3", ".5", "-.5", "1.5.3", "1e999", "abc", "", "  ",
                                      "0x10", "1234567890123456789", "123456789012345.5", "-0", "00012.50000",
                                      "32768.5", "-40000.25", "7.", "-", "0.0000000000000000000000001", "\t9\t"};
    std::mt19937_64 random(2028);
    for (int round = 0; round < 20000; ++round) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const std::size_t whole = random() % 12, fraction = random() % 14;
        for (std::size_t k = 0; k < whole; ++k) text.push_back(static_cast<char>('0' + random() % 10));
        if (random() % 4 != 0) text.push_back('.');
        for (std::size_t k = 0; k < fraction; ++k) text.push_back(static_cast<char>('0' + random() % 10));
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const DecimalReadings both = readDecimal(text);
        EXPECT_EQ(both.fixed, parseDecimalFixed16(text)) << '"' << text << '"';
        const auto value = decimalValue(text);
        ASSERT_EQ(both.value.has_value(), value.has_value()) << '"' << text << '"';
        if (value) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*both.value), std::bit_cast<std::uint64_t>(*value)) << text;
        }
    }
}

}  // namespace
}  // namespace facetor
