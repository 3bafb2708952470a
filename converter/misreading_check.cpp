#include "converter/misreading_check.h"

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "converter/dxf/pair_reader.h"
#include "converter/grid/read_onto_grid.h"
#include "runtime/fatal_error.h"
#include "runtime/system/thread_placement.h"
#include "runtime/system/usable_processors.h"

namespace facetor {

namespace {

// Drawings from this size on are read pair by pair on a thread of their own.
constexpr std::size_t kLeastThreadedCheck = std::size_t{16} << 10;

std::string counted(std::uint64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// An edge as far as the check compares it: its surface, its points and
// its layer (the plane follows from the points).
struct ComparedEdge {
    std::uint32_t surface, from, to, layer;
    friend bool operator==(const ComparedEdge&, const ComparedEdge&) = default;
};

// What a reading made, as far as the check compares it. Kept in the small
// form of its own: the copy is made on the run's way, and fresh memory is
// slow to touch on some machines.
struct Snapshot {
    std::uint32_t surfaceCount = 0;
    std::vector<std::string> layers;
    std::vector<Point> points;
    std::vector<ComparedEdge> edges;

    Snapshot(const ModelStore& model, const LayerTable& table) : surfaceCount(model.surfaceCount), points(model.points) {
        for (std::uint32_t k = 0; k < table.size(); ++k) layers.emplace_back(table.layerName(k));
        edges.reserve(model.edges.size());
        for (const Edge& edge : model.edges) edges.push_back({edge.surface, edge.from, edge.to, edge.layer});
    }
};

// What the reading pair by pair gives otherwise, as the warning says it.
std::string difference(const Snapshot& read, const Snapshot& pairs) {
    if (read.surfaceCount != pairs.surfaceCount) {
        return counted(pairs.surfaceCount, "surface") + " where the default reading gives " +
               std::to_string(read.surfaceCount);
    }
    if (read.layers.size() != pairs.layers.size()) {
        return counted(pairs.layers.size(), "layer") + " where the default reading gives " +
               std::to_string(read.layers.size());
    }
    if (read.layers != pairs.layers) return "other layer names than the default reading";
    if (read.points != pairs.points) return "other points than the default reading";
    if (read.edges != pairs.edges) return "other surfaces than the default reading";
    return {};
}

// Whether two exact models hold the same layers, points and surfaces.
bool sameReading(const ExactModel& a, const ExactModel& b) {
    if (a.axes != b.axes || a.fitsFixed() != b.fitsFixed() || a.points.size() != b.points.size() || a.corners != b.corners ||
        a.surfaces.size() != b.surfaces.size() || a.layers().size() != b.layers().size() ||
        a.layersMetAt() != b.layersMetAt()) {
        return false;
    }
    for (std::size_t k = 0; k < a.points.size(); ++k) {
        if (a.points[k].fixed != b.points[k].fixed) return false;
    }
    for (std::size_t k = 0; k < a.surfaces.size(); ++k) {
        const ExactSurface &x = a.surfaces[k], &y = b.surfaces[k];
        if (x.layer != y.layer || x.firstCorner != y.firstCorner || x.cornerCount != y.cornerCount ||
            x.pointsBefore != y.pointsBefore || x.rule != y.rule || x.withPlane != y.withPlane || x.takenBack != y.takenBack) {
            return false;
        }
    }
    for (std::uint32_t k = 0; k < a.layers().size(); ++k) {
        if (a.layers().layerName(k) != b.layers().layerName(k)) return false;
    }
    return true;
}

}  // namespace

struct MisreadingCheck::State {
    ScanText input, materials;
    Settings settings;
    Capacity capacity;
    std::optional<ExactModel> pairsRead;  // none where the reading pair by pair failed
    std::optional<Snapshot> pairs;
    std::optional<Snapshot> read;  // none where the default reading failed
    ExactModel* readExact = nullptr;  // the default reading's, kept by the run
    // The run's final settings, for the rounding (the thread reads with
    // `settings`, which stay as they were while it may still be reading).
    std::optional<Settings> roundSettings;
    std::thread worker;
    // Whoever comes first reads pair by pair: the thread, or the run when it
    // needs the answer and the thread has not started yet (a new thread may
    // be scheduled late). Shared with the thread, which may outlive this.
    std::shared_ptr<std::atomic<bool>> claimed = std::make_shared<std::atomic<bool>>(false);

