// Text taken from a file, as the console shows it: a name in a mesh file
// may hold any byte, and an escape sequence or a line end printed raw would
// move the cursor, colour the terminal or forge a line of the report. Each
// control byte is shown as \xNN instead; every other byte stays as it is
// (a UTF-8 name keeps its letters).
#pragma once

#include <string>
#include <string_view>

namespace facetor {

inline std::string shownOnConsole(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        shown.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
    }
    return shown;
}

}  // namespace facetor
