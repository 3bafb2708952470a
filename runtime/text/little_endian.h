// A whole number that a binary file holds least significant byte first, as
// binary DXF, glTF's binary container and zip archives write them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace facetor {

// The `count` bytes (at most 8) at `bytes`, read unsigned.
inline std::uint64_t littleEndian(const unsigned char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t k = count; k-- > 0;) value = (value << 8) | bytes[k];
    return value;
}

}  // namespace facetor
