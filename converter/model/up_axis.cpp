/*
 * Turns the text of an axis into an index and a sign, and back: "-y" is read as index 1, negative,
 * and written as "-Y".
 */
#include "converter/model/up_axis.h"

#include "runtime/text/plain_text.h"

namespace facetor {

std::optional<Axis> parseAxis(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Exactly one letter must remain, so an empty text, a lone sign and "--x" give nothing.
    if (text.size() != 1) return std::nullopt;
    const unsigned char letter = foldCase(static_cast<unsigned char>(text[0]));
    if (letter < 'X' || letter > 'Z') return std::nullopt;
    return Axis{letter - 'X', negative};
}

std::string axisText(Axis axis) {
    std::string text(1, axis.negative ? '-' : '+');
    text += static_cast<char>('X' + axis.index);
    return text;
}

}  // namespace facetor
