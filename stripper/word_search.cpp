// Case-blind word search and word skipping, staying inside the text.
#include "stripper/word_search.h"

#include "runtime/byte_search.h"
#include "runtime/scan_text.h"

namespace facetor {

// Far from the end no failure can end the search, so positions are passed
// over in bulk to the next one where an anchor byte of the word (its first
// letter, rarer in a drawing than a digit or a space, or else its first
// byte) stands; near the end every position is compared as the rules say.
std::optional<std::size_t> findWord(const RawText& text, std::string_view word, std::size_t from) {
    if (from >= text.size) return std::nullopt;
    std::size_t anchor = 0;
    while (anchor < word.size() && foldCase(static_cast<unsigned char>(word[anchor])) < 'A') ++anchor;
    // A word without letters (a group code) is found a few bytes on, where
    // a plain loop beats a call per candidate.
    const bool bulk = anchor < word.size();
    if (!bulk) anchor = 0;
    const unsigned char upper = foldCase(static_cast<unsigned char>(word[anchor]));
    const unsigned char lower = lowerCase(upper);
    const std::size_t bulkEnd = (bulk && text.size > anchor + 1) ? text.size - anchor - 1 : 0;
    if (!bulk) {
        // No letters: folding changes nothing, bytes compare as they are.
        const auto first = static_cast<unsigned char>(word[0]);
        const std::size_t last = text.size > word.size() + 1 ? text.size - word.size() - 1 : 0;
        std::size_t start = from;
        for (; start < last; ++start) {
            if (text.bytes[start] != first) continue;
            std::size_t k = 1;
            while (k < word.size() && text.bytes[start + k] == static_cast<unsigned char>(word[k])) ++k;
            if (k == word.size() && text.bytes[start + k] < '.') return start;
        }
        from = start;  // the last few positions as the rules say
    }
    for (std::size_t start = from;; ++start) {
        if (start < bulkEnd) start = findEitherByte(text.bytes, start + anchor, bulkEnd + anchor, upper, lower) - anchor;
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
