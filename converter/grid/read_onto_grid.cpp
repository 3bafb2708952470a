/*
 * Runs the reader under runUntilFatal and builds the rounding either before it, with the reading's
 * pace advancing it, or after the turn and the placing. The optional `rounding` records which way
 * was taken. Both ways meet at finish(), which is called only where the rounding has not failed
 * already.
 */
#include "converter/grid/read_onto_grid.h"

#include "converter/grid/grid_model.h"
#include "converter/grid/upright.h"
#include "runtime/fatal_error.h"

namespace facetor {

GridOutcome readOntoGrid(Conversion& conversion, const GridSteps& steps) {
    GridOutcome outcome;
    std::string gridWarnings;
    std::optional<GridRounding> rounding;
    const auto startRounding = [&] {
        if (steps.beforeRounding) steps.beforeRounding();
        rounding.emplace(conversion.exact, conversion.settings, conversion.model,
                         steps.onLayer ? steps.onLayer : [](std::string_view) {}, gridWarnings);
    };
    Reading reading = conversion.reading();
    if (steps.roundWhileReading) {
        startRounding();
        reading.pace = [&rounding] { rounding->advance(); };
    }
    const std::optional<std::string> readerError = runUntilFatal([&] { steps.read(reading); });
    // A reader's error does not end this way: what was read before it is still turned, placed and
    // rounded, so that a grid error can come first.
    if (!rounding) {
        turnUpright(conversion.exact, conversion.settings.namedUpAxis, !readerError);
        if (steps.place) steps.place(conversion.exact, conversion.settings);
        startRounding();
    }
    // Where the rounding failed while the file was read, its error ended
    // the reading.
    std::optional<std::string> gridError = readerError;
    if (!rounding->failed()) {
        gridError = runUntilFatal([&] { outcome.wrappedCoordinates = rounding->finish().wrappedCoordinates; });
        outcome.readerFailed = readerError.has_value();
    }
    outcome.error = gridError ? gridError : readerError;
    outcome.warnings = conversion.exact.warnings + gridWarnings;
    return outcome;
}

}  // namespace facetor
