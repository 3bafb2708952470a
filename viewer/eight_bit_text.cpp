/*
 * Reads bytes as code points and writes code points as UTF-8. A text counts as UTF-8 only if all
 * of it is valid; one bad sequence makes the whole text Latin-1, so the two readings never mix
 * within a text. That choice rests on the strict checks in the decoder.
 */
#include "viewer/eight_bit_text.h"

#include <optional>

namespace facetor::viewer {

namespace {

// The code points of a valid UTF-8 text (shortest forms, no surrogates);
// nothing when the text is not valid.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // The minimum is the smallest value that needs this length; it exposes overlong forms.
        char32_t point = 0, minimum = 0;
        if (lead < 0x80) {
            length = 1, point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07u, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is invalid; checking here keeps the loop below
        // within bounds.
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3Fu);
        }
        // C0 80, for example, decodes to 0, below 0x80, and is refused.
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

}  // namespace

std::vector<char32_t> charactersOf(std::string_view text) {
    // An empty text is valid and gives no points.
    if (auto points = decodeUtf8(text)) return std::move(*points);
    std::vector<char32_t> latin1;
    latin1.reserve(text.size());
    // Without the unsigned cast, a byte such as E9 would become a huge value where char is signed.
    for (const char byte : text) latin1.push_back(static_cast<unsigned char>(byte));
    return latin1;
}

// Expects a code point up to 0x10FFFF, which is not checked. For example, 0xE9 is written as C3
// A9.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace facetor::viewer
