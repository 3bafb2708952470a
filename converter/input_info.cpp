// The text of --info: what the input holds and what its conversion needs.
#include "converter/input_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "converter/model/model_reducer.h"
#include "converter/dxf/drawing_pairs.h"
#include "runtime/text/console_text.h"
#include "runtime/text/number_format.h"

namespace facetor {

namespace {

// The entities of a drawing (text or binary) by name, in the order first
// met; a binary drawing cut short is counted up to the cut.
std::string entityCounts(const ScanText& text) {
    std::vector<std::pair<std::string, std::size_t>> counts;
    DrawingPairs pairs(text, 0);
    std::uint64_t passed = 0;
    while (true) {
        std::optional<DrawingPair> pair;
        try {
            pair = pairs.nextEntityStart(passed);
        } catch (const BadDrawing&) {
            break;
        }
        if (!pair) break;
        const std::string name(pair->trimmed());
        auto known = std::find_if(counts.begin(), counts.end(), [&name](const auto& entry) { return entry.first == name; });
        if (known == counts.end()) {
            counts.emplace_back(name, 1);
        } else {
            ++known->second;
        }
    }
    std::string line = "entities:";
    for (std::size_t k = 0; k < counts.size(); ++k) {
        line += ' ';
        line += counts[k].first;
        line += ' ';
        line += withCommas(counts[k].second);
        if (k + 1 < counts.size()) line += ',';
    }
    return line + "\n";
}

}  // namespace

// Two scales meet here: the surface counts and needed capacities come from the store, the sizes
// and the suggested -s from `box`, in the file's units. Each layer number in the store must be
// below layers.size(), since it indexes the tally directly.
std::string describeInput(const std::string& inputName, const char* reader, const ScanText* drawingText,
                          const LayerTable& layers, const ModelStore& model, const Extent& box, std::int32_t size,
                          const std::string& upAxis, bool fixedScale) {
    std::string text = shownOnConsole(inputName) + ": " + reader + "\n";
    if (drawingText != nullptr) text += entityCounts(*drawingText);
    std::vector<std::uint32_t> perLayer(layers.size(), 0);
    for (const std::uint32_t first : model.firstEdges()) {
        // A surface counts for the layer of its first edge. An index at or past the end of the
        // edges names none and is passed over.
        if (first < model.edges.size()) ++perLayer[model.edges[first].layer];
    }
    text += "layers (surfaces):";
    for (std::uint32_t layer = 0; layer < perLayer.size(); ++layer) {
        text += ' ';
        text += shownOnConsole(layers.layerName(layer));
        text += ' ';
        text += withCommas(perLayer[layer]);
        if (layer + 1 < perLayer.size()) text += ',';
    }
    text += "\n";
    // Four significant digits, and every digit of the whole part up to
    // twelve (map coordinates such as 4100000 whole). A negated 0 is 0.
    const auto units = [](double value) {
        // Each power of ten reached from 10,000 on adds a digit: 12345.6 gets five and prints as
        // 12346, where four would give 1.235e+04. From 1e12 on the twelve digits no longer hold
        // the whole part, and %g turns to an exponent.
        int digits = 4;
        for (double whole = 1e4; digits < 12 && std::fabs(value) >= whole; whole *= 10) ++digits;
        char number[40];
        std::snprintf(number, sizeof number, "%.*g", digits, value + 0.0);
        return std::string(number);
    };
    if (!upAxis.empty()) text += "up axis: " + upAxis + "\n";
    text += "size in the file's units: x " + units(box.low[0]) + " to " + units(box.high[0]) + ", y " + units(box.low[1]) +
            " to " + units(box.high[1]) + ", z " + units(box.low[2]) + " to " + units(box.high[2]) + "; largest extent " +
            units(box.largest()) + "\n";
    const ModelCounts counts = countsOf(model);
    // No surfaces is asked before `fits` in the text below, so that a model the grid has emptied
    // is not reported as one that fits.
    const bool fits = fitsObjectFormat(counts, kMaxSurfaces);
    text += "the conversion needs " + withCommas(counts.points) + " of " + withCommas(kMaxPoints - 1) + " points, " +
            withCommas(counts.surfaces) + " of " + withCommas(kMaxSurfaces) + " surfaces, " + withCommas(counts.edges) +
            " of " + withCommas(kMaxEdges) + " edges: " +
            (counts.surfaces == 0 ? "at this scale the grid leaves no surface\n"
             : fits               ? "it fits\n"
                                  : "it does not fit; -r reduces it\n");
    // A model without extent, such as a single point, has no scale to suggest, and the division
    // below would be by zero.
    if (box.largest() > 0) {
        const std::string sizeText = std::to_string(size);
        text += "-f";
        text += sizeText;
        text += " makes the largest extent ";
        text += sizeText;
        text += " output units: -s";
        // With size 1000 and a largest extent of 250 the scale is 4, shown as -s4. An extent of 3
        // gives 333.333..., shown as -s333.3, so the printed value may be rounded while the
        // comparison with 32768 uses the full one.
        const double scale = size / box.largest();
        text += units(scale);
        if (fixedScale && scale >= 32768) text += ", which only -f gives in this reading (its -s takes less than 32768)";
        text += '\n';
    }
    return text;
}

}  // namespace facetor
