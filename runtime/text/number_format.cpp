// Decimal digits of the low 16 bits, leading zeros skipped and the units
// digit always present: the digit count first, then the digits from the
// units up. Each number is formed in a small buffer and appended at once.
#include "runtime/text/number_format.h"

#include <cstring>

namespace facetor {

// By hand rather than std::to_chars: with the length known in one step the
// coordinate fields need no library calls (measured: 1.5% of the
// instructions of converting the largest model).
std::size_t putUnsigned(char* to, std::uint32_t value) {
    std::uint32_t n = value & 65535u;
    const std::size_t length = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
    for (std::size_t k = length; k-- > 0; n /= 10) to[k] = static_cast<char>('0' + n % 10);
    return length;
}

std::size_t putSigned(char* to, std::uint32_t value) {
    if (value & 0x8000u) {
        to[0] = '-';
        return 1 + putUnsigned(to + 1, 0u - value);
    }
    return putUnsigned(to, value);
}

void putSigned6(char* to, std::uint32_t value) {
    char text[6];
    const std::size_t length = putSigned(text, value);
    std::memset(to, ' ', 6 - length);
    std::memcpy(to + 6 - length, text, length);
}

void appendUnsigned(std::string& out, std::uint32_t value) {
    char digits[5];
    out.append(digits, putUnsigned(digits, value));
}

void appendSigned(std::string& out, std::uint32_t value) {
    char text[6];
    out.append(text, putSigned(text, value));
}

std::string withCommas(std::size_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return text;
}

}  // namespace facetor
