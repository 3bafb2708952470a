// What colour a surface is drawn in.
//
// A shaded surface is lit by one distant light from above, the front and
// the right; its normal is worked out from its points (the normal fields of
// a record are often written as 0,0,0) and turned towards the viewer, so a
// surface looks the same whichever way round its points run. Every other
// material gets a colour of its own, by the order in which materials first
// appear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "viewer/object_file.h"
#include "viewer/views.h"

namespace facetor::viewer {

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

std::string hexColour(const Colour& colour);  // "#rrggbb"

// The unit normal of a ring of points (without its closing repeat), by
// Newell's sum, so a ring that is not quite flat still gets a fair one;
// nothing when the points enclose no area.
std::optional<Vector> ringNormal(std::span<const Point> ring);

// Brightness from 0 to 1 of a surface with unit normal `normal` seen by
// `view`; a surface without a normal gets the light of one seen edge-on.
double brightness(const std::optional<Vector>& normal, const View& view);

extern const Colour kShadedColour;
Colour scaled(const Colour& colour, double brightness);

// The colour of the n-th material (from 0) that is not shaded.
Colour materialColour(std::size_t n);

}  // namespace facetor::viewer
