// Numbers read from text: unsigned integers and Fixed16 values, by way of
// packed digits (four bits a character, the last eight characters kept).
//
// None of the parsers fails or says where it stopped: text that is not a
// number gives some value by the same rules, and every result below is fixed
// to the bit because it decides the coordinates in the output file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/scan_text.h"

namespace facetor {

// Signed 32-bit value with 16 fraction bits; 65536 is 1.0.
using Fixed16 = std::int32_t;

// The value of a Fixed16 number (every one is an exact double).
inline constexpr double valueOfFixed(Fixed16 value) { return static_cast<double>(value) / 65536.0; }
// Whether a number is one that Fixed16 holds: -32768 up to, not including,
// 32768 (a larger whole part wraps).
inline constexpr bool fitsFixed16(double value) { return value >= -32768.0 && value < 32768.0; }

// Every byte from '0' up counts as a digit: 'A' to 'F' give 10 to 15, later
// bytes more (setting bits of the group above). Stops at any byte below '0'.
std::uint32_t packDigits(const ScanText& text, std::size_t position);
// The sum of all eight groups, each times its power of ten.
std::uint32_t packedToBinary(std::uint32_t packed);
// The same for groups 0 to 4 only.
std::uint32_t packedToBinary5(std::uint32_t packed);

std::uint32_t parseInteger(const ScanText& text, std::size_t position);
std::uint32_t parseShortInteger(const ScanText& text, std::size_t position);
Fixed16 parseFixed16(const ScanText& text, std::size_t position);

}  // namespace facetor
