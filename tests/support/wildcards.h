// Comparing texts that hold the random digits of an object file.
#pragma once

#include <string>

namespace facetor::testing {

// Equal, but that a '#' in `expected` stands for any digit (random digits).
bool matchesWithDigitWildcards(const std::string& expected, const std::string& actual);

}  // namespace facetor::testing
