// A DXF text read as DXF defines it: a sequence of pairs, a group-code line
// (spaces around the number allowed) and a value line. Used by option -g of
// facetor and facestrip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text/decimal_number.h"
#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

// A binary DXF drawing starts with this sentinel: its pairs are no lines.
inline constexpr std::string_view kBinaryDxfSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

inline bool isBinaryDrawing(const ScanText& text) {
    return text.slice(0, kBinaryDxfSentinel.size()) == kBinaryDxfSentinel;
}

struct GroupPair {
    std::int32_t code;
    std::size_t valueBegin, valueEnd;  // the value line, without its line end
};

// Walks the pairs of a text from its start. A line end is LF, CR LF or CR.
class GroupPairReader {
public:
    explicit GroupPairReader(const ScanText& text, std::size_t from = 0, std::size_t limit = static_cast<std::size_t>(-1))
        : text_(text), limit_(limit < text.size() ? limit : text.size()), position_(from) {}

    // The next pair; none at the end of the text, or at a group-code line
    // that holds no number (the text is then not a DXF to read further).
    std::optional<GroupPair> next();
    // The next pair of group 0, the pairs before it passed over (and counted
    // in `passed`) by the same rules; `start` is where it begins (where the
    // pairs end, without one).
    std::optional<GroupPair> nextOfGroupZero(std::size_t& start, std::uint64_t& passed);
    std::size_t position() const { return position_; }
    // Reads on from `position`, where a pair starts.
    void moveTo(std::size_t position) { position_ = position; }

private:
    // A pair, or with `passed` the next one of group 0.
    std::optional<GroupPair> nextPair(std::size_t& start, std::uint64_t* passed);

    const ScanText& text_;
    std::size_t limit_;
    std::size_t position_;
    // The CR and LF bytes of the 64-byte block the reading is in, a bit
    // each: pairs are short lines, and finding each end by a search of its
    // own cost more than the rest of the reading.
    std::size_t block_ = static_cast<std::size_t>(-1);
    std::uint64_t lineEnds_ = 0;
};

// The value of a pair with the spaces around it left out.
std::string_view trimmedValue(const ScanText& text, const GroupPair& pair);

}  // namespace facetor
