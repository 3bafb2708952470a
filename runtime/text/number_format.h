// Numbers written as text. Every number the tools write is a 16-bit
// quantity: larger values are cut to their low 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace facetor {

// Count form: the low 16 bits unsigned, no leading zeros, "0" for zero.
// Writes at most five characters at `to`; gives how many.
std::size_t putUnsigned(char* to, std::uint32_t value);
// Normal form: the low 16 bits read as signed, '-' before the first digit.
// Writes at most six characters at `to`; gives how many.
std::size_t putSigned(char* to, std::uint32_t value);
// Coordinate form: the normal form right-aligned in exactly six characters.
void putSigned6(char* to, std::uint32_t value);

void appendUnsigned(std::string& out, std::uint32_t value);

// A count for the user's messages, its digits in groups of three: 10,952.
std::string withCommas(std::size_t value);
void appendSigned(std::string& out, std::uint32_t value);

}  // namespace facetor
