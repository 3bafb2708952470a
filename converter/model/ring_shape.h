// The shape of a ring of corners on the integer grid, exactly: its normal
// (the sum of the cross products about its first corner), the turn at each
// corner, and whether it is planar and convex as far as the grid can tell.
//
// Every point of a model has the same whole offset added to a 16-bit
// coordinate, so differences of points take 17 bits and their cross
// products 35; the sums over a ring stay below 2^48 for rings of the sizes
// the readers make, and the products of such sums with differences are
// taken in 128 bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "converter/model/model_store.h"

namespace facetor {

using GridVector = std::array<std::int64_t, 3>;

GridVector difference(const Point& a, const Point& b);
GridVector cross(const GridVector& a, const GridVector& b);
bool isZero(const GridVector& v);
// The sign of the dot product, exactly: -1, 0 or 1.
int dotSign(const GridVector& a, const GridVector& b);

// The ring's normal, up to a factor (Newell's, about its first corner).
GridVector ringNormal(std::span<const Point> points, std::span<const std::uint32_t> ring);
// The turn at corner k against `normal`: 1 convex, 0 straight, -1 reflex.
int turnAt(std::span<const Point> points, std::span<const std::uint32_t> ring, std::size_t k, const GridVector& normal);
// Every corner within one grid unit of the plane through the first corner
// (rounding alone moves a corner by up to 0.87 units). A tolerance, so
// floating point serves.
bool isPlanar(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal);
// No reflex corner.
bool isConvex(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal);

}  // namespace facetor
