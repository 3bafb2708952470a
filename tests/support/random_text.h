// Random texts over an alphabet of the bytes that the searches care about:
// keyword letters in both cases, digits, line ends, separators and NUL.
#pragma once

#include <random>
#include <string>

namespace facetor::testing {

inline std::string randomText(std::mt19937& random, std::size_t size) {
    static constexpr char kAlphabet[] = "0123456789AVERTXSQNDvertx3DFACEdface \n\r.-:\x7f\x01";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);  // includes the NUL
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(kAlphabet[pick(random)]);
    return text;
}

}  // namespace facetor::testing
