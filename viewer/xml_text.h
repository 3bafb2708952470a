// Text from an object file made safe for an XML document in UTF-8.
//
// The text's characters as charactersOf reads them (UTF-8, else Latin-1),
// in UTF-8. Markup characters are escaped, and characters that XML does not allow (control
// characters, U+FFFE, U+FFFF) become '?'.
#pragma once

#include <string>
#include <string_view>

namespace facetor::viewer {

void appendXmlText(std::string& out, std::string_view text);

}  // namespace facetor::viewer
