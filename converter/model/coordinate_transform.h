// Moving and scaling one coordinate into a whole number of the model.
#pragma once

#include <cstdint>

#include "runtime/text/number_parse.h"

namespace facetor {

struct TransformResult {
    std::int32_t value;
    bool wrapped;  // the scaled value did not fit 16 bits
};

// (value + preOffset) x scale, rounded to the nearest whole number (a half
// going up), kept to its low 16 bits as a signed number, plus postOffset.
// `scale` is a Fixed16 value below 2^32 in magnitude (a whole part below
// 65,536), so that the product never passes 64 bits.
TransformResult transformCoordinate(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset, std::int64_t scale);

// The same from the numbers a file means: (value + preOffset) x scale in
// doubles, rounded to the nearest whole number (a half going up), kept to
// its low 16 bits as a signed number, plus postOffset. A product beyond a
// double's range keeps nothing (0, wrapped).
TransformResult transformWide(double value, double preOffset, std::int32_t postOffset, double scale);

}  // namespace facetor
