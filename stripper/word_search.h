// The stripper's searches over the raw text of a drawing.
//
// Word characters are the bytes 0x1F to 0x39 and 0x41 to 0xFF (the space,
// the digits, '-', '.' and all letters among them); separators are the
// control bytes below 0x1F and ':' to '@'.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace facetor {

// The raw text; positions at or past the end read as NUL.
struct RawText {
    const unsigned char* bytes;
    std::size_t size;
    unsigned char at(std::size_t position) const { return position < size ? bytes[position] : 0; }
    // The bytes from `begin` up to `end`, both inside the text.
    std::string_view slice(std::size_t begin, std::size_t end) const {
        return {reinterpret_cast<const char*>(bytes) + begin, end - begin};
    }
};

constexpr bool isWordCharacter(unsigned char c) { return (c >= 0x1F && c <= 0x39) || c >= 0x41; }

// Where `word` (compared without regard to case) first matches at or after
// `from`, followed by a byte below '.' (the end of the text counts as one).
std::optional<std::size_t> findWord(const RawText& text, std::string_view word, std::size_t from);
// The first word character at or after `position`, or the end.
std::size_t skipToWord(const RawText& text, std::size_t position);
// Passes the word at or after `position`: the start of the next word.
std::size_t skipWord(const RawText& text, std::size_t position);

}  // namespace facetor
