// Reducing a model until it fits the object format (-r) needs a library
// that only one program of the converter carries: that program hands the
// driver a reducer, the others none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/model/model_store.h"

namespace facetor {

struct ModelCounts {
    std::uint32_t points = 0, surfaces = 0;
    std::size_t edges = 0;
};

// A model as read, before the grid: its points joined where they are the
// same place, each where the transform puts it (in output units, not yet
// rounded) and the grid point it rounds to; its surfaces as triangles, a
// list to each layer, and its points and lines as they are.
struct ReducibleModel {
    struct Triangles {
        std::uint32_t layer;
        std::vector<std::uint32_t> indices;  // three vertices a triangle
    };
    struct Ring {
        std::uint32_t layer;
        std::vector<std::uint32_t> corners;
    };

    std::vector<float> positions;  // three a vertex
    std::vector<Point> grid;       // a vertex's place on the grid
    std::vector<std::uint8_t> wrapped;  // a vertex's coordinates that did not fit 16 bits
    std::vector<Triangles> layers;  // in the order the layers are first met
    std::vector<Ring> kept;         // points and lines
    ModelCounts counts;             // what the model as read takes of the tables
};

struct ReduceResult {
    bool fits = false;     // false: no reduction brought it under the limits
    ModelCounts before, after;
    double deviation = 0;  // estimated largest deviation, a fraction of the model's size
    std::uint32_t wrappedCoordinates = 0;  // of the points kept
};

class ModelReducer {
public:
    virtual ~ModelReducer() = default;
    // Simplifies `model` where it stands before the grid until, rounded
    // onto it, it fits the object format with at most `maxSurfaces`
    // surfaces, each on its own layer, and stores that in the empty
    // `reduced`.
    virtual ReduceResult reduce(ReducibleModel&& model, std::uint32_t maxSurfaces, ModelStore& reduced) const = 0;
    // The library it reduces with and its version, as "meshoptimizer 0.22".
    virtual std::string library() const = 0;
};

// What a model takes of the object format's tables.
ModelCounts countsOf(const ModelStore& model);
bool fitsObjectFormat(const ModelCounts& counts, std::uint32_t maxSurfaces);

}  // namespace facetor
