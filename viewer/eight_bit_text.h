// The characters of an 8-bit text from an object file.
//
// Material texts and names are 8-bit text of unknown encoding: a text that
// is valid UTF-8 is read as such, any other as Latin-1, byte by byte. So a
// name that came from a mesh file (UTF-8) and one typed in an old editor
// (Latin-1) both come out as the characters their author meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace facetor::viewer {

std::vector<char32_t> charactersOf(std::string_view text);

// The character as UTF-8 (a code point up to U+10FFFF, no surrogate).
void appendUtf8(std::string& out, char32_t point);

}  // namespace facetor::viewer
