/*
 * A single scan hands the offset of each comment byte to a callback, which either blanks that byte
 * or stops the scan at the first one.
 */
#include "converter/plg/plg_comments.h"

namespace facetor {

namespace {

// Where each comment starts and ends, in one pass over the text.
template <class OnCommentByte>
void forEachCommentByte(std::string_view text, OnCommentByte onCommentByte) {
    bool inComment = false, lineStart = true;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\n' || c == '\r') {
            inComment = false;
            lineStart = true;
            continue;
        }
        if (c == '#' || (c == ';' && lineStart)) inComment = true;
        // This must follow the test for ';', which needs the state before the current byte: in "
        // ;x" the ';' still counts as first.
        if (c != ' ' && c != '\t') lineStart = false;
        if (inComment && !onCommentByte(k)) return;
    }
}

}  // namespace

std::string withoutPlgComments(const ScanText& text) {
    std::string result(text.slice(0, text.size()));
    // The scan views `result` while it is changed: each byte is read before it is blanked, and the
    // length stays the same.
    forEachCommentByte(result, [&result](std::size_t k) {
        result[k] = ' ';
        return true;
    });
    return result;
}

bool hasPlgComments(const ScanText& text) {
    bool found = false;
    forEachCommentByte(text.slice(0, text.size()), [&found](std::size_t) {
        found = true;
        return false;
    });
    return found;
}

}  // namespace facetor
