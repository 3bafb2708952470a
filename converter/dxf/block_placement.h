// Where an INSERT puts a block's entities: DXF's transform of a block
// reference, as a CAD program applies it.
#pragma once

#include <array>

namespace facetor {

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

// world = linear * p + offset.
class Placement {
public:
    Placement() = default;  // the identity
    Placement(const std::array<Vector3, 3>& columns, const Vector3& offset);

    Vector3 apply(Vector3 p) const;
    // This placement after `inner`: p is first placed by `inner`.
    Placement after(const Placement& inner) const;

private:
    std::array<Vector3, 3> columns_ = {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
    Vector3 offset_;
};

// The axes of an entity's coordinate system for its extrusion direction,
// by DXF's arbitrary-axis rule (a zero direction counts as +Z).
std::array<Vector3, 3> entityAxes(const Vector3& extrusion);

struct InsertValues {
    Vector3 point;                // the insertion point, in the insert's own axes
    Vector3 scale{1, 1, 1};
    double rotationDegrees = 0;   // about the extrusion direction
    Vector3 extrusion{0, 0, 1};
    Vector3 base;                 // the block's base point
};

// The placement of one copy: `offset` is the copy's place in an array
// insert (column times its spacing, row times its), turned with the
// insert but not scaled.
Placement insertPlacement(const InsertValues& insert, double columnOffset, double rowOffset);

}  // namespace facetor
