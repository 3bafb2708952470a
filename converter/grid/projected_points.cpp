/*
 * Projects a ring's points onto two axes across its normal and sorts them into cells, so that a
 * search for a point blocking a corner reads few of them. The constructor does all the sorting;
 * later only the counts in named_ change, so a point cut from the ring stays in its cell and the
 * searches pass over it. Floating point only picks candidates, and inTriangle decides on the
 * points themselves. The searches take indices into the points but return a place in ids_, which
 * named() expects, whereas remove() takes an index into the points.
 */
#include "converter/grid/projected_points.h"

#include <algorithm>
#include <cmath>

namespace facetor::mesh {

namespace {

std::array<double, 3> crossOf(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::array<double, 3> unit(std::array<double, 3> v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& c : v) c /= length;
    return v;
}

}  // namespace

// Whether point p lies inside or on the triangle a b c (seen along `normal`).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, const GridVector& normal) {
    // Zero means p is on the edge's line, so the border counts as inside. The corners must turn
    // the normal's way, or a point within gets negative signs. Where they lie on one line, the
    // three edges add up to zero, so a point off the line fails at least one test, while one on it
    // passes even beyond the corners: with corners at x = 0, 4 and 2, x = 9 passes.
    const int ab = dotSign(cross(difference(b, a), difference(p, a)), normal);
    const int bc = dotSign(cross(difference(c, b), difference(p, b)), normal);
    const int ca = dotSign(cross(difference(a, c), difference(p, c)), normal);
    return ab >= 0 && bc >= 0 && ca >= 0;
}

ProjectedPoints::ProjectedPoints(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal)
    : points_(points) {
    // The normal must not be zero, as its length divides here, and the ring must not be empty, as
    // front() is read below.
    std::array<double, 3> n{static_cast<double>(normal[0]), static_cast<double>(normal[1]), static_cast<double>(normal[2])};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& c : n) c /= length;
    // Across the normal: its cross product with the axis it is least along.
    std::size_t least = 0;
    // The least axis keeps the cross product well away from zero, so that unit() can divide by its
    // length. On a tie the first axis stays: a normal of (0, 0, 5) takes x, which gives u (0, 1,
    // 0) and v (-1, 0, 0).
    for (std::size_t i = 1; i < 3; ++i) {
        if (std::abs(n[i]) < std::abs(n[least])) least = i;
    }
    std::array<double, 3> axis{0, 0, 0};
    axis[least] = 1;
    u_ = unit(crossOf(n, axis));
    v_ = crossOf(n, u_);
    for (const std::uint32_t point : ring) {
        // A ring 7, 9, 7 gives ids_ 7, 9 and named_ 2, 1, so point 7 goes on blocking until both
        // its entries are removed.
        const auto [known, added] = local_.try_emplace(point, static_cast<std::uint32_t>(ids_.size()));
        if (added) ids_.push_back(point);
        if (known->second >= named_.size()) named_.push_back(0);
        ++named_[known->second];
    }
    projected_.reserve(ids_.size());
    // Starting from 1 keeps the margin at 1e-6 or more; a largest coordinate of 30000 makes it
    // 0.03.
    double scale = 1;
    for (const std::uint32_t point : ids_) {
        projected_.push_back(project(points_[point]));
        scale = std::max({scale, std::abs(projected_.back()[0]), std::abs(projected_.back()[1])});
    }
    margin_ = 1e-6 * scale;
    low_ = high_ = projected_.front();
    for (const auto& q : projected_) {
        for (std::size_t i = 0; i < 2; ++i) {
            low_[i] = std::min(low_[i], q[i]);
            high_[i] = std::max(high_[i], q[i]);
        }
    }
    // At most as many cells as points: 10 points give 3 by 3.
    side_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(static_cast<double>(ids_.size()))));
    // The lower bound keeps cellIndex from dividing by zero where all points share a coordinate.
    for (std::size_t i = 0; i < 2; ++i) cell_[i] = std::max((high_[i] - low_[i]) / static_cast<double>(side_), 1e-300);
    std::vector<std::size_t> counts(side_ * side_ + 1, 0);
    // Counting one slot late makes the running sum give each cell's start, with the total at the
    // end: cells of 2, 0 and 1 points give 0, 2, 2, 3. starts_ keeps these, while counts then
    // moves on as each member is placed.
    for (const auto& q : projected_) ++counts[cellOf(q) + 1];
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    starts_ = counts;
    members_.resize(ids_.size());
    for (std::uint32_t id = 0; id < ids_.size(); ++id) members_[counts[cellOf(projected_[id])]++] = id;
}

