// The state carries over from draw to draw for the whole run. Each draw
// stirs it with two constants and the placeholder's position, adds 32
// unpredictable bits, and takes the exclusive-or of the state's four bytes.
#include "converter/writer/random_digits.h"

#include <memory>
#include <random>

namespace facetor {

namespace {

// Unpredictable words from a generator seeded once from the system's
// random source, so that each draw does not cost a system call.
std::function<std::uint32_t()> systemSource() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator] { return static_cast<std::uint32_t>((*generator)()); };
}

}  // namespace

RandomDigits::RandomDigits() = default;

RandomDigits::RandomDigits(std::function<std::uint32_t()> unpredictable) : unpredictable_(std::move(unpredictable)) {}

std::string RandomDigits::draw(std::size_t placeholderPosition) {
    state_ ^= 0x9E3779B9u;
    state_ += 0x7F4A7C15u;
    state_ ^= static_cast<std::uint32_t>(placeholderPosition);
    if (!unpredictable_) unpredictable_ = systemSource();  // seeded at the first draw only
    state_ += unpredictable_();
    const std::uint32_t drawn = (state_ ^ (state_ >> 8) ^ (state_ >> 16) ^ (state_ >> 24)) & 0xFFu;
    return {static_cast<char>('0' + drawn / 100), static_cast<char>('0' + drawn / 10 % 10),
            static_cast<char>('0' + drawn % 10)};
}

}  // namespace facetor
