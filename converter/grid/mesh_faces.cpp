// Corner joining, the keep-or-split choice and ear clipping; the exact
// geometry is ring_shape.h's.
#include "converter/grid/mesh_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "converter/model/ring_shape.h"

namespace facetor::mesh {

namespace {

// The ring turned so that its first three corners are not on one line.
std::vector<std::uint32_t> startOnACorner(std::span<const Point> points, std::vector<std::uint32_t> ring,
                                          const GridVector& normal) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
        if (turnAt(points, ring, (k + 1) % ring.size(), normal) > 0) {
            std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
            break;
        }
    }
    return ring;
}

// Whether point p lies inside or on the triangle a b c (seen along `normal`).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c, const GridVector& normal) {
    const int ab = dotSign(cross(difference(b, a), difference(p, a)), normal);
    const int bc = dotSign(cross(difference(c, b), difference(p, b)), normal);
    const int ca = dotSign(cross(difference(a, c), difference(p, c)), normal);
    return ab >= 0 && bc >= 0 && ca >= 0;
}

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
    ProjectedPoints(std::span<const Point> points, std::span<const std::uint32_t> ring, const GridVector& normal)
        : points_(points) {
        std::array<double, 3> n{static_cast<double>(normal[0]), static_cast<double>(normal[1]), static_cast<double>(normal[2])};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& c : n) c /= length;
        // Across the normal: its cross product with the axis it is least along.
        std::size_t least = 0;
        for (std::size_t i = 1; i < 3; ++i) {
            if (std::abs(n[i]) < std::abs(n[least])) least = i;
        }
        std::array<double, 3> axis{0, 0, 0};
        axis[least] = 1;
        u_ = unit(crossOf(n, axis));
        v_ = crossOf(n, u_);
        for (const std::uint32_t point : ring) {
            const auto [known, added] = local_.try_emplace(point, static_cast<std::uint32_t>(ids_.size()));
            if (added) ids_.push_back(point);
            if (known->second >= named_.size()) named_.push_back(0);
            ++named_[known->second];
        }
        projected_.reserve(ids_.size());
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
        side_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(static_cast<double>(ids_.size()))));
        for (std::size_t i = 0; i < 2; ++i) cell_[i] = std::max((high_[i] - low_[i]) / static_cast<double>(side_), 1e-300);
        std::vector<std::size_t> counts(side_ * side_ + 1, 0);
        for (const auto& q : projected_) ++counts[cellOf(q) + 1];
        for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
        starts_ = counts;
        members_.resize(ids_.size());
        for (std::uint32_t id = 0; id < ids_.size(); ++id) members_[counts[cellOf(projected_[id])]++] = id;
    }

    // A point of the ring other than a, b and c that lies inside or on the
    // triangle a b c, which turns the normal's way (has area), as a number
    // for named(); kNone where there is none.
    static constexpr std::uint32_t kNone = 0xFFFFFFFEu;
    std::uint32_t findInside(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const {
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

    // A point of the ring other than a, b and c that lies inside or on the
    // triangle a b c of no area (a straight corner's): a point on the line
    // through them, seen along the normal, wherever it lies on it. The
    // cells along the line are looked at, widened by what the rounding of
    // a line through two close points can move it; where the line cannot
    // be told (the corners fall on one place), every point is.
    std::uint32_t findOnLine(std::uint32_t a, std::uint32_t b, std::uint32_t c, const GridVector& normal) const {
        // The two corners farthest apart give the line.
        const std::array<std::uint32_t, 3> corners{a, b, c};
        std::array<double, 2> from{}, to{};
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
        if (!(apart > 0) || off > extent) {
            for (std::uint32_t id = 0; id < ids_.size(); ++id) {
                if (test(id)) return id;
            }
            return kNone;
        }
        // Walk along the axis the line runs most along, a cell at a time.
        const std::size_t along = std::abs(to[0] - from[0]) >= std::abs(to[1] - from[1]) ? 0 : 1, across = 1 - along;
        const double slope = (to[across] - from[across]) / (to[along] - from[along]);
        const double widen = off * (1 + std::abs(slope));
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

    // Whether the ring still names the point that a find gave.
    bool named(std::uint32_t found) const { return named_[found] > 0; }
    // One of the ring's entries of the point is gone.
    void remove(std::uint32_t point) { --named_[local_.at(point)]; }

private:
    static std::array<double, 3> crossOf(const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
    static std::array<double, 3> unit(std::array<double, 3> v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& c : v) c /= length;
        return v;
    }
    std::array<double, 2> project(const Point& p) const {
        const double x = p.x, y = p.y, z = p.z;
        return {x * u_[0] + y * u_[1] + z * u_[2], x * v_[0] + y * v_[1] + z * v_[2]};
    }
    std::size_t cellIndex(double value, std::size_t axis) const {
        const double at = std::floor((value - low_[axis]) / cell_[axis]);
        if (!(at > 0)) return 0;
        return std::min(side_ - 1, static_cast<std::size_t>(std::min(at, 1e18)));
    }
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

// Ear clipping along the polygon's normal. Where no ear is left (a
// polygon that crosses itself, or corners that the grid has put on one
// line) the next corner is cut off all the same, so that the split ends.
//
// A corner is an ear where no other entry of the ring lies inside or on its
// triangle. What was found is kept: a point that blocks the corner (it
// blocks it for as long as the ring names it), or that none does; a cut
// changes only its two neighbours' triangles. So a corner is looked at
// again only where its triangle or its blocking point went, and the points
// are looked for through their projection along the normal: a face of
// thousands of corners is split in about the time its triangles take to
// write, where testing every point again was O(n^2).
bool splitIntoTriangles(std::span<const Point> points, std::vector<std::uint32_t> ring, const GridVector& normal,
                        const SurfaceTaker& take) {
    constexpr std::uint32_t kUnknown = 0xFFFFFFFFu, kNone = 0xFFFFFFFEu;
    std::vector<std::uint32_t> blocker(ring.size(), kUnknown);  // a point inside (as found), kNone, or not looked for
    constexpr std::int8_t kTurnUnknown = 2;
    std::vector<std::int8_t> turns(ring.size(), kTurnUnknown);  // each corner's, while its neighbours stay
    ProjectedPoints projected(points, ring, normal);
    struct Corners {
        std::uint32_t a, b, c;
    };
    const auto triangleAt = [&ring](std::size_t k) {
        const std::size_t n = ring.size();
        return Corners{ring[(k + n - 1) % n], ring[k], ring[(k + 1) % n]};
    };
    // A point of the ring other than the corners inside or on the corner's
    // triangle. A straight corner's triangle has no area and holds every
    // point on its line.
    const auto findBlocker = [&](std::size_t k, int turn) {
        const Corners t = triangleAt(k);
        return turn > 0 ? projected.findInside(t.a, t.b, t.c, normal) : projected.findOnLine(t.a, t.b, t.c, normal);
    };

    std::size_t misses = 0;
    for (std::size_t k = 0; ring.size() > 3;) {
        const std::size_t n = ring.size();
        if (k >= n) k = 0;
        // A corner known to be no ear, passed over at once: most are, in a
        // face of thousands of corners.
        const bool known = turns[k] != kTurnUnknown && (turns[k] < 0 || (blocker[k] < kNone && projected.named(blocker[k])));
        if (known && misses < n) {
            ++misses;
            ++k;
            continue;
        }
        const Corners t = triangleAt(k);
        // A straight or doubled-back corner is an ear of no area.
        bool ear = misses >= n;
        if (!ear && turns[k] == kTurnUnknown) turns[k] = static_cast<std::int8_t>(turnAt(points, ring, k, normal));
        const int turn = ear ? 0 : turns[k];
        if (!ear && turn >= 0) {
            if (blocker[k] == kUnknown || (blocker[k] != kNone && !projected.named(blocker[k]))) blocker[k] = findBlocker(k, turn);
            ear = blocker[k] == kNone;
        }
        if (!ear) {
            ++misses;
            ++k;
            continue;
        }
        misses = 0;
        if (!isZero(cross(difference(points[t.b], points[t.a]), difference(points[t.c], points[t.a]))) &&
            !take(std::vector<std::uint32_t>{t.a, t.b, t.c})) {
            return false;
        }
        projected.remove(t.b);
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        blocker.erase(blocker.begin() + static_cast<std::ptrdiff_t>(k));
        turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(k));
        const std::size_t left = ring.size();  // at least 3
        for (const std::size_t changed : {(k + left - 1) % left, k % left}) {  // the corner before, and the one after
            blocker[changed] = kUnknown;
            turns[changed] = kTurnUnknown;
        }
    }
    if (!isZero(cross(difference(points[ring[1]], points[ring[0]]), difference(points[ring[2]], points[ring[0]])))) {
        return take(std::move(ring));
    }
    return true;
}

}  // namespace

bool surfacesOfFace(std::span<const Point> points, std::span<const std::uint32_t> corners, const SurfaceTaker& take) {
    // Corners that the grid has made equal are one corner (also the last
    // and the first).
    std::vector<std::uint32_t> ring;
    for (const std::uint32_t corner : corners) {
        if (ring.empty() || !(points[ring.back()] == points[corner])) ring.push_back(corner);
    }
    while (ring.size() > 1 && points[ring.back()] == points[ring.front()]) ring.pop_back();

    if (corners.size() <= 2) return take(std::move(ring));  // a point or a line of the file
    if (ring.size() < 3) return true;
    const GridVector normal = ringNormal(points, ring);
    if (isZero(normal)) return true;
    if (ring.size() == 3) return take(std::move(ring));
    if (isPlanar(points, ring, normal) && isConvex(points, ring, normal)) return take(startOnACorner(points, ring, normal));
    return splitIntoTriangles(points, std::move(ring), normal, take);
}

std::vector<std::vector<std::uint32_t>> surfacesOfFace(std::span<const Point> points,
                                                       std::span<const std::uint32_t> corners) {
    std::vector<std::vector<std::uint32_t>> surfaces;
    surfacesOfFace(points, corners, [&surfaces](std::vector<std::uint32_t> ring) {
        surfaces.push_back(std::move(ring));
        return true;
    });
    return surfaces;
}

}  // namespace facetor::mesh
