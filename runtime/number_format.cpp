// Decimal digits by five divisions, as packed decimal, then written with
// leading zeros skipped and the units digit always present. Each number is
// formed in a small buffer and appended at once.
#include "runtime/number_format.h"

namespace facetor {

std::uint32_t toPackedDecimal(std::uint32_t value) {
    std::uint32_t n = value & 65535u;
    std::uint32_t packed = 0;
    for (std::uint32_t divisor : {10000u, 1000u, 100u, 10u}) {
        packed = (packed << 4) | (n / divisor);
        n %= divisor;
    }
    return (packed << 4) | n;
}

namespace {

// The count form of the low 16 bits into `digits` (room for five); gives
// the number of characters.
std::size_t unsignedDigits(char* digits, std::uint32_t value) {
    const std::uint32_t packed = toPackedDecimal(value);
    std::size_t length = 0;
    for (int group = 4; group >= 1; --group) {
        const std::uint32_t digit = (packed >> (4 * group)) & 15u;
        if (digit == 0 && length == 0) continue;
        digits[length++] = static_cast<char>('0' + digit);
    }
    digits[length++] = static_cast<char>('0' + (packed & 15u));
    return length;
}

// The normal form into `text` (room for six); gives the number of characters.
std::size_t signedDigits(char* text, std::uint32_t value) {
    std::size_t length = 0;
    if (value & 0x8000u) {
        text[length++] = '-';
        value = 0u - value;
    }
    return length + unsignedDigits(text + length, value & 65535u);
}

}  // namespace

void appendUnsigned(std::string& out, std::uint32_t value) {
    char digits[5];
    out.append(digits, unsignedDigits(digits, value));
}

void appendSigned(std::string& out, std::uint32_t value) {
    char text[6];
    out.append(text, signedDigits(text, value));
}

std::string formatSigned6(std::uint32_t value) {
    char text[6];
    const std::size_t length = signedDigits(text, value);
    std::string field(6 - length, ' ');
    field.append(text, length);
    return field;
}

}  // namespace facetor
