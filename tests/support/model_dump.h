// Test helpers: the model as text, and in-process runs of the converter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/model/conversion.h"
#include "converter/model/model_store.h"

namespace facetor::testing {

// One line per point ("p1 10 -30 20"), then one per surface in number
// order: "s0 L0 1>2>3 n0,0,1024 d0" (layer, corners in ring order, normal,
// plane constant). Checks the ring invariants on the way and reports
// a broken ring in the text.
std::string dumpModel(const ModelStore& model);

// A surface number and the lowest-indexed edge that carries it.
struct SurfaceRef {
    std::uint32_t number;
    std::uint32_t firstEdge;
};
// The smallest surface number not below `bound`, with its first edge: the
// search of the one-by-one clean-up and ordering rules.
std::optional<SurfaceRef> findSurfaceFrom(const ModelStore& model, std::uint32_t bound);
// Gives every edge numbered `oldNumber` the number `newNumber`.
void replaceSurfaceNumber(ModelStore& model, std::uint32_t oldNumber, std::uint32_t newNumber);

// Reads with `reader` onto the grid as a run does (readOntoGrid): each
// layer name and CR LF to the console as met, warnings to its standard
// error, then the run's fatal error, if there is one.
void readAndRound(Conversion& conversion, const std::function<void(Reading&)>& reader);

// A conversion over an input and materials text, console kept in `console`.
struct TestConversion {
    explicit TestConversion(std::string_view inputText, std::string_view materialsText = {})
        : input(inputText), materials(materialsText), conversion(console, ScanText(input), ScanText(materials)) {}
    std::string input;
    std::string materials;
    Console console;
    Conversion conversion;
};

}  // namespace facetor::testing
