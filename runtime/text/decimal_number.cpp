// Decimal text of any form, turned into the plain form that the Fixed16
// reader knows and read by it, so that both readings agree to the bit.
#include "runtime/text/decimal_number.h"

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

std::int32_t parseDecimalInteger(std::string_view value) {
    return parseDecimalFixed16(value) >> 16;
}

}  // namespace facetor
