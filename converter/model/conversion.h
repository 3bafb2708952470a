// The state of one conversion: made by the driver, lives for the whole run,
// and handed to every pass.
#pragma once

#include <cstdint>

#include "converter/model/model_store.h"
#include "converter/model/settings.h"
#include "converter/model/coordinate_transform.h"
#include "converter/model/layer_table.h"
#include "converter/model/materials_list.h"
#include "runtime/console.h"
#include "runtime/scan_text.h"

namespace facetor {

// The negation of a coordinate with 32-bit wrap-around (-2^31 stays itself).
inline std::int32_t negatedWrapping(std::int32_t value) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

struct Conversion {
    Conversion(Console& runConsole, ScanText inputText, ScanText materialsText)
        : console(runConsole), input(inputText), layers(runConsole), materials(materialsText) {}

    Console& console;
    Settings settings;
    ScanText input;
    LayerTable layers;
    MaterialsList materials;
    ModelStore model;
    std::uint32_t wrappedCoordinates = 0;  // coordinates that did not fit 16 bits

    std::int32_t transform(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset) {
        const TransformResult result = transformCoordinate(value, preOffset, postOffset, settings.scaleFactor);
        if (result.wrapped) ++wrappedCoordinates;
        return result.value;
    }

    // Under -l, entities on a layer without a materials line are left out.
    bool skipsLayer(std::uint32_t layer) const {
        return settings.selectiveLayers && !materials.lookupMaterial(layers, layer).found;
    }

    // A drawing point in DXF axes: model Y is drawing Z (up, negated unless
    // -q so that model +Y points down), model Z is drawing Y. The negation
    // comes after the offset along model Y.
    Point drawingPoint(Fixed16 x, Fixed16 y, Fixed16 z) {
        const std::int32_t modelX = transform(x, settings.preOffsetX, settings.postOffsetX);
        const std::int32_t modelZ = transform(y, settings.preOffsetY, settings.postOffsetZ);
        std::int32_t modelY = transform(z, settings.preOffsetZ, settings.postOffsetY);
        if (settings.negateY) modelY = negatedWrapping(modelY);
        return {modelX, modelY, modelZ};
    }
    std::uint32_t addDrawingPoint(Fixed16 x, Fixed16 y, Fixed16 z) {
        const Point point = drawingPoint(x, y, z);
        return model.findOrAddPoint(point.x, point.y, point.z);
    }
};

}  // namespace facetor
