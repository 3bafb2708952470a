#include "runtime/text/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace facetor {

namespace {

// An unsigned whole number of up to 320 bits: enough for a float's value
// and its neighbours against any power of ten that a float's digits need,
// both scaled to whole numbers.
class Big {
public:
    explicit Big(std::uint64_t value) {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    }
    Big& multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        return *this;
    }
    Big& timesPowerOfTen(int exponent) {
        for (; exponent >= 9; exponent -= 9) multiply(1'000'000'000u);
        for (; exponent > 0; --exponent) multiply(10u);
        return *this;
    }
    Big& timesPowerOfTwo(int exponent) {
        for (; exponent >= 31; exponent -= 31) multiply(1u << 31);
        if (exponent > 0) multiply(1u << exponent);
        return *this;
    }
    friend int compare(const Big& a, const Big& b) {
        for (std::size_t k = kLimbs; k-- > 0;) {
            if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
        }
        return 0;
    }

private:
    static constexpr std::size_t kLimbs = 10;
    std::array<std::uint32_t, kLimbs> limbs_{};
};

// The float as whole numbers: its value and the ends of the numbers that
// round to it are (4m, low, high) times 2^exponent.
struct Scaled {
    std::uint64_t value, low, high;
    int exponent;
    bool endsIncluded;  // an even m: a number halfway rounds to it
};

Scaled scaledOf(float magnitude) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const std::uint32_t field = bits >> 23, fraction = bits & 0x7FFFFFu;
    const std::uint64_t m = field == 0 ? fraction : (fraction | 0x800000u);
    const int exponent = (field == 0 ? -149 : static_cast<int>(field) - 150) - 2;
    // Below a power of two the next float down is half as far.
    const std::uint64_t low = (fraction == 0 && field > 1) ? 4 * m - 1 : 4 * m - 2;
    return {4 * m, low, 4 * m + 2, exponent, m % 2 == 0};
}

// 10^k as the nearest double, for k from -64 to 64.
const std::array<double, 129>& powersOfTen() {
    static const std::array<double, 129> powers = [] {
        std::array<double, 129> table{};
        for (int k = -64; k <= 64; ++k) table[static_cast<unsigned>(k + 64)] = std::stod("1e" + std::to_string(k));
        return table;
    }();
    return powers;
}

// Compares n * 10^k with x * 2^e: in doubles where they are far enough
// apart for the doubles' errors (a few parts in 10^16) not to matter,
// else exactly.
int compareScaled(std::uint64_t n, int k, std::uint64_t x, int e) {
    const double left = static_cast<double>(n) * powersOfTen()[static_cast<unsigned>(k + 64)];
    const double right = std::ldexp(static_cast<double>(x), e);
    if (left < right * (1 - 1e-12)) return -1;
    if (left > right * (1 + 1e-12)) return 1;
    Big exactLeft(n), exactRight(x);
    if (k >= 0) exactLeft.timesPowerOfTen(k); else exactRight.timesPowerOfTen(-k);
    if (e >= 0) exactRight.timesPowerOfTwo(e); else exactLeft.timesPowerOfTwo(-e);
    return compare(exactLeft, exactRight);
}

bool roundsBack(std::uint64_t n, int k, const Scaled& f) {
    const int low = compareScaled(n, k, f.low, f.exponent), high = compareScaled(n, k, f.high, f.exponent);
    return f.endsIncluded ? (low >= 0 && high <= 0) : (low > 0 && high < 0);
}

// roundsBack, decided in doubles where n * 10^k is far enough from both
// ends.
bool roundsBackQuickly(std::uint64_t n, int k, const Scaled& f, double low, double high) {
    const double candidate = static_cast<double>(n) * powersOfTen()[static_cast<unsigned>(k + 64)];
    constexpr double kMargin = 1e-12;
    if (candidate > low * (1 + kMargin) && candidate < high * (1 - kMargin)) return true;
    if (candidate < low * (1 - kMargin) || candidate > high * (1 + kMargin)) return false;
    return roundsBack(n, k, f);
}

