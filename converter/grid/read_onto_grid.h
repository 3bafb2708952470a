// A file read into the exact model and put on the whole-number grid, in
// the one order that every run, --info, the misreading check, the tests and
// the bench see: the reading; then, once the whole model is known, its turn
// up (-a, or the file's up axis: upright.h) and its place and size (-c,
// -f); the rounding, each layer named as it is met;
// the grid's error before the reader's (a capacity that the model exceeds
// is found among what was read before the reader stopped).
//
// A model whose scale is known before it is read and that stays as it is
// read (the default readings without -f, -c, -r or -a) is rounded while it
// is read instead, so that one that does not fit ends as soon as the store
// is full.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "converter/model/conversion.h"
#include "converter/model/exact_model.h"
#include "converter/model/reading.h"
#include "converter/model/settings.h"

namespace facetor {

struct GridSteps {
    // The reader: the file into the reading's exact model.
    std::function<void(Reading&)> read;
    // Round while reading (see above); `place` is not asked then.
    bool roundWhileReading = false;
    // Once the model is read: its place and size, from the model as read.
    std::function<void(const ExactModel&, Settings&)> place;
    // Just before the rounding starts (a run prints its banner here).
    std::function<void()> beforeRounding;
    // Each layer name, in the order the rounding meets it.
    std::function<void(std::string_view)> onLayer;
};

struct GridOutcome {
    // The run's fatal error, if any: the grid's, else the reader's.
    std::optional<std::string> error;
    // Whether the reader stopped on an error of its own (not the grid's).
    bool readerFailed = false;
    std::uint32_t wrappedCoordinates = 0;  // that did not fit 16 bits
    // For standard error: what the reader said, then what the grid said.
    std::string warnings;
};

// Reads into `conversion.exact`, with `conversion.settings` (which `place`
// may change), onto `conversion.model`, which must be empty.
GridOutcome readOntoGrid(Conversion& conversion, const GridSteps& steps);

}  // namespace facetor
