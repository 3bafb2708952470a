// Small questions about plain text that the readers share: blanks, and
// words compared as the tools compare them, the letters a to z equal to A
// to Z and every other byte only to itself.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/scan_text.h"

namespace facetor {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks around it.
inline std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

inline bool sameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Where `word` first occurs in `text` at or after `from`, compared so;
// npos when it does not.
inline std::size_t findFolded(std::string_view text, std::string_view word, std::size_t from = 0) {
    for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
        if (sameFolded(text.substr(at, word.size()), word)) return at;
    }
    return std::string_view::npos;
}

}  // namespace facetor
