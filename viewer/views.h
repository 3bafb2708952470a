// The four panels of a preview and how each sees a point.
//
// The object's axes: X to the right, Y downwards, Z away from the front
// (the converter turns a drawing's up into -Y). Each view is an orthographic
// projection given by its screen axes and the direction it looks in;
// picture Y grows downwards, as in the object.
#pragma once

#include <array>
#include <string_view>

#include "viewer/object_file.h"

namespace facetor::viewer {

struct Vector {
    double x = 0, y = 0, z = 0;
};

constexpr double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector toVector(const Point& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)};
}

struct View {
    std::string_view id;     // the panel's element id in the picture
    std::string_view title;  // shown in the panel
    Vector right, down;      // picture axes, unit length
    Vector forward;          // from the viewer into the picture, unit length
};

// Top, front and side (from the right) as in a drawing; the isometric view
// looks from the front, the right and above.
extern const std::array<View, 4> kViews;

struct Seen {
    double x = 0, y = 0;  // in the picture's axes, object units
    double depth = 0;     // larger is farther from the viewer
};

inline Seen see(const View& view, const Point& point) {
    const Vector p = toVector(point);
    return {dot(view.right, p), dot(view.down, p), dot(view.forward, p)};
}

}  // namespace facetor::viewer
