// What a reader is handed: its text, the materials list and the settings
// that change a reading (-l, -a); what it reads goes into the exact model.
#pragma once

#include <cstdint>

#include "converter/model/exact_model.h"
#include "converter/model/materials_list.h"
#include "converter/model/settings.h"
#include "runtime/scan_text.h"

namespace facetor {

struct Reading {
    ScanText input;
    const MaterialsList& materials;
    const Settings& settings;
    ExactModel& model;

    // Under -l, entities on a layer without a materials line are left out.
    bool skipsLayer(std::uint32_t layer) const {
        return settings.selectiveLayers && !materials.lookupMaterial(model.layers(), layer).found;
    }
};

}  // namespace facetor
