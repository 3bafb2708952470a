// Token skipping and the unanchored keyword search.
#include "converter/dxf/dxf_scan.h"

#include "runtime/byte_search.h"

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
