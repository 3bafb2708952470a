// A polygon in progress, for the readers that list polygons as vertex
// numbers: its corners are collected, then stored as one ring when it closes.
#pragma once

#include <cstdint>
#include <vector>

#include "converter/model/model_store.h"

namespace facetor {

class PolygonBuilder {
public:
    void start(std::uint32_t point) {
        corners_.clear();
        corners_.push_back(point);
    }
    void append(std::uint32_t point) { corners_.push_back(point); }

    // Stores the ring back to the first corner as a new surface. With
    // `withPlane`, its normal and plane constant come from its first three
    // corners; a ring of one or two edges always gets zeros.
    void close(ModelStore& model, std::uint32_t layer, bool withPlane);

private:
    std::vector<std::uint32_t> corners_;
};

}  // namespace facetor
