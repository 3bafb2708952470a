// The reader passes' keyword searches, with their remembered answers.
#include "converter/dxf/dxf_scan.h"

namespace facetor {

std::optional<std::size_t> DxfScanner::find(std::string_view keyword, std::size_t from, std::size_t end) {
    return search_.find(keyword, from, end);
}

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code) { return readGroupValue(code, text.size()); }

std::optional<Fixed16> DxfScanner::readGroupValue(std::string_view code, std::size_t end) {
    // `end` bounds only this search; the value after the code is read even where it lies beyond.
    const auto match = find(code, cursor, end);
    if (!match) return std::nullopt;
    // The match is the code itself: in "10 2.5 20" this skip reaches 2.5, the one after parsing
    // 20.
    cursor = skipToken(text, *match);
    const Fixed16 value = parseFixed16(text, cursor);
    cursor = skipToken(text, cursor);
    return value;
}

}  // namespace facetor
