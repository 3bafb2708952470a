// Every number below the bound is final when the next one is moved to it,
// so no two surfaces can meet under one number.
#include "converter/cleanup/cleanup.h"

namespace facetor {

void renumberSurfaces(ModelStore& model) {
    for (std::uint32_t bound = 0;; ++bound) {
        const auto found = model.findSurfaceFrom(bound);
        if (!found) return;
        if (found->number != bound) model.replaceSurfaceNumber(found->number, bound);
    }
}

}  // namespace facetor
