// Text pairs come from the line reader; binary ones are decoded here, their
// value types by group code as DXF assigns them.
#include "converter/dxf/drawing_pairs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "converter/model/messages.h"
#include "runtime/text/decimal_number.h"
#include "runtime/text/little_endian.h"
#include "runtime/fatal_error.h"
#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

// The forms a value can take in a binary drawing. The form alone tells nextBinary() how many bytes
// to take, as a binary pair carries no type mark or length of its own beyond the NUL of a string
// and the count byte of a chunk.
enum class ValueType { string, real, int16, int32, int64, byte, chunk };

// The ranges do not overlap, so the order of the tests is free. A code in none of them counts as a
// string. A wrong entry harms more than its own pair: the reader would take too many or too few
// bytes, and every later pair would be read from the wrong place.
ValueType valueType(std::int32_t code) {
    const auto in = [code](std::int32_t low, std::int32_t high) { return code >= low && code <= high; };
    if (in(310, 319) || code == 1004) return ValueType::chunk;
    if (in(290, 299)) return ValueType::byte;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) {
        return ValueType::int16;
    }
    if (in(90, 99) || in(420, 459) || code == 1071) return ValueType::int32;
    if (in(160, 169)) return ValueType::int64;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return ValueType::real;
    return ValueType::string;
}

// Little-endian bytes as an unsigned number.
// Drawings of R12 and before (and those that do not say) write one-byte
// group codes; later ones two. The version is the header's $ACADVER,
// which stands within the first KiB.
bool usesShortCodes(const ScanText& text) {
    const std::string_view head = text.slice(kBinaryDxfSentinel.size(), 1024);
    const std::size_t at = head.find("$ACADVER");
    if (at == std::string_view::npos) return true;
    // The value starts at +10 with a one-byte code and at +11 with a two-byte one, where +10 holds
    // the code's zero high byte. The test for 'A' below tells the two apart.
    std::size_t start = at + 10;  // the name, its NUL, a one-byte code
    if (start < head.size() && head[start] != 'A') ++start;
    // The clamp keeps substr() from throwing when the name stands at the very end of the slice.
    // The version is then empty, which compares below "AC1009" and so means short codes.
    const std::string_view version = head.substr(std::min(start, head.size()), 6);
    return version <= "AC1009";
}

// Being noreturn, it lets callers go on without an else. The offset is that of the pair's first
// byte, not of the place where the bytes ran out.
[[noreturn]] void cutShort(std::size_t offset) {
    throw BadDrawing("the binary drawing ends inside the pair at byte " + std::to_string(offset));
}

}  // namespace

BadDrawing::BadDrawing(std::string why) : FatalError(messages::kUnknownDxfParts), detail(std::move(why)) {}


std::string_view DrawingPair::trimmed() const { return trimBlanks(text); }

// An integer is shifted as unsigned so that negative values are well defined: -1 becomes
// 0xFFFF0000, which is -1.0 in 16.16. Only the low 16 bits of the integer survive the shift.
Fixed16 DrawingPair::fixed() const {
    switch (kind) {
        case Kind::text: return parseDecimalFixed16(text);
        case Kind::real: return fixedOfNumber(real);
        case Kind::integer: return static_cast<Fixed16>(static_cast<std::uint32_t>(integer) << 16);
    }
    return 0;
}

double DrawingPair::wide() const {
    switch (kind) {
        case Kind::text: {
            // The 16.16 value only where the text is no number as a whole
            // (value_or would work it out every time).
            if (const auto value = decimalValue(text)) return *value;
            return valueOfFixed(fixed());
        }
        case Kind::real: return real;
        case Kind::integer: return static_cast<double>(integer);
    }
    return 0;
}

// Gives what fixed() and wide() would, but parses a text value just once for the two results.
void DrawingPair::readBoth(Fixed16& fixedValue, double& wideValue) const {
    if (kind != Kind::text) {
        fixedValue = fixed();
        wideValue = wide();
        return;
    }
    const DecimalReadings readings = readDecimal(text);
    fixedValue = readings.fixed;
    wideValue = readings.value ? *readings.value : valueOfFixed(readings.fixed);
}

// strtod takes the longest numeric start of the text, so "12abc" gives 12, and text without a
// number gives 0.
double DrawingPair::number() const {
    switch (kind) {
        case Kind::text: {
            // strtod in the "C" locale (the tools never set another), on a
            // copy that ends in NUL.
            const std::string value(trimmed());
            return std::strtod(value.c_str(), nullptr);
        }
        case Kind::real: return real;
        case Kind::integer: return static_cast<double>(integer);
    }
    return 0;
}

std::int32_t DrawingPair::whole() const {
    switch (kind) {
        case Kind::text: return parseDecimalInteger(text);
        // The shift rounds down, not toward zero: -1.5 is -98304 in 16.16 and gives -2.
        case Kind::real: return fixedOfNumber(real) >> 16;
        case Kind::integer: return static_cast<std::int32_t>(static_cast<std::uint32_t>(integer));
    }
    return 0;
}

// -1 stands for "no usable count": text that is no number or lies outside 32 bits, and any real.
// The text "-1" gives the same result, so callers cannot tell them apart. Integers of a binary
// drawing pass through without the range check.
std::int64_t DrawingPair::count() const {
    switch (kind) {
        case Kind::text: {
            std::string_view value = trimmed();
            // from_chars accepts a minus sign but no plus sign.
            if (!value.empty() && value.front() == '+') value.remove_prefix(1);
            std::int64_t result = -1;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
            if (error != std::errc() || result < INT32_MIN || result > INT32_MAX) return -1;
            return result;
        }
        case Kind::real: return -1;
        case Kind::integer: return integer;
    }
    return -1;
}

