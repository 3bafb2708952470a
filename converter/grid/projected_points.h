// The points of a ring seen along its normal, in a grid of cells: which of
// them may lie inside or on a triangle of its corners, found without testing
// every one, for the split of a face into triangles.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "converter/model/model_store.h"
#include "converter/model/ring_shape.h"

namespace facetor::mesh {

// Whether point p lies inside or on the triangle a b c (seen along `normal`).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, const GridVector& normal);

// The ring's points seen along its normal, in a grid of cells, to find the
// points that may lie inside or on a triangle of its corners without
// testing every one. The test is one of a prism along the normal, so the
// projection onto a plane across the normal keeps it: a point inside a
// triangle of some area projects into the triangle's projection, and so
// into its box. The projection is taken in floating point; the box grows
// by a margin far above its rounding, and every point found is tested
// exactly. A point is found while the ring still names it.
class ProjectedPoints {
public:
    ProjectedPoints(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal);

    // A point of the ring other than a, b and c that lies inside or on the
    // triangle a b c, which turns the normal's way (has area), as a number
    // for named(); kNone where there is none.
    static constexpr std::uint32_t kNone = 0xFFFFFFFEu;
    std::uint32_t findInside(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const;

    // A point of the ring other than a, b and c that lies inside or on the
    // triangle a b c of no area (a straight corner's): a point on the line
    // through them, seen along the normal, wherever it lies on it. The
    // cells along the line are looked at, widened by what the rounding of
    // a line through two close points can move it; where the line cannot
    // be told (the corners fall on one place), every point is.
    std::uint32_t findOnLine(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const;

    // Whether the ring still names the point that a find gave.
    bool named(std::uint32_t found) const { return named_[found] > 0; }
    // One of the ring's entries of the point is gone.
    void remove(std::uint32_t point) { --named_[local_.at(point)]; }

private:
    std::array<double, 2> project(const Point& p) const;
    std::size_t cellIndex(double value, std::size_t axis) const;
    std::size_t cellOf(const std::array<double, 2>& q) const { return cellIndex(q[1], 1) * side_ + cellIndex(q[0], 0); }

    std::span<const Point> points_;
    std::array<double, 3> u_{}, v_{};
    std::unordered_map<std::uint32_t, std::uint32_t> local_;  // a point's place in ids_
    std::vector<std::uint32_t> ids_;                         // the ring's points, each once
    std::vector<std::int64_t> named_;                        // how often the ring names each now
    std::vector<std::array<double, 2>> projected_;
    double margin_ = 0;
    std::array<double, 2> low_{}, high_{}, cell_{};
    std::size_t side_ = 1;
    std::vector<std::size_t> starts_;    // where each cell's points begin in members_
    std::vector<std::uint32_t> members_;
};

}  // namespace facetor::mesh
