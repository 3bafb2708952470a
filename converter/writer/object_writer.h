// The object include file: a comment line, the header with its two labels
// and counts, the point list, and one record per surface with its material
// text and the point numbers around its ring. Every line ends with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/core/conversion.h"
#include "converter/writer/random_digits.h"

namespace facetor {

// The object name and the label width k taken from the output file name.
struct ObjectName {
    std::string name;
    std::size_t k;  // the labels are followed by 11 - k spaces
};
ObjectName objectNameFor(std::string_view outputName);

// Whether `text` holds `keyword` anywhere, a to z compared as A to Z.
bool containsKeyword(std::string_view text, std::string_view keyword);

// The whole file for the finished model. Counts the stored coordinates that
// lie outside 16 bits (written by their low 16 bits) into `wrappedCoordinates`.
std::string writeObjectFile(const Conversion& conversion, std::string_view outputName, RandomDigits& random,
                            std::uint32_t& wrappedCoordinates);

}  // namespace facetor