Fixed16 fixedOfNumber(double value) {
    // The shortest text that reads back as the same number: the fewest
    // significant digits that round-trip.
    char digits[40];
    int length = 0;
    // 0.1 stops at precision 1 with "0.1", and 1234.5 at precision 5. Seventeen digits are enough
    // for every finite double. The text can have an exponent: 1000 stops at once as "1e+03".
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(digits, sizeof digits, "%.*g", precision, value);
        if (std::strtod(digits, nullptr) == value) break;
    }
    if (length <= 0) return 0;
    return parseDecimalFixed16(std::string_view(digits, static_cast<std::size_t>(length)));
}

// For a binary drawing the line reader starts at the end of the text, so it has nothing to read.
// Its start depends on binary_, which therefore has to be declared before lines_ in the class.
DrawingPairs::DrawingPairs(const ScanText& text, std::size_t from)
    : text_(text), binary_(isBinaryDrawing(text)), lines_(text, binary_ ? text.size() : from) {
    if (binary_) {
        shortCodes_ = usesShortCodes(text);
        position_ = std::max(from, kBinaryDxfSentinel.size());
    }
}

std::optional<DrawingPair> DrawingPairs::next() {
    if (binary_) return nextBinary();
    // Taken before the read, which moves the reader past the pair.
    const std::size_t offset = lines_.position();
    const std::optional<GroupPair> pair = lines_.next();
    if (!pair) return std::nullopt;
    DrawingPair result;
    result.code = pair->code;
    result.text = text_.slice(pair->valueBegin, pair->valueEnd);
    result.offset = offset;
    return result;
}

// Adds to `passed` the pairs skipped before the next one of group 0, which is not counted itself;
// the binary branch never resets it. Binary pairs have to be decoded in full even when skipped,
// since the length of each decides where the next begins.
std::optional<DrawingPair> DrawingPairs::nextEntityStart(std::uint64_t& passed) {
    if (binary_) {
        std::optional<DrawingPair> pair;
        while ((pair = nextBinary()) && pair->code != 0) ++passed;
        return pair;
    }
    std::size_t offset = 0;
    const std::optional<GroupPair> pair = lines_.nextOfGroupZero(offset, passed);
    if (!pair) return std::nullopt;
    DrawingPair result;
    result.text = text_.slice(pair->valueBegin, pair->valueEnd);
    result.offset = offset;
    return result;
}

std::optional<DrawingPair> DrawingPairs::nextBinary() {
    const std::size_t size = text_.size();
    const unsigned char* bytes = text_.bytes();
    // Ending exactly between two pairs is a normal end; ending within one throws.
    if (position_ >= size) return std::nullopt;
    const std::size_t offset = position_;
    const auto need = [&](std::size_t count) {
        // position_ never exceeds size, so the subtraction cannot wrap, whereas position_ + count
        // might.
        if (size - position_ < count) cutShort(offset);
    };
    DrawingPair pair;
    pair.offset = offset;
    if (shortCodes_) {
        pair.code = bytes[position_++];
        // The real code is in the next two bytes: FF E8 03 gives 1000.
        if (pair.code == 255) {  // an extended code follows
            need(2);
            pair.code = static_cast<std::int32_t>(littleEndian(bytes + position_, 2));
            position_ += 2;
        }
    } else {
        need(2);
        pair.code = static_cast<std::int32_t>(littleEndian(bytes + position_, 2));
        position_ += 2;
    }
    const auto integer = [&](std::size_t width) {
        need(width);
        const std::uint64_t raw = littleEndian(bytes + position_, width);
        position_ += width;
        const unsigned shift = 64 - static_cast<unsigned>(8 * width);
        pair.kind = DrawingPair::Kind::integer;
        // Moves the value's top bit to bit 63, then shifts back to copy the sign down. The 16-bit
        // value 0xFFFE is shifted by 48 each way and gives -2; one-byte values are signed too, so
        // 0xFF gives -1.
        pair.integer = static_cast<std::int64_t>(raw << shift) >> shift;  // sign-extended
    };
    switch (valueType(pair.code)) {
        case ValueType::string: {
            const void* end = std::memchr(bytes + position_, 0, size - position_);
            if (end == nullptr) cutShort(offset);
            const auto length = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - (bytes + position_));
            pair.text = text_.slice(position_, position_ + length);
            // Steps over the NUL as well, which is not part of the text. An empty string still
            // takes one byte.
            position_ += length + 1;
            break;
        }
        case ValueType::chunk: {
            need(1);
            // One count byte, so a chunk holds 0 to 255 bytes. They are handed on raw as text and
            // may include NULs.
            const std::size_t length = bytes[position_++];
            need(length);
            pair.text = text_.slice(position_, position_ + length);
            position_ += length;
            break;
        }
        case ValueType::real: {
            need(8);
            const std::uint64_t raw = littleEndian(bytes + position_, 8);
            position_ += 8;
            pair.kind = DrawingPair::Kind::real;
            // Copies the bit pattern; a cast would convert the integer's value instead.
            std::memcpy(&pair.real, &raw, sizeof raw);
            break;
        }
        case ValueType::int16: integer(2); break;
        case ValueType::int32: integer(4); break;
        case ValueType::int64: integer(8); break;
        case ValueType::byte: integer(1); break;
    }
    return pair;
}

std::string describePlace(const ScanText& text, std::size_t offset) {
    if (isBinaryDrawing(text)) return "byte " + std::to_string(offset);
    const std::string_view before = text.slice(0, offset);
    std::size_t line = 1;
    for (std::size_t k = 0; k < before.size(); ++k) {
        if (before[k] == '\n' || (before[k] == '\r' && (k + 1 >= before.size() || before[k + 1] != '\n'))) ++line;
    }
    return "line " + std::to_string(line);
}

}  // namespace facetor
