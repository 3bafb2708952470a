// Case-blind word search and word skipping, staying inside the text.
#include "stripper/word_search.h"

#include "runtime/byte_search.h"
#include "runtime/scan_text.h"

namespace facetor {

namespace {

// Whether `word` matches at `start` and is followed by a byte below '.';
// the caller keeps start + word size inside the text.
bool matchesAt(const RawText& text, std::string_view word, std::size_t start) {
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (foldCase(static_cast<unsigned char>(word[k])) != foldCase(text.bytes[start + k])) return false;
    }
    return text.bytes[start + word.size()] < '.';
}

}  // namespace

// Far from the end no failure can end the search, so positions are passed
// over in bulk to the next one where the word can begin; near the end every
// position is compared as the rules say.
std::optional<std::size_t> findWord(const RawText& text, std::string_view word, std::size_t from) {
    if (from >= text.size) return std::nullopt;
    // Below bulkEnd a comparison cannot reach the last byte of the text.
    const std::size_t bulkEnd = text.size > word.size() + 1 ? text.size - word.size() - 1 : 0;
    std::size_t start = from;
    while (start < bulkEnd) {
        start = findWordCandidate(text.bytes, start, bulkEnd, word);
        if (start >= bulkEnd) break;
        if (matchesAt(text, word, start)) return start;
        ++start;
    }
    for (;; ++start) {
        if (start >= text.size) return std::nullopt;
        std::size_t k = 0;
        while (k < word.size() && foldCase(static_cast<unsigned char>(word[k])) == foldCase(text.at(start + k))) ++k;
        if (k == word.size() && text.at(start + k) < '.') return start;
        if (start + k + 1 >= text.size) return std::nullopt;
    }
}

std::size_t skipToWord(const RawText& text, std::size_t position) {
    while (position < text.size && !isWordCharacter(text.bytes[position])) ++position;
    return position;
}

std::size_t skipWord(const RawText& text, std::size_t position) {
    position = skipToWord(text, position);
    while (position < text.size && isWordCharacter(text.bytes[position])) ++position;
    return skipToWord(text, position);
}

}  // namespace facetor
