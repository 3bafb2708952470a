#include "converter/misreading_check.h"

#include "converter/dxf/pair_reader.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

std::string counted(std::uint64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

bool sameLayers(const LayerTable& a, const LayerTable& b) {
    if (a.size() != b.size()) return false;
    for (std::uint32_t k = 0; k < a.size(); ++k) {
        if (a.layerName(k) != b.layerName(k)) return false;
    }
    return true;
}

bool sameSurfaces(const ModelStore& a, const ModelStore& b) {
    if (a.edges.size() != b.edges.size()) return false;
    for (std::size_t k = 0; k < a.edges.size(); ++k) {
        const Edge& x = a.edges[k];
        const Edge& y = b.edges[k];
        if (x.surface != y.surface || x.from != y.from || x.to != y.to || x.layer != y.layer) return false;
    }
    return true;
}

// What the reading pair by pair gives otherwise, as the warning says it.
std::string difference(const Conversion& read, const Conversion& pairs) {
    const ModelStore& a = read.model;
    const ModelStore& b = pairs.model;
    if (a.surfaceCount != b.surfaceCount) {
        return counted(b.surfaceCount, "surface") + " where the default reading gives " + std::to_string(a.surfaceCount);
    }
    if (read.layers.size() != pairs.layers.size()) {
        return counted(pairs.layers.size(), "layer") + " where the default reading gives " +
               std::to_string(read.layers.size());
    }
    if (!sameLayers(read.layers, pairs.layers)) return "other layer names than the default reading";
    if (a.points != b.points) return "other points than the default reading";
    if (!sameSurfaces(a, b)) return "other surfaces than the default reading";
    return {};
}

}  // namespace

std::string misreadingWarning(const Conversion& conversion, ScanText materialsText, bool defaultReadingFailed) {
    Console apart;
    Conversion pairs(apart, conversion.input, materialsText, conversion.model.capacity());
    pairs.settings = conversion.settings;
    if (runUntilFatal([&] { readDrawingAsPairs(pairs); })) return {};
    if (defaultReadingFailed && pairs.model.surfaceCount == 0) return {};
    const std::string differs =
        defaultReadingFailed ? counted(pairs.model.surfaceCount, "surface") + " where the default reading fails"
                             : difference(conversion, pairs);
    if (differs.empty()) return {};
    return "Warning: read pair by pair (-g) this drawing gives " + differs + "; convert it with -g.\n";
}

}  // namespace facetor