std::uint32_t ProjectedPoints::findInside(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const {
    std::array<double, 2> low = projected_[local_.at(a)], high = low;
    for (const std::uint32_t corner : {b, c}) {
        const auto& q = projected_[local_.at(corner)];
        for (std::size_t i = 0; i < 2; ++i) {
            low[i] = std::min(low[i], q[i]);
            high[i] = std::max(high[i], q[i]);
        }
    }
    std::array<std::size_t, 2> first{}, last{};
    for (std::size_t i = 0; i < 2; ++i) {
        first[i] = cellIndex(low[i] - margin_, i);
        last[i] = cellIndex(high[i] + margin_, i);
    }
    for (std::size_t row = first[1]; row <= last[1]; ++row) {
        for (std::size_t column = first[0]; column <= last[0]; ++column) {
            const std::size_t cell = row * side_ + column;
            for (std::size_t at = starts_[cell]; at < starts_[cell + 1]; ++at) {
                const std::uint32_t id = members_[at];
                const std::uint32_t point = ids_[id];
                // Corners are told by index, so another point at the same place as a corner still
                // blocks.
                if (named_[id] == 0 || point == a || point == b || point == c) continue;
                const auto& q = projected_[id];
                if (q[0] < low[0] - margin_ || q[0] > high[0] + margin_ || q[1] < low[1] - margin_ ||
                    q[1] > high[1] + margin_) {
                    continue;
                }
                if (inTriangle(points_[point], points_[a], points_[b], points_[c], normal)) return id;
            }
        }
    }
    return kNone;
}

std::uint32_t ProjectedPoints::findOnLine(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const {
    // The two corners farthest apart give the line.
    const std::array<std::uint32_t, 3> corners{a, b, c};
    std::array<double, 2> from{}, to{};
    // Below any distance, so that the first pair is taken even when it coincides.
    double apart = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = i + 1; j < 3; ++j) {
            const auto& p = projected_[local_.at(corners[i])];
            const auto& q = projected_[local_.at(corners[j])];
            const double d = std::hypot(q[0] - p[0], q[1] - p[1]);
            if (d > apart) apart = d, from = p, to = q;
        }
    }
    const auto test = [&](std::uint32_t id) {
        const std::uint32_t point = ids_[id];
        return named_[id] > 0 && point != a && point != b && point != c &&
               inTriangle(points_[point], points_[a], points_[b], points_[c], normal);
    };
    const double extent = std::max(high_[0] - low_[0], high_[1] - low_[1]);
    // How far a point on the line may seem from it: the projection's
    // rounding, grown by the line's length over the corners' distance.
    const double off = margin_ * (2 + (apart > 0 ? extent / apart : 0));
    // With no direction to follow, or a band wider than the whole grid, walking cells would gain
    // nothing.
    if (!(apart > 0) || off > extent) {
        for (std::uint32_t id = 0; id < ids_.size(); ++id) {
            if (test(id)) return id;
        }
        return kNone;
    }
    // Walk along the axis the line runs most along, a cell at a time.
    const std::size_t along = std::abs(to[0] - from[0]) >= std::abs(to[1] - from[1]) ? 0 : 1, across = 1 - along;
    // The larger difference divides, so it is not zero here and the slope stays within -1 and 1.
    const double slope = (to[across] - from[across]) / (to[along] - from[along]);
    const double widen = off * (1 + std::abs(slope));
    // All steps are walked, not just those between the corners, since a point anywhere on the line
    // blocks.
    for (std::size_t step = 0; step < side_; ++step) {
        const double start = low_[along] + cell_[along] * static_cast<double>(step);
        const double end = start + cell_[along];
        const double v0 = from[across] + (start - from[along]) * slope, v1 = from[across] + (end - from[along]) * slope;
        const std::size_t first = cellIndex(std::min(v0, v1) - widen, across), last = cellIndex(std::max(v0, v1) + widen, across);
        for (std::size_t other = first; other <= last; ++other) {
            const std::size_t cell = along == 0 ? other * side_ + step : step * side_ + other;
            for (std::size_t at = starts_[cell]; at < starts_[cell + 1]; ++at) {
                if (test(members_[at])) return members_[at];
            }
        }
    }
    return kNone;
}

std::array<double, 2> ProjectedPoints::project(const Point& p) const {
    const double x = p.x, y = p.y, z = p.z;
    return {x * u_[0] + y * u_[1] + z * u_[2], x * v_[0] + y * v_[1] + z * v_[2]};
}

std::size_t ProjectedPoints::cellIndex(double value, std::size_t axis) const {
    const double at = std::floor((value - low_[axis]) / cell_[axis]);
    // Values below the grid, and NaN, go to the first cell, and the highest point, whose quotient
    // is side_, to the last. The cap at 1e18 comes before the cast, which is undefined for a
    // double too large for the integer, as a tiny cell size can produce.
    if (!(at > 0)) return 0;
    return std::min(side_ - 1, static_cast<std::size_t>(std::min(at, 1e18)));
}

}  // namespace facetor::mesh
