// Numbers written in any decimal form: a sign, digits with or without a
// point, an exponent.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text/number_parse.h"

namespace facetor {

// A number in any decimal form (exponents included) as the Fixed16 value
// that the default parser gives for the same number written as plain
// decimal text: "8.23903e-006" reads as 0.00000823903 would.
Fixed16 parseDecimalFixed16(std::string_view value);
// A whole number (a sign allowed; the fraction, if any, cut off); 0 for
// text that is not a number.
std::int32_t parseDecimalInteger(std::string_view value);

}  // namespace facetor
