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

// The next position at or after `start`, below `end`, where a match can
// begin, by one byte search: for a word with a letter after its first
// byte, the byte before that letter and the letter in either case; for a
// word without letters (a group code), its first two bytes; for a word that
// begins with a letter, that letter. `end` when there is none.
std::size_t nextCandidate(const RawText& text, std::string_view word, std::size_t start, std::size_t end) {
    std::size_t letter = 0;
    while (letter < word.size() && foldCase(static_cast<unsigned char>(word[letter])) < 'A') ++letter;
    if (letter == 0 || word.size() == 1) {
        const unsigned char upper = foldCase(static_cast<unsigned char>(word[0]));
        return findEitherByte(text.bytes, start, end, upper, lowerCase(upper));
    }
    const std::size_t pairAt = letter < word.size() ? letter - 1 : 0;
    const auto first = static_cast<unsigned char>(word[pairAt]);
    const unsigned char second = foldCase(static_cast<unsigned char>(word[pairAt + 1]));
    const std::size_t found = findBytePair(text.bytes, start + pairAt, end + pairAt, first, second, lowerCase(second));
    return found - pairAt;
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
        start = nextCandidate(text, word, start, bulkEnd);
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
