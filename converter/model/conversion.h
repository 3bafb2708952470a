// The state of one conversion: made by the driver, lives for the whole run,
// and handed to every pass.
#pragma once

#include <algorithm>
#include <array>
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

// The range of the coordinates read, in the file's units before any move
// or scale (for -f).
struct Extent {
    std::array<std::int64_t, 3> low{}, high{};
    bool any = false;

    void include(Fixed16 a, Fixed16 b, Fixed16 c) {
        const std::array<std::int64_t, 3> v = {a, b, c};
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = any ? std::min(low[k], v[k]) : v[k];
            high[k] = any ? std::max(high[k], v[k]) : v[k];
        }
        any = true;
    }
    // The largest of the three extents, as a Fixed16 count.
    std::int64_t largest() const {
        std::int64_t most = 0;
        for (std::size_t k = 0; k < 3; ++k) most = std::max(most, high[k] - low[k]);
        return most;
    }
};

struct Conversion {
    Conversion(Console& runConsole, ScanText inputText, ScanText materialsText, Capacity capacity = kObjectFormat)
        : console(runConsole), input(inputText), layers(runConsole), materials(materialsText), model(capacity) {}

    Console& console;
    Settings settings;
    ScanText input;
    LayerTable layers;
    MaterialsList materials;
    ModelStore model;
    std::uint32_t wrappedCoordinates = 0;  // coordinates that did not fit 16 bits
    Extent extent;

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
        extent.include(x, y, z);
        const std::int32_t modelX = transform(x, settings.preOffsetX, settings.postOffsetX);
        const std::int32_t modelZ = transform(y, settings.preOffsetY, settings.postOffsetZ);
        std::int32_t modelY = transform(z, settings.preOffsetZ, settings.postOffsetY);
        if (settings.negateY) modelY = negatedWrapping(modelY);
        return {modelX, modelY, modelZ};
    }
    // A PLG file's point keeps the file's axes; its second coordinate is the
    // model's Y, negated after its offset unless -q.
    Point plgPoint(Fixed16 a, Fixed16 b, Fixed16 c) {
        extent.include(a, b, c);
        const std::int32_t x = transform(a, settings.preOffsetX, settings.postOffsetX);
        std::int32_t y = transform(b, settings.preOffsetY, settings.postOffsetY);
        if (settings.negateY) y = negatedWrapping(y);
        const std::int32_t z = transform(c, settings.preOffsetZ, settings.postOffsetZ);
        return {x, y, z};
    }

    std::uint32_t addDrawingPoint(Fixed16 x, Fixed16 y, Fixed16 z) {
        const Point point = drawingPoint(x, y, z);
        return model.findOrAddPoint(point.x, point.y, point.z);
    }
};

}  // namespace facetor
