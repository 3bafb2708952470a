// The Fixed16 product has 32 fraction bits; adding 2^31 before the
// arithmetic shift rounds halves towards plus infinity (-1.5 gives -1).
#include "converter/model/coordinate_transform.h"

namespace facetor {

TransformResult transformCoordinate(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset, std::int64_t scale) {
    const auto moved = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(preOffset));
    const std::int64_t product = std::int64_t{moved} * scale;  // below 2^31 x 2^32 in magnitude
    const std::int64_t rounded = (product + (std::int64_t{1} << 31)) >> 32;
    const auto whole = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(rounded) & 0xFFFFu));
    const bool wrapped = rounded != whole;
    const auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int32_t{whole}) +
                                                  static_cast<std::uint32_t>(postOffset));
    return {result, wrapped};
}

}  // namespace facetor
