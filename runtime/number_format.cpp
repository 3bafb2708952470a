// Decimal digits by five divisions, as packed decimal, then written with
// leading zeros skipped and the units digit always present.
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

void appendUnsigned(std::string& out, std::uint32_t value) {
    const std::uint32_t packed = toPackedDecimal(value);
    bool started = false;
    for (int group = 4; group >= 1; --group) {
        const std::uint32_t digit = (packed >> (4 * group)) & 15u;
        if (digit == 0 && !started) continue;
        started = true;
        out.push_back(static_cast<char>('0' + digit));
    }
    out.push_back(static_cast<char>('0' + (packed & 15u)));
}

void appendSigned(std::string& out, std::uint32_t value) {
    if (value & 0x8000u) {
        out.push_back('-');
        value = 0u - value;
    }
    appendUnsigned(out, value & 65535u);
}

std::string formatSigned6(std::uint32_t value) {
    std::string text;
    appendSigned(text, value);
    return std::string(6 - text.size(), ' ') + text;
}

}  // namespace facetor
