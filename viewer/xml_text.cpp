/*
 * Each decoded character is filtered, then escaped or encoded, and added to the end of the
 * caller's string.
 */
#include "viewer/xml_text.h"

#include "viewer/eight_bit_text.h"

namespace facetor::viewer {

namespace {

bool allowedInXml(char32_t point) {
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 permits.
    if (point < 0x20) return point == '\t' || point == '\n' || point == '\r';
    return point != 0x7F && point != 0xFFFE && point != 0xFFFF;
}

void appendPoint(std::string& out, char32_t point) {
    if (!allowedInXml(point)) point = '?';
    switch (point) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        // Escaping both quote marks lets the result stand inside an attribute value quoted either
        // way.
        case '"': out += "&quot;"; return;
        case '\'': out += "&apos;"; return;
        default: appendUtf8(out, point); return;
    }
}

}  // namespace

void appendXmlText(std::string& out, std::string_view text) {
    for (const char32_t point : charactersOf(text)) appendPoint(out, point);
}

}  // namespace facetor::viewer
