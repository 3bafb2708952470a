// The comments of the PLG files in use, for option -g: from a '#' to the
// end of its line, and a line whose first byte other than blanks is ';'
// (no data line starts with one).
#pragma once

#include <string>

#include "runtime/scan_text.h"

namespace facetor {

// The text with every comment turned into spaces, so that every other byte
// keeps its place.
std::string withoutPlgComments(const ScanText& text);

// Whether the text has a comment.
bool hasPlgComments(const ScanText& text);

}  // namespace facetor
