// The Fixed16 product has 32 fraction bits; adding 2^31 before the
// arithmetic shift rounds halves towards plus infinity (-1.5 gives -1).
#include "converter/model/coordinate_transform.h"

#include <cmath>

namespace facetor {

namespace {

// The low 16 bits of a whole number, as a signed number.
std::int16_t lowSixteen(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu));
}

// The offset after the scale, added with 32-bit wrap-around.
std::int32_t plusOffset(std::int16_t whole, std::int32_t postOffset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int32_t{whole}) + static_cast<std::uint32_t>(postOffset));
}

}  // namespace

TransformResult transformCoordinate(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset, std::int64_t scale) {
    const auto moved = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(preOffset));
    const std::int64_t product = std::int64_t{moved} * scale;  // below 2^31 x 2^32 in magnitude
    const std::int64_t rounded = (product + (std::int64_t{1} << 31)) >> 32;
    const std::int16_t whole = lowSixteen(rounded);
    return {plusOffset(whole, postOffset), rounded != whole};
}

// The half is tested on the difference from the floor, which is exact,
// rather than added first (0.49999999999999994 + 0.5 rounds to 1).
TransformResult transformWide(double value, double preOffset, std::int32_t postOffset, double scale) {
    const double scaled = (value + preOffset) * scale;
    if (!std::isfinite(scaled)) return {plusOffset(0, postOffset), true};
    double rounded = std::floor(scaled);
    if (scaled - rounded >= 0.5) rounded += 1;
    if (rounded >= -32768.0 && rounded <= 32767.0) return {plusOffset(static_cast<std::int16_t>(rounded), postOffset), false};
    // fmod is exact: the low 16 bits of any whole double.
    return {plusOffset(lowSixteen(static_cast<std::int64_t>(std::fmod(rounded, 65536.0))), postOffset), true};
}

}  // namespace facetor
