// Decimal digits of the low 16 bits, leading zeros skipped and the units
// digit always present, which is what std::to_chars writes. Each number is
// formed in a small buffer and appended at once.
#include "runtime/number_format.h"

#include <charconv>
#include <cstring>

namespace facetor {

std::size_t putUnsigned(char* to, std::uint32_t value) {
    return static_cast<std::size_t>(std::to_chars(to, to + 5, value & 65535u).ptr - to);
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

}  // namespace facetor
