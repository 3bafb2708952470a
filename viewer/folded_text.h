// Text compared as the assembler and the converter compare words: the
// letters a to z equal A to Z, every other byte only itself.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/scan_text.h"

namespace facetor::viewer {

inline bool sameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Where `word` first occurs in `text` compared so; npos when it does not.
inline std::size_t findFolded(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (sameFolded(text.substr(at, word.size()), word)) return at;
    }
    return std::string_view::npos;
}

}  // namespace facetor::viewer
