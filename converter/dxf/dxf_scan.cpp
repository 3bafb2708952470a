// Token skipping and the unanchored keyword search.
#include "converter/dxf/dxf_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace facetor {

std::size_t skipToToken(const ScanText& text, std::size_t position) {
    while (position < text.size() && !isTokenCharacter(text.at(position))) ++position;
    return position < text.size() ? position : text.size();
}

std::size_t skipToken(const ScanText& text, std::size_t position) {
    position = skipToToken(text, position);
    while (position < text.size() && isTokenCharacter(text.at(position))) ++position;
    return skipToToken(text, position);
}

namespace {

// The first position in [from, end) whose byte is `a` or `b`, or `end`.
std::size_t findEitherByte(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char a,
                           unsigned char b) {
    if (a == b) {
        const void* found = std::memchr(bytes + from, a, end - from);
        return found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes) : end;
    }
    std::size_t position = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
    for (; position + 16 <= end; position += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + position));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB)));
        if (mask != 0) return position + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; position < end; ++position) {
        if (bytes[position] == a || bytes[position] == b) return position;
    }
    return end;
}

struct SearchResult {
    std::optional<std::size_t> match;
    std::size_t stop;
};

// The search as specified, except that positions whose first byte cannot
// match are passed over in bulk: each of them fails at its own position,
// which ends the search only at the last position before `end`.
SearchResult searchKeyword(const ScanText& text, std::string_view keyword, std::size_t from, std::size_t end) {
    if (from >= end) return {std::nullopt, from};
    const auto first = static_cast<unsigned char>(keyword[0]);
    const unsigned char firstLower = (first >= 'A' && first <= 'Z') ? static_cast<unsigned char>(first + 32) : first;
    const std::size_t limit = end < text.size() ? end : text.size();
    for (std::size_t start = from;;) {
        if (start < limit) start = findEitherByte(text.bytes(), start, limit, first, firstLower);
        if (start >= end) return {std::nullopt, end - 1};
        if (start >= limit) return {std::nullopt, start};  // past the text: nothing more to find
        std::size_t k = 1;
        while (k < keyword.size() && static_cast<unsigned char>(keyword[k]) == foldCase(text.at(start + k))) ++k;
        if (k == keyword.size() && text.at(start + k) < '0') return {start, start};
        if (start + k + 1 >= end) return {std::nullopt, start};
        ++start;
    }
}

}  // namespace

std::optional<std::size_t> findKeyword(const ScanText& text, std::string_view keyword, std::size_t from,
                                       std::size_t end) {
    return searchKeyword(text, keyword, from, end).match;
}

std::optional<std::size_t> DxfScanner::find(std::string_view keyword, std::size_t from, std::size_t end) {
    Answer* answer = nullptr;
    for (Answer& known : answers_) {
        if (known.keyword == keyword) answer = &known;
    }
    if (answer != nullptr && from >= answer->from) {
        // A match found from an earlier position is the first one from any
        // position up to it, for the same end or a later one, or for any end
        // that the comparisons before it could not reach.
        if (answer->match && from <= *answer->match &&
            (end >= answer->end || *answer->match + keyword.size() + 1 < end)) {
            return answer->match;
        }
        // A search that gave up did so at the same place from any position
        // up to it, for the same end.
        if (!answer->match && end == answer->end && from <= answer->stop) return std::nullopt;
    }
    const SearchResult result = searchKeyword(text, keyword, from, end);
    const Answer fresh{keyword, from, end, result.match, result.stop};
    if (answer != nullptr) {
        *answer = fresh;
    } else {
        answers_.push_back(fresh);
    }
    return result.match;
}

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code) { return readGroupValue(code, text.size()); }

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code, std::size_t end) {
    const auto match = find(code, cursor, end);
    if (!match) return std::nullopt;
    cursor = skipToken(text, *match);
    const Fixed16 value = parseFixed16(text, cursor);
    cursor = skipToken(text, cursor);
    return value;
}

}  // namespace facetor
