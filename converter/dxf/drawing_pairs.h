// The pairs of a drawing in either of DXF's forms: text (a group-code line
// and a value line) or binary (after its 22-byte sentinel, a group code of
// one or two bytes and a value whose type the code decides). Option -g
// reads every drawing through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fatal_error.h"
#include "runtime/text/group_pairs.h"
#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

// A drawing that cannot be read: the user sees "Dont Know How To Handle
// Parts Of This DXF!", and on standard error `detail`, which says which
// entity and where.
struct BadDrawing : FatalError {
    explicit BadDrawing(std::string why);
    std::string detail;
};

// One pair, its value as the file holds it.
struct DrawingPair {
    enum class Kind : std::uint8_t { text, real, integer };

    std::int32_t code = 0;
    Kind kind = Kind::text;
    std::string_view text;  // a text value (untrimmed), or a binary string
    double real = 0;
    std::int64_t integer = 0;
    std::size_t offset = 0;  // where the pair starts in the file

    // The text with the blanks around it left out.
    std::string_view trimmed() const;
    // A coordinate: text by the exact decimal rule of the readers; a binary
    // number as its shortest decimal text would read, so that a binary
    // drawing converts as the same drawing saved as text does.
    Fixed16 fixed() const;
    // The same coordinate as the file means it: text read whole (text that
    // is no number as its 16.16 value), a binary number as it is. It may be
    // infinite or not a number; the reader refuses those.
    double wide() const;
    // fixed() and wide() at once, the text read once where it can be.
    void readBoth(Fixed16& fixedValue, double& wideValue) const;
    // A number for the placement of blocks (scales, angles, offsets).
    double number() const;
    // A flag or vertex-number group, text by the readers' whole-number rule.
    std::int32_t whole() const;
    // A count or index read exactly (text beyond 32 bits is out of range).
    std::int64_t count() const;
};

// The Fixed16 value of a computed coordinate, by the rule of `fixed`.
Fixed16 fixedOfNumber(double value);

class DrawingPairs {
public:
    // Pairs from `from`, a position at which a pair starts (0: the first
    // pair of the file, after the sentinel of a binary one).
    DrawingPairs(const ScanText& text, std::size_t from);

    // The next pair; none at the end of the pairs (the end of the file, a
    // text group-code line that holds no number). A binary file cut short
    // inside a pair is fatal.
    std::optional<DrawingPair> next();
    // The next pair of group 0, the pairs before it passed over (and added
    // to `passed`) without their values being looked at.
    std::optional<DrawingPair> nextEntityStart(std::uint64_t& passed);
    // Where the next pair starts.
    std::size_t position() const { return binary_ ? position_ : lines_.position(); }
    // Reads on from `position`, where a pair starts.
    void moveTo(std::size_t position) {
        if (binary_) {
            position_ = position;
        } else {
            lines_.moveTo(position);
        }
    }
    bool binary() const { return binary_; }
    const ScanText& text() const { return text_; }

private:
    std::optional<DrawingPair> nextBinary();

    const ScanText& text_;
    bool binary_;
    bool shortCodes_ = false;  // one-byte group codes (drawings of R12 and before)
    GroupPairReader lines_;
    std::size_t position_ = 0;
};

// A place in the file as the user would look for it: "line N" of a text
// drawing, "byte N" of a binary one.
std::string describePlace(const ScanText& text, std::size_t offset);

}  // namespace facetor