// The digits n of n * 10^k that read back as the float, the nearer of the
// two next to it first (ties to even); 0 where neither does.
std::uint64_t digitsThatReadBack(const Scaled& f, double magnitude, int k) {
    const double quotient = magnitude / powersOfTen()[static_cast<unsigned>(k + 64)];
    const double whole = std::floor(quotient);
    const double fraction = quotient - whole;
    auto n = static_cast<std::uint64_t>(whole);
    bool up = fraction > 0.5;
    // The quotient is good to a few parts in 10^16, and below 10^10: only
    // near a half does the nearer one need the exact comparison.
    if (std::fabs(fraction - 0.5) < 1e-6) {
        while (compareScaled(n + 1, k, f.value, f.exponent) <= 0) ++n;
        while (n > 0 && compareScaled(n, k, f.value, f.exponent) > 0) --n;
        const int half = compareScaled(2 * n + 1, k, 2 * f.value, f.exponent);
        up = half < 0 || (half == 0 && n % 2 == 1);
    }
    const std::uint64_t nearer = up ? n + 1 : n, farther = up ? n : n + 1;
    const double low = std::ldexp(static_cast<double>(f.low), f.exponent);
    const double high = std::ldexp(static_cast<double>(f.high), f.exponent);
    if (nearer > 0 && roundsBackQuickly(nearer, k, f, low, high)) return nearer;
    if (farther > 0 && roundsBackQuickly(farther, k, f, low, high)) return farther;
    return 0;
}

void append(std::string& text, std::uint64_t value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr);
}

}  // namespace

std::string shortestDecimal(float value) {
#if defined(__cpp_lib_to_chars)
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
#else
    return shortestDecimalByHand(value);
#endif
}

std::string shortestDecimalByHand(float value) {
    std::string text;
    if (std::signbit(value) && value != 0.0f) text += '-';
    if (value == 0.0f) return "0e0";
    const float magnitude = std::fabs(value);
    const Scaled f = scaledOf(magnitude);
    // The power of ten at or below the value.
    int top = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
    while (compareScaled(1, top + 1, f.value, f.exponent) <= 0) ++top;
    while (compareScaled(1, top, f.value, f.exponent) > 0) --top;
    // Digits that read back stay so with a 0 after them: the fewest are
    // found by halving, between 1 and 9 (always enough for a float).
    const auto digitsOf = [&](int count) { return digitsThatReadBack(f, static_cast<double>(magnitude), top - count + 1); };
    int fewest = 1, most = 9;
    std::uint64_t found = 0;  // the digits at `most`, where they were worked out
    while (fewest < most) {
        const int middle = (fewest + most) / 2;
        if (const std::uint64_t digits = digitsOf(middle); digits != 0) {
            most = middle;
            found = digits;
        } else {
            fewest = middle + 1;
        }
    }
    if (found == 0) found = digitsOf(most);
    int exponent = top - most + 1;
    const auto dropTrailingZeros = [&] {
        while (found % 10 == 0) {
            found /= 10;
            ++exponent;
        }
    };
    dropTrailingZeros();
    // Where the digits end before the point, the shortest text may be the
    // whole number written out ("50331648", not "5.033165e+07"), and then it
    // is the float's own value, the nearest of that length. (Below a spacing
    // of 1 the digits are the value already.)
    if (exponent > 0 && f.exponent + 2 > 0) {
        int length = 1;
        for (std::uint64_t rest = found; rest >= 10; rest /= 10) ++length;
        if (length + exponent <= length + (length > 1 ? 1 : 0) + 4) {
            found = (f.value / 4) << (f.exponent + 2);
            exponent = 0;
            dropTrailingZeros();
        }
    }
    append(text, found);
    text += 'e';
    if (exponent < 0) text += '-';
    append(text, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent));
    return text;
}

}  // namespace facetor
