/*
 * Computes where an inserted block lands, as an affine map of three column vectors and an offset.
 * insertPlacement takes the entity's axes from entityAxes, turns and scales them into the columns,
 * then chooses the offset that puts the block's base point on the insertion point.
 * Placement::after chains two such maps into one.
 */
#include "converter/dxf/block_placement.h"

#include <cmath>
#include <numbers>

namespace facetor {

namespace {

Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vector3 scaled(Vector3 v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

Vector3 plus(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A zero or non-finite length gives +Z, so a zero extrusion acts as the default one.
Vector3 unit(Vector3 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 && std::isfinite(length) ? scaled(v, 1 / length) : Vector3{0, 0, 1};
}

}  // namespace

Placement::Placement(const std::array<Vector3, 3>& columns, const Vector3& offset) : columns_(columns), offset_(offset) {}

Vector3 Placement::apply(Vector3 p) const {
    return plus(plus(plus(scaled(columns_[0], p.x), scaled(columns_[1], p.y)), scaled(columns_[2], p.z)), offset_);
}

// `inner` acts first. Its columns are directions, so they pass through the linear part alone; the
// offset goes through the whole map.
Placement Placement::after(const Placement& inner) const {
    const Vector3 origin{};
    const Vector3 offset = apply(inner.apply(origin));
    std::array<Vector3, 3> columns;
    for (std::size_t k = 0; k < 3; ++k) {
        const Vector3 c = inner.columns_[k];
        columns[k] = plus(plus(scaled(columns_[0], c.x), scaled(columns_[1], c.y)), scaled(columns_[2], c.z));
    }
    return Placement(columns, offset);
}

// The DXF arbitrary axis rule: extrusion (0,0,1) gives the world axes, (0,0,-1) gives X = (-1,0,0)
// and Y = (0,1,0).
std::array<Vector3, 3> entityAxes(const Vector3& extrusion) {
    const Vector3 z = unit(extrusion);
    constexpr double kNearPole = 1.0 / 64;
    // Near the pole a cross product with world Z would shrink towards zero, so world Y replaces
    // it.
    const Vector3 x = unit(std::fabs(z.x) < kNearPole && std::fabs(z.y) < kNearPole ? cross({0, 1, 0}, z)
                                                                                    : cross({0, 0, 1}, z));
    const Vector3 y = unit(cross(z, x));
    return {x, y, z};
}

Placement insertPlacement(const InsertValues& insert, double columnOffset, double rowOffset) {
    const std::array<Vector3, 3> axes = entityAxes(insert.extrusion);
    const double angle = insert.rotationDegrees * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // Turned about the entity's Z: its X axis to (c, s), its Y to (-s, c).
    const Vector3 turnedX = plus(scaled(axes[0], c), scaled(axes[1], s));
    const Vector3 turnedY = plus(scaled(axes[0], -s), scaled(axes[1], c));
    // Scaling the turned axes means the block is scaled along its own axes before it is turned.
    const std::array<Vector3, 3> linear = {scaled(turnedX, insert.scale.x), scaled(turnedY, insert.scale.y),
                                           scaled(axes[2], insert.scale.z)};
    // The insertion point and the copy's offset are in the entity's axes.
    const Vector3 point{insert.point.x + c * columnOffset - s * rowOffset,
                        insert.point.y + s * columnOffset + c * rowOffset, insert.point.z};
    const Vector3 place = plus(plus(scaled(axes[0], point.x), scaled(axes[1], point.y)), scaled(axes[2], point.z));
    const Placement noOffset(linear, {});
    // With base (1,0,0), scale 2, rotation 90 and point (10,0,0), the base maps to (0,2,0) and the
    // offset becomes (10,-2,0), which brings the base to (10,0,0).
    const Vector3 base = noOffset.apply(insert.base);
    return Placement(linear, {place.x - base.x, place.y - base.y, place.z - base.z});
}

}  // namespace facetor
