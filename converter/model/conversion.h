// The state of one conversion: made by the driver, lives for the whole run.
// The readers get a Reading of it and fill `exact`; the driver rounds that
// into `model`, which the clean-up, ordering and writing passes take.
#pragma once

#include "converter/model/exact_model.h"
#include "converter/model/materials_list.h"
#include "converter/model/model_store.h"
#include "converter/model/reading.h"
#include "converter/model/settings.h"
#include "runtime/console.h"
#include "runtime/scan_text.h"

namespace facetor {

struct Conversion {
    Conversion(Console& runConsole, ScanText inputText, ScanText materialsText, Capacity capacity = kObjectFormat)
        : console(runConsole), input(inputText), materials(materialsText), model(capacity) {}

    Console& console;
    Settings settings;
    ScanText input;
    MaterialsList materials;
    ExactModel exact;
    ModelStore model;

    Reading reading() { return {input, materials, settings, exact}; }
    const LayerTable& layers() const { return exact.layers(); }
};

}  // namespace facetor
