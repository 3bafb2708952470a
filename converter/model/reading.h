// What a reader is handed: its text, the materials list and the settings
// that change a reading (-l); what it reads goes into the exact model, its
// surfaces by way of addSurface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "converter/model/exact_model.h"
#include "converter/model/materials_list.h"
#include "converter/model/settings.h"
#include "runtime/scan_text.h"

namespace facetor {

struct Reading {
    Reading(ScanText text, const MaterialsList& list, const Settings& runSettings, ExactModel& exact)
        : input(text), materials(list), settings(runSettings), model(exact) {}

    ScanText input;
    const MaterialsList& materials;
    const Settings& settings;
    ExactModel& model;
    // Where set, called after every kPaceStep surfaces: the one who reads
    // the file (readOntoGrid) rounds what has been read so far, so that a
    // model that does not fit ends as soon as it is known not to.
    std::function<void()> pace;
    static constexpr std::size_t kPaceStep = 1024;

    // Under -l, entities on a layer without a materials line are left out.
    bool skipsLayer(std::uint32_t layer) const {
        return settings.selectiveLayers && !materials.lookupMaterial(model.layers(), layer).found;
    }

    void addSurface(SurfaceRule rule, std::uint32_t layer, std::span<const std::uint32_t> corners, bool withPlane,
                    bool takenBack = false) {
        model.addSurface(rule, layer, corners, withPlane, takenBack);
        if (pace && model.surfaces.size() % kPaceStep == 0) pace();
    }
};

}  // namespace facetor
