// A surface's normal and plane constant from its first three corners, in
// integer arithmetic alone.
#pragma once

#include <cstdint>

#include "converter/model/model_store.h"

namespace facetor {

// The floor of the square root of any 32-bit value, digit by digit in base 16.
std::uint32_t integerSquareRoot(std::uint32_t value);

// Normal scaled to a length of about 1024, and a quarter of the dot product
// of p0 with it (rounded down). Zero when the corners lie on one line.
Plane computeSurfacePlane(const Point& p0, const Point& p1, const Point& p2);

}  // namespace facetor
