// Finding the next byte of one of two values, as fast as the machine
// allows: the first step of the tools' case-blind searches.
#pragma once

#include <cstddef>

namespace facetor {

// The first position in [from, end) whose byte is `a` or `b`, or `end`.
std::size_t findEitherByte(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char a,
                           unsigned char b);

}  // namespace facetor
