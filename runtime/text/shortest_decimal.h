// A float's shortest decimal text, as the shortest form of std::to_chars
// gives it: the fewest characters that read back as the same float, the
// nearest such text to its value where several are that short (ties to an
// even last digit), in plain or exponent form, whichever is shorter.
#pragma once

#include <string>

namespace facetor {

// The standard library's text where it has std::to_chars for floats, else
// shortestDecimalByHand's (the same number). `value` must be finite.
std::string shortestDecimal(float value);

// The same digits by hand, as "DIGITSeEXP" ("15e-1" for 1.5, "50331648e0"
// for 50331648): the page's library has no std::to_chars for floats, and a
// test holds both to the same digits wherever the library has one.
std::string shortestDecimalByHand(float value);

}  // namespace facetor
