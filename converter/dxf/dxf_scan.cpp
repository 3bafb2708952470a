// Token skipping and the unanchored keyword search.
#include "converter/dxf/dxf_scan.h"

#include <array>

#include "runtime/byte_search.h"

namespace facetor {

namespace {

// isTokenCharacter for every byte, looked up in one step.
constexpr std::array<bool, 256> tokenCharacterTable() {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = isTokenCharacter(static_cast<unsigned char>(c));
    return table;
}
constexpr std::array<bool, 256> kTokenCharacters = tokenCharacterTable();

}  // namespace

// Line ends read as NUL, and neither is a token character, so the raw
// bytes can be tested as they stand.
std::size_t skipToToken(const ScanText& text, std::size_t position) {
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && !kTokenCharacters[bytes[position]]) ++position;
    return position < text.size() ? position : text.size();
}

std::size_t skipToken(const ScanText& text, std::size_t position) {
    position = skipToToken(text, position);
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && kTokenCharacters[bytes[position]]) ++position;
    return skipToToken(text, position);
}

namespace {

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

// Two words, so that the result comes back in registers.
struct SearchResult {
    std::size_t match;  // kNoMatch when not found
    std::size_t stop;
    std::optional<std::size_t> found() const {
        return match == kNoMatch ? std::nullopt : std::optional<std::size_t>(match);
    }
};

// The search as specified. Far from `end` no failure can end the search,
// so positions are passed over in bulk to the next one where the keyword
// can begin (by its first letter and the byte before it, or, for a group
// code, its first two bytes); near `end` every position is compared as
// the rules say.
SearchResult searchKeyword(const ScanText& text, std::string_view keyword, std::size_t from, std::size_t end) {
    if (from >= end) return {kNoMatch, from};
    // Below `bulkEnd` a comparison stays inside the text and cannot end the
    // search by failing.
    const std::size_t last = end < text.size() ? end : text.size();
    const std::size_t bulkEnd = last > keyword.size() + 1 ? last - keyword.size() - 1 : 0;
    for (std::size_t start = from;; ++start) {
        if (start < bulkEnd) start = findWordCandidate(text.bytes(), start, bulkEnd, keyword);
        if (start >= end) return {kNoMatch, end - 1};
        std::size_t k = 0;
        while (k < keyword.size() && static_cast<unsigned char>(keyword[k]) == foldCase(text.at(start + k))) ++k;
        if (k == keyword.size() && text.at(start + k) < '0') return {start, start};
        if (start + k + 1 >= end) return {kNoMatch, start};
    }
}

// Whether `keyword` matches at `start`, followed by a byte below '0'.
// Within the text the raw bytes serve: a keyword holds no line end, and a
// line end, like the NUL it reads as, is below '0'.
bool matchesAt(const ScanText& text, std::string_view keyword, std::size_t start) {
    if (start + keyword.size() < text.size()) {
        const unsigned char* bytes = text.bytes() + start;
        for (std::size_t k = 0; k < keyword.size(); ++k) {
            if (static_cast<unsigned char>(keyword[k]) != foldCase(bytes[k])) return false;
        }
        return bytes[keyword.size()] < '0';
    }
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        if (static_cast<unsigned char>(keyword[k]) != foldCase(text.at(start + k))) return false;
    }
    return text.at(start + keyword.size()) < '0';
}

}  // namespace

std::optional<std::size_t> findKeyword(const ScanText& text, std::string_view keyword, std::size_t from,
                                       std::size_t end) {
    return searchKeyword(text, keyword, from, end).found();
}

std::optional<std::size_t> DxfScanner::find(std::string_view keyword, std::size_t from, std::size_t end) {
    // Most searches of a reader start on the token they look for (the next
    // group code after a value): that is the first match, whatever was
    // remembered.
    if (from < end && matchesAt(text, keyword, from)) return from;
    // The readers pass literals: the same text at the same address, found
    // without comparing bytes. Each keyword has one entry, so the first
    // that matches is the one.
    Answer* answer = nullptr;
    for (Answer& known : answers_) {
        if (known.keyword.data() == keyword.data() && known.keyword.size() == keyword.size()) {
            answer = &known;
            break;
        }
    }
    if (answer == nullptr) {
        for (Answer& known : answers_) {
            if (known.keyword == keyword) {
                answer = &known;
                break;
            }
        }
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
    // Field by field: a whole new entry built and copied in costs more than
    // the search itself on short hops.
    if (answer == nullptr) answer = &answers_.emplace_back();
    answer->keyword = keyword;
    answer->from = from;
    answer->end = end;
    answer->match = result.found();
    answer->stop = result.stop;
    // The answer is given from the result, not read back from the entry
    // just written.
    return result.found();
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
