// Text from an object file made safe for an XML document in UTF-8.
//
// Material texts and names are 8-bit text of unknown encoding: a text that
// is valid UTF-8 is kept as such, any other is read as Latin-1. Markup
// characters are escaped, and characters that XML does not allow (control
// characters, U+FFFE, U+FFFF) become '?'.
#pragma once

#include <string>
#include <string_view>

namespace facetor::viewer {

void appendXmlText(std::string& out, std::string_view text);

}  // namespace facetor::viewer
