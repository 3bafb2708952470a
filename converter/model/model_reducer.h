// Reducing a model until it fits the object format (-r) needs a library
// that only one program of the converter carries: that program hands the
// driver a reducer, the others none.
#pragma once

#include <cstddef>
#include <cstdint>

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

class ModelReducer {
public:
    virtual ~ModelReducer() = default;
    // Replaces `model` by a reduced one that fits the object format and
    // has at most `maxSurfaces` surfaces, its surfaces on their own layers.
    // A model that already fits is left as it is.
    virtual ReduceResult reduce(ModelStore& model, std::uint32_t maxSurfaces) const = 0;
};

// What a model takes of the object format's tables.
ModelCounts countsOf(const ModelStore& model);
bool fitsObjectFormat(const ModelCounts& counts, std::uint32_t maxSurfaces);

}  // namespace facetor
