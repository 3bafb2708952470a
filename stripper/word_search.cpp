// Case-blind word search and word skipping, staying inside the text.
#include "stripper/word_search.h"

#include "runtime/byte_search.h"
#include "runtime/scan_text.h"

namespace facetor {

// Positions whose first byte cannot match are passed over in bulk: each
// fails at its own position, which ends the search only at the last byte.
std::optional<std::size_t> findWord(const RawText& text, std::string_view word, std::size_t from) {
    if (from >= text.size) return std::nullopt;
    const unsigned char first = foldCase(static_cast<unsigned char>(word[0]));
    const unsigned char firstLower = (first >= 'A' && first <= 'Z') ? static_cast<unsigned char>(first + 32) : first;
    for (std::size_t start = from;; ++start) {
        start = findEitherByte(text.bytes, start, text.size, first, firstLower);
        if (start >= text.size) return std::nullopt;
        std::size_t k = 1;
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