    void readPairs() {
        try {
            ExactModel exact;
            const MaterialsList list(materials);
            Reading reading{input, list, settings, exact};
            if (!runUntilFatal([&] { readDrawingAsPairs(reading); })) pairsRead.emplace(std::move(exact));
        } catch (...) {  // whatever ends the check ends only the check
            pairsRead.reset();
        }
    }
    // The reading pair by pair on the grid, as the default reading's model
    // is: with the run's final settings (-f may have changed the scale).
    void roundPairs() {
        if (!pairsRead) return;
        pairs = onGrid(*pairsRead, roundSettings ? *roundSettings : settings);
    }
    // The default reading on the grid, where the run kept only its
    // reduction.
    bool roundDefault = false;
    void roundDefaultReading() {
        if (readExact != nullptr && roundSettings) read = onGrid(*readExact, *roundSettings);
    }

    // A model read before, on the grid as a run's reading would put it;
    // none where it does not fit.
    std::optional<Snapshot> onGrid(ExactModel& exact, const Settings& gridSettings) const {
        try {
            Console apart;
            Conversion conversion(apart, input, materials, capacity);
            conversion.settings = gridSettings;
            GridSteps steps;
            // Handed over for the rounding, and given back however it ends.
            steps.read = [&exact](Reading& reading) { reading.model = std::move(exact); };
            // What the rounding says (of -a, say) is the run's to say, not
            // the check's.
            struct GiveBack {
                ExactModel &from, &to;
                std::string warnings;
                ~GiveBack() {
                    to = std::move(from);
                    to.warnings = std::move(warnings);
                }
            } giveBack{conversion.exact, exact, exact.warnings};
            const GridOutcome grid = readOntoGrid(conversion, steps);
            if (grid.error) return std::nullopt;
            return Snapshot(conversion.model, conversion.layers());
        } catch (...) {  // whatever ends the check ends only the check
            return std::nullopt;
        }
    }
    void finish() {
        if (!claimed->exchange(true)) {
            readPairs();
            if (worker.joinable()) worker.detach();  // it finds the work taken and ends
        }
        if (worker.joinable()) worker.join();
    }
};

MisreadingCheck::MisreadingCheck(ScanText input, ScanText materials, const Settings& settings, Capacity capacity)
    : state_(new State{input, materials, settings, capacity, std::nullopt, std::nullopt, std::nullopt, nullptr, std::nullopt,
                       {}}) {
    // A thread costs more than it saves for a small drawing (measured: the
    // two cross at about 12 KiB), and on one processor.
    if (input.size() < kLeastThreadedCheck || usableProcessors() < 2) return;
    try {
        state_->worker = std::thread([state = state_.get(), claimed = state_->claimed] {
            if (!claimed->exchange(true)) state->readPairs();
        });
        placeApart(state_->worker);
    } catch (const std::system_error&) {
        // No thread to be had: the reading is done when it is needed.
    }
}

MisreadingCheck::~MisreadingCheck() {
    // Not asked for (the run ended before): the reading is not wanted now.
    if (!state_->claimed->exchange(true) && state_->worker.joinable()) state_->worker.detach();
    if (state_->worker.joinable()) state_->worker.join();
}

void MisreadingCheck::noteDefaultReading(Conversion& read) {
    state_->read.emplace(read.model, read.layers());
    state_->roundSettings = read.settings;
    state_->readExact = &read.exact;
}

void MisreadingCheck::noteDefaultExactReading(Conversion& read) {
    state_->roundSettings = read.settings;
    state_->readExact = &read.exact;
    state_->roundDefault = true;
}

std::string MisreadingCheck::warning() {
    state_->finish();
    // Two readings that read the same are the same on the grid.
    if (state_->readExact != nullptr && state_->pairsRead && sameReading(*state_->readExact, *state_->pairsRead)) return {};
    if (state_->roundDefault) state_->roundDefaultReading();
    state_->roundPairs();
    if (!state_->pairs) return {};
    const Snapshot& pairs = *state_->pairs;
    // Where neither reading finds a surface, what the reading pair by pair
    // left out (solids, say) tells why.
    if (!state_->read && pairs.surfaceCount == 0) return state_->pairsRead->warnings;
    const std::string differs = state_->read ? difference(*state_->read, pairs)
                                             : counted(pairs.surfaceCount, "surface") + " where the default reading fails";
    if (differs.empty()) return {};
    if (!state_->pairsRead->fitsFixed()) {
        return "Warning: this drawing has coordinates of 32,768 or more, which the default reading wraps and -g reads "
               "whole; convert it with -g.\n";
    }
    return "Warning: read pair by pair (-g) this drawing gives " + differs + "; convert it with -g.\n";
}

}  // namespace facetor
