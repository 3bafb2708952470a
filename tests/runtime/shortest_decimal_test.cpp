// The shortest decimal text of a float by hand, against the standard
// library's std::to_chars: the same digits, and so the same Fixed16 value
// as a drawing's reader gives for them.
#include "runtime/text/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "runtime/text/decimal_number.h"

namespace facetor {
namespace {

// std::to_chars's text as "DIGITSeEXP", without leading or trailing zeros.
std::string standardText(float value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    std::string sign;
    if (text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    int exponent = 0;
    if (const auto e = text.find('e'); e != std::string::npos) {
        exponent = std::stoi(text.substr(e + 1));
        text.erase(e);
    }
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        exponent -= static_cast<int>(text.size() - dot - 1);
        text.erase(dot, 1);
    }
    text.erase(0, text.find_first_not_of('0'));
    if (text.empty()) return "0e0";
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
        ++exponent;
    }
    return sign + text + "e" + std::to_string(exponent);
}

float floatOfBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(ShortestDecimal, ReadableExamples) {
    EXPECT_EQ(shortestDecimalByHand(1.5f), "15e-1");
    EXPECT_EQ(shortestDecimalByHand(-0.1f), "-1e-1");
    EXPECT_EQ(shortestDecimalByHand(0.0f), "0e0");
    EXPECT_EQ(shortestDecimalByHand(1e6f), "1e6");
    EXPECT_EQ(shortestDecimalByHand(50331648.0f), "50331648e0");  // written out: shorter than 5.033165e+07
    EXPECT_EQ(shortestDecimalByHand(floatOfBits(1)), "1e-45");    // the smallest float
    EXPECT_EQ(shortestDecimalByHand(floatOfBits(0x7F7FFFFF)), "34028235e31");
}

// Every exponent at the edges of its fractions, whole numbers and
// sixteenths, thousandths, and random bit patterns.
TEST(ShortestDecimal, TheStandardLibrarysDigits) {
    int checked = 0, differ = 0;
    const auto check = [&](float value) {
        if (!std::isfinite(value)) return;
        ++checked;
        const std::string ours = shortestDecimalByHand(value), standard = standardText(value);
        EXPECT_EQ(parseDecimalFixed16(ours), parseDecimalFixed16(shortestDecimal(value))) << value;
        if (ours == standard) return;
        if (++differ <= 10) ADD_FAILURE() << value << ": " << ours << " against " << standard;
    };
    for (std::uint32_t field = 0; field < 256; ++field) {
        for (const std::uint32_t fraction : {0u, 1u, 2u, 3u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
            check(floatOfBits(field << 23 | fraction));
            check(-floatOfBits(field << 23 | fraction));
        }
    }
    for (int k = -70000; k <= 70000; ++k) {
        check(static_cast<float>(k));
        check(static_cast<float>(k) / 16);
        check(static_cast<float>(k) * 0.001f);
    }
    std::mt19937 random(29);
    for (int k = 0; k < 300000; ++k) check(floatOfBits(static_cast<std::uint32_t>(random())));
    EXPECT_EQ(differ, 0) << "of " << checked;
}

}  // namespace
}  // namespace facetor
