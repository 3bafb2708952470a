// Reading group-code pairs line by line, and numbers in any decimal form.
#include "converter/dxf/group_pairs.h"

#include <string>

#include "runtime/plain_text.h"

namespace facetor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An empty line gives begin equal to end, and a last line without a line end still counts. The
// order of the two checks after the loop makes CR LF one line end; a lone CR or LF also works.
bool GroupPairReader::nextLine(std::size_t& begin, std::size_t& end) {
    if (position_ >= limit_) return false;
    begin = position_;
    const unsigned char* bytes = text_.bytes();
    end = begin;
    while (end < limit_ && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    position_ = end;
    if (position_ < limit_ && bytes[position_] == '\r') ++position_;
    if (position_ < limit_ && bytes[position_] == '\n') ++position_;
    return true;
}

std::optional<GroupPair> GroupPairReader::next() {
    std::size_t codeBegin = 0, codeEnd = 0, valueBegin = 0, valueEnd = 0;
    // A code line without a value line after it ends the pairs.
    if (!nextLine(codeBegin, codeEnd) || !nextLine(valueBegin, valueEnd)) return std::nullopt;
    const std::string_view codeText = trimBlanks(text_.slice(codeBegin, codeEnd));
    // At most nine characters means at most 999999999, so the sum below cannot overflow 32 bits.
    if (codeText.empty() || codeText.size() > 9) return std::nullopt;
    std::size_t k = (codeText[0] == '-') ? 1 : 0;
    // A lone '-' would otherwise pass as code 0, the start of an entity.
    if (k == codeText.size()) return std::nullopt;
    std::int32_t code = 0;
    for (; k < codeText.size(); ++k) {
        if (!isDigit(codeText[k])) return std::nullopt;
        code = code * 10 + (codeText[k] - '0');
    }
    if (codeText[0] == '-') code = -code;
    return GroupPair{code, valueBegin, valueEnd};
}

std::string_view trimmedValue(const ScanText& text, const GroupPair& pair) {
    return trimBlanks(text.slice(pair.valueBegin, pair.valueEnd));
}

}  // namespace facetor
