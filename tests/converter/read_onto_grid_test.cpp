#include "converter/grid/read_onto_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"
#include "tests/support/model_dump.h"

namespace facetor {
namespace {

// A reader that records `surfaces` triangles, one layer for every
// `perLayer` of them (L1, L2, ...), each of its own three points, then
// stops with an error of its own; it counts what it recorded.
struct ScriptedReader {
    std::uint32_t surfaces = 0, perLayer = 1;
    std::uint32_t recorded = 0;

    void operator()(Reading& reading) {
        for (std::uint32_t s = 0; s < surfaces; ++s) {
            std::string name = "L";
            name += std::to_string(s / perLayer + 1);
            const std::uint32_t layer = reading.model.findOrAddLayerNamed(name);
            const auto x = static_cast<Fixed16>(s) << 16;
            const std::uint32_t corners[3] = {reading.model.addFixedPoint(x, 0, 0),
                                              reading.model.addFixedPoint(x, 1 << 16, 0),
                                              reading.model.addFixedPoint(x, 0, 1 << 16)};
            reading.addSurface(SurfaceRule::ring, layer, corners, true);
            ++recorded;
        }
        throw FatalError("the reader's own error");
    }
};

struct Outcome {
    GridOutcome grid;
    std::string listed;
    std::uint32_t recorded = 0;
};

Outcome readScripted(std::uint32_t surfaces, std::uint32_t perLayer, bool whileReading, Capacity capacity) {
    Console console;
    Conversion conversion(console, ScanText(), ScanText(), capacity);
    ScriptedReader reader{surfaces, perLayer};
    Outcome outcome;
    GridSteps steps;
    steps.read = [&reader](Reading& reading) { reader(reading); };
    steps.roundWhileReading = whileReading;
    steps.onLayer = [&outcome](std::string_view name) {
        outcome.listed += name;
        outcome.listed += ' ';
    };
    outcome.grid = readOntoGrid(conversion, steps);
    outcome.recorded = reader.recorded;
    return outcome;
}

// The order every caller sees: the layers met before a capacity is
// exceeded are named, the grid's error comes before the reader's, and the
// reader's own error after the layers it read; the same whether the model
// is rounded while it is read or after.
TEST(ReadOntoGrid, LayersThenTheGridsErrorThenTheReaders) {
    const Capacity four{100, 100, 4};
    for (const bool whileReading : {false, true}) {
        SCOPED_TRACE(whileReading ? "rounded while read" : "rounded after");
        const Outcome over = readScripted(9, 3, whileReading, four);  // the 5th surface is one too many
        EXPECT_EQ(over.listed, "L1 L2 ");
        EXPECT_EQ(over.grid.error, messages::kTooManySurfaces);
        EXPECT_TRUE(over.grid.readerFailed);  // the reader read to its end, and failed there too

        const Outcome fits = readScripted(4, 3, whileReading, four);
        EXPECT_EQ(fits.listed, "L1 L2 ");
        EXPECT_EQ(fits.grid.error, "the reader's own error");
        EXPECT_TRUE(fits.grid.readerFailed);
    }
}

// Rounded while it is read, a model that does not fit ends the reading as
// soon as the store is full; rounded after, the reader reads it all.
TEST(ReadOntoGrid, RoundingWhileReadingStopsTheReaderAtTheCapacity) {
    const Outcome early = readScripted(5000, 1000, true, Capacity{20000, 20000, 2000});
    EXPECT_EQ(early.grid.error, messages::kTooManySurfaces);
    EXPECT_FALSE(early.grid.readerFailed);
    EXPECT_EQ(early.recorded, 2 * Reading::kPaceStep - 1);  // the surface that made the step up was never counted
    EXPECT_EQ(early.listed, "L1 L2 L3 ");

    const Outcome late = readScripted(5000, 1000, false, Capacity{20000, 20000, 2000});
    EXPECT_EQ(late.grid.error, messages::kTooManySurfaces);
    EXPECT_EQ(late.recorded, 5000u);
    EXPECT_EQ(late.listed, early.listed);
}

// -c and -f: the place step sees the whole model before anything is
// rounded, and its settings are the rounding's.
TEST(ReadOntoGrid, PlacedOnceFromTheWholeModel) {
    Console console;
    Conversion conversion(console, ScanText(), ScanText());
    conversion.settings.negateY = false;
    std::size_t pointsSeen = 0;
    GridSteps steps;
    steps.read = [](Reading& reading) {
        const std::uint32_t corners[3] = {reading.model.addFixedPoint(0, 0, 0), reading.model.addFixedPoint(1 << 16, 0, 0),
                                          reading.model.addFixedPoint(0, 0, 1 << 16)};
        reading.addSurface(SurfaceRule::ring, reading.model.findOrAddLayerNamed("0"), corners, true);
    };
    steps.place = [&pointsSeen](const ExactModel& exact, Settings& settings) {
        pointsSeen = exact.points.size();
        settings.scaleFactor = 10 << 16;
        settings.scale = 10;
    };
    const GridOutcome grid = readOntoGrid(conversion, steps);
    EXPECT_FALSE(grid.error);
    EXPECT_EQ(pointsSeen, 3u);
    EXPECT_EQ(testing::dumpModel(conversion.model), "p1 10 0 0\np2 0 10 0\ns0 L0 0>1>2 n0,0,1024 d0\n");
}

}  // namespace
}  // namespace facetor
