// A DXF text read as DXF defines it: a sequence of pairs, a group-code line
// (spaces around the number allowed) and a value line. Used by option -g.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/decimal_number.h"
#include "runtime/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

struct GroupPair {
    std::int32_t code;
    std::size_t valueBegin, valueEnd;  // the value line, without its line end
};

// Walks the pairs of a text from its start. A line end is LF, CR LF or CR.
class GroupPairReader {
public:
    explicit GroupPairReader(const ScanText& text, std::size_t limit = static_cast<std::size_t>(-1))
        : text_(text), limit_(limit < text.size() ? limit : text.size()) {}

    // The next pair; none at the end of the text, or at a group-code line
    // that holds no number (the text is then not a DXF to read further).
    std::optional<GroupPair> next();
    std::size_t position() const { return position_; }

private:
    bool nextLine(std::size_t& begin, std::size_t& end);

    const ScanText& text_;
    std::size_t limit_;
    std::size_t position_ = 0;
};

// The value of a pair with the spaces around it left out.
std::string_view trimmedValue(const ScanText& text, const GroupPair& pair);

}  // namespace facetor
