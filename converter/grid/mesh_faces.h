// A mesh file's faces as surfaces of the object format, on the integer grid
// the points have after the transform.
//
// A face keeps its corners where it can: a polygon that is planar (every
// corner within one grid unit of its plane) and convex on the grid stays one
// surface, every other one is split into triangles. Corners that rounding has made equal are joined; a face of
// three or more corners that has no area left is dropped; points and lines
// of the file stay 1- and 2-corner surfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "converter/model/model_store.h"

namespace facetor::mesh {

// The surfaces that one face of `points` (its corners in file order, as
// indices into `points`) becomes, each a ring of indices. A ring of three
// or more corners starts where its first three corners span its plane, so
// that the normal worked out from them is the surface's.
std::vector<std::vector<std::uint32_t>> surfacesOfFace(std::span<const Point> points,
                                                       std::span<const std::uint32_t> corners);

// The same surfaces handed to `take` one at a time, in that order, while
// the face is split: where `take` says no more (the model is over its
// capacity), the split stops there, and so does the work of a face of many
// corners. False when it stopped so.
using SurfaceTaker = std::function<bool(std::vector<std::uint32_t> ring)>;
bool surfacesOfFace(std::span<const Point> points, std::span<const std::uint32_t> corners, const SurfaceTaker& take);

}  // namespace facetor::mesh
