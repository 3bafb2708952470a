// Reading group-code pairs line by line, and numbers in any decimal form.
#include "runtime/text/group_pairs.h"

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A bit for every CR and LF among the bytes [block, block + 64) below `limit`.
std::uint64_t lineEndMask(const unsigned char* bytes, std::size_t block, std::size_t limit) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    if (block + 64 <= limit) {
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        for (std::size_t k = 0; k < 4; ++k) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block + 16 * k));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(ends))) << (16 * k);
        }
        return mask;
    }
#endif
    for (std::size_t k = 0; k < 64 && block + k < limit; ++k) {
        if (bytes[block + k] == '\n' || bytes[block + k] == '\r') mask |= std::uint64_t{1} << k;
    }
    return mask;
}

}  // namespace

namespace {

// The group code of a code line: blanks, an optional '-', one to nine
// digits (the sign counted), blanks. None where the line holds no number.
// Most code lines are one to three digits after blanks, read first.
std::optional<std::int32_t> codeOf(const char* c, const char* end) {
    while (c < end && isBlank(*c)) ++c;
    if (end - c <= 3 && c < end && isDigit(*c)) {
        std::int32_t code = *c - '0';
        for (++c; c < end && isDigit(*c); ++c) code = code * 10 + (*c - '0');
        while (c < end && isBlank(*c)) ++c;
        if (c == end) return code;
        return std::nullopt;
    }
    while (end > c && isBlank(end[-1])) --end;
    if (end - c > 9 || c == end) return std::nullopt;
    const bool negative = *c == '-';
    if (negative && ++c == end) return std::nullopt;
    std::int32_t code = 0;
    for (; c < end; ++c) {
        if (!isDigit(*c)) return std::nullopt;
        code = code * 10 + (*c - '0');
    }
    return negative ? -code : code;
}

}  // namespace

std::optional<GroupPair> GroupPairReader::next() {
    std::size_t start = 0;
    return nextPair(start, nullptr);
}

std::optional<GroupPair> GroupPairReader::nextOfGroupZero(std::size_t& start, std::uint64_t& passed) {
    return nextPair(start, &passed);
}

std::optional<GroupPair> GroupPairReader::nextPair(std::size_t& start, std::uint64_t* passed) {
    // The position, the block and its line ends in locals: stores through
    // the members could otherwise alias the text's bytes, and every byte
    // test would load them again.
    const unsigned char* bytes = text_.bytes();
    const std::size_t limit = limit_;
    std::size_t block = block_;
    std::uint64_t lineEnds = lineEnds_;
    std::uint64_t skipped = 0;
    // The first CR or LF at or after `from`, or the limit.
    const auto lineEndFrom = [&](std::size_t from) {
        while (from < limit) {
            const std::size_t here = from & ~std::size_t{63};
            if (here != block) {
                block = here;
                lineEnds = lineEndMask(bytes, here, limit);
            }
            const std::uint64_t ahead = lineEnds & (~std::uint64_t{0} << (from - here));
            if (ahead != 0) return here + static_cast<std::size_t>(__builtin_ctzll(ahead));
            from = here + 64;
        }
        return limit;
    };
    // Past a line end found by lineEndFrom (a CR or LF, or the limit).
    const auto passLineEnd = [bytes, limit](std::size_t end) {
        if (end >= limit) return end;
        return bytes[end] == '\r' && end + 1 < limit && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    };
    // Keeps where the reading stands; `pairStart` is where the pair given
    // starts, or where the pairs end.
    const auto finish = [&](std::size_t at, std::size_t pairStart) {
        position_ = at;
        block_ = block;
        lineEnds_ = lineEnds;
        if (passed != nullptr) *passed += skipped;
        start = pairStart;
    };
    std::size_t at = position_;
    while (true) {
        if (at >= limit) {
            finish(at, at);
            return std::nullopt;
        }
        const std::size_t codeBegin = at;
        const std::size_t codeEnd = lineEndFrom(codeBegin);
        at = passLineEnd(codeEnd);
        if (at >= limit) {
            finish(at, codeBegin);
            return std::nullopt;
        }
        const std::size_t valueBegin = at;
        const std::size_t valueEnd = lineEndFrom(valueBegin);
        at = passLineEnd(valueEnd);
        const auto code = codeOf(reinterpret_cast<const char*>(bytes) + codeBegin,
                                 reinterpret_cast<const char*>(bytes) + codeEnd);
        if (!code) {
            finish(at, codeBegin);
            return std::nullopt;
        }
        if (passed == nullptr || *code == 0) {
            finish(at, codeBegin);
            return GroupPair{*code, valueBegin, valueEnd};
        }
        ++skipped;
    }
}

std::string_view trimmedValue(const ScanText& text, const GroupPair& pair) {
    return trimBlanks(text.slice(pair.valueBegin, pair.valueEnd));
}

}  // namespace facetor
