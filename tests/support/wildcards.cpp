/*
 * Compares two texts of equal length byte by byte; a '#' in the expected one matches a decimal
 * digit or another '#'.
 */
#include "tests/support/wildcards.h"

namespace facetor::testing {

bool matchesWithDigitWildcards(const std::string& expected, const std::string& actual) {
    if (expected.size() != actual.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool wildcard = expected[i] == '#' && actual[i] >= '0' && actual[i] <= '9';
        if (!wildcard && expected[i] != actual[i]) return false;
    }
    return true;
}

}  // namespace facetor::testing
