// Byte-class skipping and the unanchored word search.
#include "runtime/text_search.h"

#include "runtime/byte_search.h"

namespace facetor {

// Line ends read as NUL, and no set holds either, so the raw bytes can be
// tested as they stand.
std::size_t skipTo(const ScanText& text, std::size_t position, const ByteSet& set) {
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && !set.contains(bytes[position])) ++position;
    return position < text.size() ? position : text.size();
}

std::size_t skipRun(const ScanText& text, std::size_t position, const ByteSet& set) {
    position = skipTo(text, position, set);
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && set.contains(bytes[position])) ++position;
    return skipTo(text, position, set);
}

// Within the text the raw bytes serve: a word holds no line end, and a
// line end, like the NUL it reads as, is below any limit a caller uses.
bool matchesWordAt(const ScanText& text, std::string_view word, std::size_t start, unsigned char followLimit) {
    if (start + word.size() < text.size()) {
        const unsigned char* bytes = text.bytes() + start;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (static_cast<unsigned char>(word[k]) != foldCase(bytes[k])) return false;
        }
        return bytes[word.size()] < followLimit;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (static_cast<unsigned char>(word[k]) != foldCase(text.at(start + k))) return false;
    }
    return text.at(start + word.size()) < followLimit;
}

// Far from `end` no failure can end the search, so positions are passed
// over in bulk to the next one where the word can begin (by its first
// letter and the byte before it, or, for a group code, its first two
// bytes); near `end` every position is compared one by one.
WordSearch searchWord(const ScanText& text, std::string_view word, std::size_t from, std::size_t end,
                      unsigned char followLimit) {
    if (from >= end) return {std::nullopt, from};
    // Below `bulkEnd` a comparison stays inside the text and cannot end the
    // search by failing.
    const std::size_t last = end < text.size() ? end : text.size();
    const std::size_t bulkEnd = last > word.size() + 1 ? last - word.size() - 1 : 0;
    for (std::size_t start = from;; ++start) {
        if (start < bulkEnd) {
            start = findWordCandidate(text.bytes(), start, bulkEnd, word);
            if (start < bulkEnd) {
                if (matchesWordAt(text, word, start, followLimit)) return {start, start};
                continue;
            }
        }
        if (start >= end) return {std::nullopt, end - 1};
        std::size_t k = 0;
        while (k < word.size() && static_cast<unsigned char>(word[k]) == foldCase(text.at(start + k))) ++k;
        if (k == word.size() && text.at(start + k) < followLimit) return {start, start};
        if (start + k + 1 >= end) return {std::nullopt, start};
    }
}

}  // namespace facetor
