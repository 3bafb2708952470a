/*
 * Builds drawing texts for tests out of one small helper that writes a group code and its value as
 * two lines. The entity builders string such pairs together, and drawing puts the result between a
 * section head and the end of the file. Values are passed as text and written unchanged, so a test
 * decides their exact spelling.
 */
#include "tests/support/dxf_builder.h"

namespace facetor::testing {

namespace {

// Pads to three columns: "8" gets two spaces, "10" one. The size test keeps the unsigned
// subtraction from wrapping for longer codes.
std::string group(const std::string& code, const std::string& value) {
    return std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + "\r\n" + value + "\r\n";
}

}  // namespace

std::string faceEntity(const std::string& layer, const std::array<Corner, 4>& corners) {
    std::string text = group("0", "3DFACE") + group("8", layer);
    for (int k = 0; k < 4; ++k) {
        // The corner number is the second digit of the code: corner 2 gives 12, 22 and 32.
        const std::string digit = std::to_string(k);
        text += group("1" + digit, corners[static_cast<std::size_t>(k)].x);
        text += group("2" + digit, corners[static_cast<std::size_t>(k)].y);
        text += group("3" + digit, corners[static_cast<std::size_t>(k)].z);
    }
    return text;
}

std::string polyfaceEntity(const std::string& layer, const std::vector<Corner>& vertices,
                           const std::vector<std::vector<std::string>>& faces, const std::string& flags) {
    // Code 72 counts the faces, not the records, so a face of five numbers counts once although it
    // takes two records.
    std::string text = group("0", "POLYLINE") + group("8", layer) + group("66", "1") + group("70", flags) +
                       group("71", std::to_string(vertices.size())) + group("72", std::to_string(faces.size()));
    for (const Corner& vertex : vertices) {
        text += group("0", "VERTEX") + group("8", layer) + group("10", vertex.x) + group("20", vertex.y) +
                group("30", vertex.z) + group("70", "192");
    }
    const std::string faceRecord =
        group("0", "VERTEX") + group("8", layer) + group("10", "0") + group("20", "0") + group("30", "0") + group("70", "128");
    for (const auto& face : faces) {
        text += faceRecord;
        for (std::size_t k = 0; k < face.size() && k < 4; ++k) text += group(std::to_string(71 + k), face[k]);
        // Numbers after the fourth continue in the 73 of further records.
        for (std::size_t k = 4; k < face.size(); ++k) text += faceRecord + group("73", face[k]);
    }
    return text + group("0", "SEQEND") + group("8", layer);
}

std::string drawing(const std::string& entities) {
    return group("0", "SECTION") + group("2", "ENTITIES") + entities + group("0", "ENDSEC") + group("0", "EOF");
}

}  // namespace facetor::testing
