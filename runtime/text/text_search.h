// Searching a loaded text in place: skipping runs of one class of bytes,
// and the unanchored word search that both tools read their inputs with.
//
// A word is found wherever its bytes stand, compared without regard to the
// case of a to z, with a byte below a given limit behind it: the search is
// not anchored to line or token starts, and the byte before a match is
// never looked at. It gives up as soon as a comparison fails on the last
// byte before its end or beyond it, so a match may run past the end but
// never starts at or after it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/scan_text.h"

namespace facetor {

// A set of bytes, each tested in one step. A set holds neither NUL nor a
// line end, so that the raw bytes of a text and the NUL they read as test
// alike.
class ByteSet {
public:
    template <class Predicate>
    constexpr explicit ByteSet(Predicate isMember) {
        for (std::size_t c = 0; c < members_.size(); ++c) members_[c] = isMember(static_cast<unsigned char>(c));
        members_[0] = members_['\r'] = members_['\n'] = false;
    }
    constexpr bool contains(unsigned char c) const { return members_[c]; }

private:
    std::array<bool, 256> members_{};
};

// The first position at or after `position` whose byte is in `set`, or
// the end of the text. Line ends read as NUL, and no set holds either, so
// the raw bytes can be tested as they stand.
inline std::size_t skipTo(const ScanText& text, std::size_t position, const ByteSet& set) {
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && !set.contains(bytes[position])) ++position;
    return position < text.size() ? position : text.size();
}
// Passes one run of bytes of `set` at or after `position`: the start of
// the run that follows it, or the end of the text.
inline std::size_t skipRun(const ScanText& text, std::size_t position, const ByteSet& set) {
    position = skipTo(text, position, set);
    const unsigned char* bytes = text.bytes();
    while (position < text.size() && set.contains(bytes[position])) ++position;
    return skipTo(text, position, set);
}

// The readers' tokens: '-', '.', '#', the digits and every byte from 'A'
// up; every other byte separates tokens.
constexpr bool isTokenCharacter(unsigned char c) {
    return c == '-' || c == '.' || c == '#' || (c >= '0' && c <= '9') || c >= 'A';
}
inline constexpr ByteSet kTokenCharacters{isTokenCharacter};

inline std::size_t skipToToken(const ScanText& text, std::size_t position) {
    return skipTo(text, position, kTokenCharacters);
}
// The start of the token that follows the token at or after `position`.
inline std::size_t skipToken(const ScanText& text, std::size_t position) {
    return skipRun(text, position, kTokenCharacters);
}

// What one search found: the match, and where a search without one gave up
// (the start of the match when there is one).
struct WordSearch {
    std::optional<std::size_t> match;
    std::size_t stop;
};

// The first match of `word` at or after `from` and before `end`, followed
// by a byte below `followLimit` (a position past the text reads as NUL).
// The letters of `word` are upper case.
WordSearch searchWord(const ScanText& text, std::string_view word, std::size_t from, std::size_t end,
                      unsigned char followLimit);
inline std::optional<std::size_t> findWord(const ScanText& text, std::string_view word, std::size_t from,
                                           std::size_t end, unsigned char followLimit) {
    return searchWord(text, word, from, end, followLimit).match;
}

// Whether `word` matches at `start`, followed by a byte below `followLimit`.
// Within the text the raw bytes serve: a word holds no line end, and a
// line end, like the NUL it reads as, is below any limit a caller uses.
inline bool matchesWordAt(const ScanText& text, std::string_view word, std::size_t start,
                          unsigned char followLimit) {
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

}  // namespace facetor
