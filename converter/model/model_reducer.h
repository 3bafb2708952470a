// Reducing a model until it fits the object format (-r) needs a library
// that only one program of the converter carries: that program hands the
// driver a reducer, the others none.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <vector>

#include "converter/model/model_store.h"

namespace facetor {

struct ModelCounts {
    std::uint32_t points = 0, surfaces = 0;
    std::size_t edges = 0;
};

struct ReduceResult {
    bool fits = false;     // false: no reduction brought it under the limits
    ModelCounts before, after;
    double deviation = 0;  // estimated largest deviation, a fraction of the model's size
};

// A model for -r before the grid joins its corners: its vertices as the
// reading told them apart, each with its place on the grid and its exact
// place (moved and scaled as for the grid, not rounded), and its surfaces
// as rings of vertices in reading order.
struct ReducibleModel {
    std::vector<Point> grid;
    std::vector<std::array<float, 3>> exact;
    struct Surface {
        std::uint32_t layer = 0;
        std::vector<std::uint32_t> corners;
    };
    std::vector<Surface> surfaces;
};

class ModelReducer {
public:
    virtual ~ModelReducer() = default;
    // `model` is the model as the grid makes it. Where it fits it is left
    // as it is; otherwise it is replaced by one reduced from `exact` that
    // fits the object format and has at most `maxSurfaces` surfaces, its
    // surfaces on their own layers.
    virtual ReduceResult reduce(ModelStore& model, const ReducibleModel& exact, std::uint32_t maxSurfaces) const = 0;
};

// What a model takes of the object format's tables.
ModelCounts countsOf(const ModelStore& model);
bool fitsObjectFormat(const ModelCounts& counts, std::uint32_t maxSurfaces);

}  // namespace facetor
