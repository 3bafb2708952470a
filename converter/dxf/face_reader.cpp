// One 3DFACE at a time: the entity name, the layer after group 8, then the
// twelve corner groups in the order 10 20 30, 11 21 31, ... each searched
// from where the last one was read. Sections and group 0 are not looked
// at, so a 3DFACE inside a block definition is read like any other.
#include "converter/dxf/face_reader.h"

#include <array>

#include "converter/model/messages.h"
#include "converter/dxf/dxf_scan.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

constexpr std::array<std::array<std::string_view, 3>, 4> kCornerCodes = {{
    {"10", "20", "30"},
    {"11", "21", "31"},
    {"12", "22", "32"},
    {"13", "23", "33"},
}};

Fixed16 readCoordinate(DxfScanner& scan, std::string_view code) {
    const auto value = scan.readGroupValue(code);
    if (!value) throw FatalError(messages::kUnknownDxfParts);
    return *value;
}

}  // namespace

void read3DFaces(Reading& reading, const WordIndex* keywords) {
    ExactModel& model = reading.model;
    DxfScanner scan(reading.input, keywords);
    while (true) {
        const auto entity = scan.find("3DFACE", scan.cursor);
        if (!entity) return;
        // The layer search starts at the entity name, not at the cursor.
        const auto layerCode = scan.find("8", *entity);
        if (!layerCode) return;
        scan.cursor = skipToken(scan.text, *layerCode);
        const std::uint32_t layer = model.findOrAddLayer(scan.text, scan.cursor);
        if (reading.skipsLayer(layer)) continue;

        std::array<std::uint32_t, 4> corners{};
        for (std::size_t k = 0; k < 4; ++k) {
            const Fixed16 x = readCoordinate(scan, kCornerCodes[k][0]);
            const Fixed16 y = readCoordinate(scan, kCornerCodes[k][1]);
            const Fixed16 z = readCoordinate(scan, kCornerCodes[k][2]);
            corners[k] = model.addFixedPoint(x, y, z);
        }
        reading.addSurface(SurfaceRule::face, layer, corners, true);
    }
}

}  // namespace facetor
