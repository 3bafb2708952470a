/*
 * Blanks comments in one pass over a copy of the text: '#' raises a flag, and either line-end
 * character lowers it before it could be blanked itself.
 */
#include "converter/plg/plg_comments.h"

namespace facetor {

std::string withoutPlgComments(const ScanText& text) {
    std::string result(text.slice(0, text.size()));
    bool inComment = false;
    for (char& c : result) {
        if (c == '\n' || c == '\r') {
            inComment = false;
        } else if (c == '#') {
            inComment = true;
        }
        if (inComment) c = ' ';
    }
    return result;
}

bool hasPlgComments(const ScanText& text) { return text.slice(0, text.size()).find('#') != std::string_view::npos; }

}  // namespace facetor
