// The '#' comment lines of the PLG files in use, for option -g.
#pragma once

#include <string>

#include "runtime/scan_text.h"

namespace facetor {

// The text with every comment (from a '#' to the end of its line) turned
// into spaces, so that every other byte keeps its place.
std::string withoutPlgComments(const ScanText& text);

// Whether the text has a comment: a '#' anywhere.
bool hasPlgComments(const ScanText& text);

}  // namespace facetor
