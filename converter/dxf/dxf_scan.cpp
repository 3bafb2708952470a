// The reader passes' keyword searches, with their remembered answers.
#include "converter/dxf/dxf_scan.h"

namespace facetor {

std::optional<std::size_t> DxfScanner::find(std::string_view keyword, std::size_t from, std::size_t end) {
    // Most searches of a reader start on the token they look for (the next
    // group code after a value): that is the first match, whatever was
    // remembered.
    if (from < end && matchesWordAt(text, keyword, from, kKeywordFollowLimit)) return from;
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
    const WordSearch result = searchWord(text, keyword, from, end, kKeywordFollowLimit);
    // Field by field: a whole new entry built and copied in costs more than
    // the search itself on short hops.
    if (answer == nullptr) answer = &answers_.emplace_back();
    answer->keyword = keyword;
    answer->from = from;
    answer->end = end;
    answer->match = result.match;
    answer->stop = result.stop;
    // The answer is given from the result, not read back from the entry
    // just written.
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
