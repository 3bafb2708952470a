// Token skipping and the unanchored keyword search.
#include "converter/dxf/dxf_scan.h"

namespace facetor {

std::size_t skipToToken(const ScanText& text, std::size_t position) {
    while (position < text.size() && !isTokenCharacter(text.at(position))) ++position;
    return position < text.size() ? position : text.size();
}

std::size_t skipToken(const ScanText& text, std::size_t position) {
    position = skipToToken(text, position);
    while (position < text.size() && isTokenCharacter(text.at(position))) ++position;
    return skipToToken(text, position);
}

std::optional<std::size_t> findKeyword(const ScanText& text, std::string_view keyword, std::size_t from,
                                       std::size_t end) {
    if (from >= end) return std::nullopt;
    for (std::size_t start = from;; ++start) {
        std::size_t k = 0;
        while (k < keyword.size() && foldCase(static_cast<unsigned char>(keyword[k])) == foldCase(text.at(start + k))) {
            ++k;
        }
        if (k == keyword.size() && text.at(start + k) < '0') return start;
        const std::size_t failedAt = start + k;
        if (failedAt + 1 >= end) return std::nullopt;
    }
}

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code) {
    return readGroupValue(code, text.size());
}

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code, std::size_t end) {
    const auto match = findKeyword(text, code, cursor, end);
    if (!match) return std::nullopt;
    cursor = skipToken(text, *match);
    const Fixed16 value = parseFixed16(text, cursor);
    cursor = skipToken(text, cursor);
    return value;
}

}  // namespace facetor
