// Decimal text of any form, turned into the plain form that the Fixed16
// reader knows and read by it, so that both readings agree to the bit.
#include "runtime/text/decimal_number.h"

#include <array>
#include <cstdlib>
#include <string>

#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number is already in the plain form: an optional '-', digits,
// and digits after a point if there is one.
bool isPlain(std::string_view value) {
    std::size_t k = !value.empty() && value.front() == '-' ? 1 : 0;
    const std::size_t wholeStart = k;
    while (k < value.size() && isDigit(value[k])) ++k;
    if (k == wholeStart) return false;
    if (k == value.size()) return true;
    if (value[k] != '.' || ++k == value.size()) return false;
    while (k < value.size() && isDigit(value[k])) ++k;
    return k == value.size();
}

}  // namespace

Fixed16 parseDecimalFixed16(std::string_view value) {
    value = trimBlanks(value);
    // Most numbers of a drawing are plain already: read them as they stand.
    if (isPlain(value)) return parseFixed16(ScanText(value), 0);
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    // Mantissa digits, the count of them before the point, the exponent.
    std::string digits;
    long pointAt = 0;
    std::size_t k = 0;
    for (; k < value.size() && isDigit(value[k]); ++k) digits.push_back(value[k]);
    pointAt = static_cast<long>(digits.size());
    if (k < value.size() && value[k] == '.') {
        for (++k; k < value.size() && isDigit(value[k]); ++k) digits.push_back(value[k]);
    }
    if (digits.empty()) return parseFixed16(ScanText(value), 0);
    long exponent = 0;
    if (k < value.size() && (value[k] == 'e' || value[k] == 'E')) {
        std::size_t e = k + 1;
        bool negativeExponent = false;
        if (e < value.size() && (value[e] == '-' || value[e] == '+')) negativeExponent = value[e++] == '-';
        if (e < value.size() && isDigit(value[e])) {
            for (; e < value.size() && isDigit(value[e]); ++e) {
                if (exponent < 100000) exponent = exponent * 10 + (value[e] - '0');
            }
            if (negativeExponent) exponent = -exponent;
        }
    }
    pointAt += exponent;
    // Only five digits on either side of the point reach the value.
    const auto count = static_cast<long>(digits.size());
    if (pointAt > count + 6 || pointAt < -6) return 0;
    std::string plain;
    if (pointAt <= 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (pointAt >= count) {
        plain = digits + std::string(static_cast<std::size_t>(pointAt - count), '0');
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(pointAt)) + "." + digits.substr(static_cast<std::size_t>(pointAt));
    }
    if (negative) plain.insert(plain.begin(), '-');
    return parseFixed16(ScanText(plain), 0);
}

namespace {

// The plain decimals that most files write (15 significant digits or fewer,
// no exponent), read without a copy: such a mantissa and the power of ten
// below 10^23 are both exact doubles, so their one quotient is the
// correctly rounded value. Measured on -g: strtod's copy and its locale
// cost a third of the reading. The value is given through `out`: an
// optional built here and copied out was read back whole from two smaller
// stores, which stalls the processor (a fifth of the function's time).
bool plainValue(std::string_view value, double& out) {
    const char* c = value.data();
    const char* const end = c + value.size();
    bool negative = false;
    if (c < end && (*c == '-' || *c == '+')) negative = *c++ == '-';
    // The mantissa's digits as they come, leading zeros adding none: more
    // than 15 significant digits make it 10^15 or more.
    constexpr std::uint64_t kSixteenDigits = 1'000'000'000'000'000;
    std::uint64_t mantissa = 0;
    const char* const whole = c;
    for (; c < end && isDigit(*c); ++c) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
        if (mantissa >= kSixteenDigits) return false;
    }
    bool any = c != whole;
    std::size_t fraction = 0;
    if (c < end && *c == '.') {
        const char* const first = ++c;
        for (; c < end && isDigit(*c); ++c) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
            if (mantissa >= kSixteenDigits) return false;
        }
        fraction = static_cast<std::size_t>(c - first);
        any = any || fraction > 0;
    }
    if (!any || fraction > 22) return false;
    if (c < end && (*c == 'e' || *c == 'E' || *c == 'x' || *c == 'X')) {
        return false;  // an exponent, or hexadecimal after "0"
    }
    static constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double magnitude = static_cast<double>(mantissa) / kPowers[fraction];
    out = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::optional<double> decimalValue(std::string_view value) {
    value = trimBlanks(value);
    if (double plain = 0; plainValue(value, plain)) return plain;
    // strtod in the "C" locale (the tools never set another), on a copy
    // that ends in NUL; a number is no longer than a few hundred bytes.
    const std::string copy(value.substr(0, 512));
    char* end = nullptr;
    const double result = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return std::nullopt;
    return result;
}

DecimalReadings readDecimal(std::string_view value) {
    value = trimBlanks(value);
    if (!isPlain(value)) return {parseDecimalFixed16(value), decimalValue(value)};
    DecimalReadings readings{parseFixed16(ScanText(value), 0), std::nullopt};
    if (double plain = 0; plainValue(value, plain)) {
        readings.value = plain;
    } else {
        readings.value = decimalValue(value);
    }
    return readings;
}

std::int32_t parseDecimalInteger(std::string_view value) {
    return parseDecimalFixed16(value) >> 16;
}

}  // namespace facetor
