// Byte-class skipping and the unanchored word search.
#include "runtime/text/text_search.h"

#include "runtime/text/byte_search.h"

namespace facetor {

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
