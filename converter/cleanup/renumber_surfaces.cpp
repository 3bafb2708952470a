// The distinct surface numbers become 0, 1, 2, ... in ascending order of
// their old values: each number is replaced by its rank among them. (The
// readers already number surfaces 0 to surfaceCount - 1, which this keeps.)
#include <algorithm>
#include <vector>

#include "converter/cleanup/cleanup.h"

namespace facetor {

void renumberSurfaces(ModelStore& model) {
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
