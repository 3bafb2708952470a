#include "viewer/number_fields.h"

#include <charconv>

namespace facetor::viewer {

namespace {

constexpr std::size_t kMaxDigits = 5;  // 16-bit values

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRunLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && isDigit(text[length])) ++length;
    return length;
}

// The value of a run of at most five decimal digits.
std::uint32_t digitValue(std::string_view digits) {
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// The length of a leading run of digits whose value is at most `limit`,
// with no leading zero; 0 when there is none.
std::size_t boundedRunLength(std::string_view text, std::uint32_t limit) {
    const std::size_t length = digitRunLength(text);
    if (length == 0 || length > kMaxDigits) return 0;
    if (length > 1 && text[0] == '0') return 0;
    return digitValue(text.substr(0, length)) <= limit ? length : 0;
}

}  // namespace

std::size_t countFormLength(std::string_view text) { return boundedRunLength(text, 65535); }

std::size_t normalFormLength(std::string_view text) {
    if (text.empty() || text[0] != '-') return boundedRunLength(text, 32767);
    const std::string_view digits = text.substr(1);
    const std::size_t length = boundedRunLength(digits, 32768);
    if (length == 0 || (length == 1 && digits[0] == '0')) return 0;
    return length + 1;
}

std::optional<std::uint32_t> readCountForm(std::string_view text) {
    if (text.empty() || countFormLength(text) != text.size()) return std::nullopt;
    return digitValue(text);
}

std::optional<std::int32_t> readNormalForm(std::string_view text) {
    if (text.empty() || normalFormLength(text) != text.size()) return std::nullopt;
    if (text[0] != '-') return static_cast<std::int32_t>(digitValue(text));
    return -static_cast<std::int32_t>(digitValue(text.substr(1)));
}

}  // namespace facetor::viewer
