// Three random digits for every RND placeholder of a material text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace facetor {

class RandomDigits {
public:
    // `unpredictable` supplies 32 unpredictable bits for each draw; by
    // default they come from the system's random source.
    RandomDigits();
    explicit RandomDigits(std::function<std::uint32_t()> unpredictable);

    // "000" to "255": one draw, stirred with the placeholder's position.
    std::string draw(std::size_t placeholderPosition);

private:
    std::uint32_t state_ = 0x5FE6C809u;
    std::function<std::uint32_t()> unpredictable_;
};

}  // namespace facetor
