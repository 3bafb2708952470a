// Table-free integer conversion of digit text. All arithmetic is on
// uint32_t: the integer part of a Fixed16 wraps at 32 bits by design, and
// signed overflow would be undefined behaviour.
#include "runtime/text/number_parse.h"

namespace facetor {

namespace {

// The packing of the characters from '0' upward that start at `at`, where
// the run ends, and whether all of it is decimal digits. Raw bytes stand
// in for ScanText::at: CR and LF, like the NUL they read as, are below '0'.
struct PackedRun {
    std::uint32_t packed;
    const unsigned char* end;
    bool onlyDigits;
};

PackedRun packRun(const unsigned char* at, const unsigned char* end) {
    PackedRun run{0, at, true};
    for (; run.end < end && *run.end >= '0'; ++run.end) {
        std::uint32_t digit = *run.end - 48u;
        if (digit >= 10) {
            digit -= 7;
            run.onlyDigits = false;
        }
        run.packed = (run.packed << 4) | digit;
    }
    return run;
}

const unsigned char* startOf(const ScanText& text, std::size_t position) {
    return text.bytes() + (position < text.size() ? position : text.size());
}

}  // namespace

std::uint32_t packDigits(const ScanText& text, std::size_t position) {
    return packRun(startOf(text, position), text.bytes() + text.size()).packed;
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
    const unsigned char* at = startOf(text, position);
    const unsigned char* const end = text.bytes() + text.size();
    const bool negative = at < end && *at == '-';
    if (negative) ++at;

    const PackedRun integer = packRun(at, end);
    if (integer.onlyDigits) {
        at = integer.end;
    } else {
        while (at < end && isDecimalDigit(*at)) ++at;
    }

    std::uint32_t value = packedToBinary5(integer.packed) << 16;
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
