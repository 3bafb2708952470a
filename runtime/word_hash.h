// A hash of three 32-bit words in which every bit of every word reaches
// every bit of the result (a 64-bit finaliser), for open-addressing and
// hashed tables of points: the points of a regular grid would otherwise
// crowd a few runs of slots.
#pragma once

#include <cstdint>

namespace facetor {

inline std::uint64_t hashOfWords(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint64_t hash = (std::uint64_t{a} << 32 | b) ^ std::uint64_t{c} * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    hash ^= hash >> 33;
    return hash;
}

}  // namespace facetor
