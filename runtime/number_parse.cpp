// Table-free integer conversion of digit text. All arithmetic is on
// uint32_t: the integer part of a Fixed16 wraps at 32 bits by design, and
// signed overflow would be undefined behaviour.
#include "runtime/number_parse.h"

namespace facetor {

std::uint32_t packDigits(const ScanText& text, std::size_t position) {
    std::uint32_t packed = 0;
    for (unsigned char c = text.at(position); c >= '0'; c = text.at(++position)) {
        std::uint32_t digit = c - 48u;
        if (digit >= 10) digit -= 7;
        packed = (packed << 4) | digit;
    }
    return packed;
}

namespace {

std::uint32_t sumGroups(std::uint32_t packed, int groups) {
    std::uint32_t value = 0;
    std::uint32_t power = 1;
    for (int k = 0; k < groups; ++k) {
        value += ((packed >> (4 * k)) & 15u) * power;
        power *= 10;
    }
    return value;
}

bool isDecimalDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::uint32_t packedToBinary(std::uint32_t packed) { return sumGroups(packed, 8); }
std::uint32_t packedToBinary5(std::uint32_t packed) { return sumGroups(packed, 5); }

std::uint32_t parseInteger(const ScanText& text, std::size_t position) {
    return packedToBinary(packDigits(text, position));
}

std::uint32_t parseShortInteger(const ScanText& text, std::size_t position) {
    return packedToBinary5(packDigits(text, position));
}

// Raw bytes stand in for ScanText::at: CR and LF, like the NUL they read
// as, are below '0' and neither '-' nor '.', so every test below gives the
// same for either. The integer digits are passed over in the same loop that
// packs them; only text with other characters from '0' upward in it (they
// end the digits but not the packing) is scanned again.
Fixed16 parseFixed16(const ScanText& text, std::size_t position) {
    const unsigned char* at = text.bytes() + (position < text.size() ? position : text.size());
    const unsigned char* const end = text.bytes() + text.size();
    const bool negative = at < end && *at == '-';
    if (negative) ++at;

    std::uint32_t packed = 0;
    bool onlyDigits = true;
    const unsigned char* digitsEnd = at;
    for (; digitsEnd < end && *digitsEnd >= '0'; ++digitsEnd) {
        std::uint32_t digit = *digitsEnd - 48u;
        if (digit >= 10) {
            digit -= 7;
            onlyDigits = false;
        }
        packed = (packed << 4) | digit;
    }
    if (!onlyDigits) {
        digitsEnd = at;
        while (digitsEnd < end && isDecimalDigit(*digitsEnd)) ++digitsEnd;
    }
    at = digitsEnd;

    std::uint32_t value = packedToBinary5(packed) << 16;
    if (at < end && *at == '.') {
        ++at;
        // At most five fraction digits, padded on the right: .5 is 50000.
        std::uint32_t fraction = 0;
        int digits = 0;
        for (; digits < 5 && at < end && isDecimalDigit(*at); ++digits, ++at) fraction = fraction * 10 + (*at - 48u);
        for (; digits < 5; ++digits) fraction *= 10;

        // The products exceed 32 bits (99999 x 65536), so they are formed in 64.
        value |= static_cast<std::uint32_t>(std::uint64_t{fraction} * 65536u / 100000u);

        // Undo most of the loss of the cut above: 0.1 gives 6554, not 6553.
        // Fractions whose low byte is zero are never corrected.
        if ((value & 0xFFu) != 0) {
            std::uint32_t magnitude = value;
            if (magnitude & 0x80000000u) magnitude = 0u - magnitude;
            const auto decimals = std::uint64_t{magnitude & 65535u} * 100000u / 65536u;
            if (decimals % 10 != 0) value += 1;
        }
    }
    if (negative) value = 0u - value;
    return static_cast<Fixed16>(value);
}

}  // namespace facetor
