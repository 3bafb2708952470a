// The distinct surface numbers become 0, 1, 2, ... in ascending order of
// their old values: each number is replaced by its rank among them. (The
// readers already number surfaces 0 to surfaceCount - 1, which this keeps.)
#include <algorithm>
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {

namespace {

// Whether the numbers are already 0 to surfaceCount - 1, each used: then
// every number is its own rank.
bool alreadyDense(const ModelStore& model) {
    std::vector<bool> used(model.surfaceCount, false);
    std::uint32_t distinct = 0;
    for (const Edge& edge : model.edges) {
        if (edge.surface >= model.surfaceCount) return false;
        if (!used[edge.surface]) used[edge.surface] = true, ++distinct;
    }
    return distinct == model.surfaceCount;
}

}  // namespace

void renumberSurfaces(ModelStore& model) {
    if (alreadyDense(model)) return;
    std::vector<std::uint32_t> numbers;
    numbers.reserve(model.edges.size());
    for (const Edge& edge : model.edges) numbers.push_back(edge.surface);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (Edge& edge : model.edges) {
        edge.surface = static_cast<std::uint32_t>(std::lower_bound(numbers.begin(), numbers.end(), edge.surface) - numbers.begin());
    }
}

}  // namespace facetor
