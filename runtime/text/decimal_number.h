// Numbers written in any decimal form: a sign, digits with or without a
// point, an exponent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text/number_parse.h"

namespace facetor {

// A number in any decimal form (exponents included) as the Fixed16 value
// that the default parser gives for the same number written as plain
// decimal text: "8.23903e-006" reads as 0.00000823903 would.
Fixed16 parseDecimalFixed16(std::string_view value);
// The number a decimal text means, correctly rounded to a double: blanks
// around it, a sign, digits with or without a point, an exponent; what
// follows the number is left. None where the text does not start with one;
// a number beyond a double's range is infinite.
std::optional<double> decimalValue(std::string_view value);
// Both of a text's numbers at once: parseDecimalFixed16's and
// decimalValue's, the text looked at once where it is a plain decimal (the
// coordinates of most drawings).
struct DecimalReadings {
    Fixed16 fixed;
    std::optional<double> value;
};
DecimalReadings readDecimal(std::string_view value);
// A whole number (a sign allowed; the fraction, if any, cut off); 0 for
// text that is not a number.
std::int32_t parseDecimalInteger(std::string_view value);

}  // namespace facetor
