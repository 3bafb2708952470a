/*
 * Turns surface geometry and material numbers into colours. A ring of points yields a unit normal,
 * the normal and the view yield a brightness, and a colour can be scaled by that factor and
 * written as hex text. Material numbers take a fixed palette first and calculated hues after it.
 */
#include "viewer/shading.h"

#include <array>
#include <cmath>

namespace facetor::viewer {

namespace {

// Towards the light: right, up (-Y) and towards the front (-Z), so that
// the top, front and right faces of a box all get different light.
const Vector kLight = [] {
    // The root of 1 + 9 + 4 makes the vector one unit long, so its dot product with a unit normal
    // is a cosine.
    const double length = std::sqrt(1.0 + 9.0 + 4.0);
    return Vector{1 / length, -3 / length, -2 / length};
}();

constexpr double kAmbient = 0.35;

// Well apart in hue and lightness; later materials go round the hue circle.
constexpr std::array<Colour, 10> kPalette = {{
    {0x4e, 0x79, 0xa7}, {0xf2, 0x8e, 0x2b}, {0xe1, 0x57, 0x59}, {0x76, 0xb7, 0xb2}, {0x59, 0xa1, 0x4f},
    {0xed, 0xc9, 0x48}, {0xb0, 0x7a, 0xa1}, {0xff, 0x9d, 0xa7}, {0x9c, 0x75, 0x5f}, {0xba, 0xb0, 0xac},
}};

// Clamps before the cast, since a value above 255 would wrap round in eight bits.
std::uint8_t channel(double value) {
    const double clamped = value < 0 ? 0 : (value > 255 ? 255 : value);
    return static_cast<std::uint8_t>(std::lround(clamped));
}

}  // namespace

const Colour kShadedColour{0xd8, 0xd2, 0xc4};

std::string hexColour(const Colour& colour) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        text += kDigits[part >> 4];
        text += kDigits[part & 15];
    }
    return text;
}

// Newell's method: the sum runs over all edges, so no single corner decides the normal. In a
// closed ring the step from last to first point adds nothing. A unit square in x and y sums to a z
// of 2 or -2, by its direction.
std::optional<Vector> ringNormal(std::span<const Point> ring) {
    Vector sum;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vector a = toVector(ring[i]);
        const Vector b = toVector(ring[(i + 1) % ring.size()]);
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(dot(sum, sum));
    // Rings of fewer than three points sum to zero, and dividing by that would give NaN.
    if (!(length > 0)) return std::nullopt;
    return Vector{sum.x / length, sum.y / length, sum.z / length};
}

double brightness(const std::optional<Vector>& normal, const View& view) {
    if (!normal) return kAmbient;
    Vector n = *normal;
    // Turned against the view direction, so that the order of the ring's points does not decide
    // the light.
    if (dot(n, view.forward) > 0) n = {-n.x, -n.y, -n.z};
    const double lit = dot(n, kLight);
    return kAmbient + (1 - kAmbient) * (lit > 0 ? lit : 0);
}

Colour scaled(const Colour& colour, double amount) {
    return {channel(colour.red * amount), channel(colour.green * amount), channel(colour.blue * amount)};
}

Colour materialColour(std::size_t n) {
    if (n < kPalette.size()) return kPalette[n];
    // Golden-angle steps round the hue circle at fixed saturation and value.
    const double hue = std::fmod(static_cast<double>(n - kPalette.size()) * 137.50776405, 360.0) / 60.0;
    // For n = 11 the hue is 137.5 / 60 = 2.29, which picks case 2, a green.
    const double x = 1 - std::fabs(std::fmod(hue, 2.0) - 1);
    const double c = 0.55, m = 0.30;
    std::array<double, 3> rgb{};
    switch (static_cast<int>(hue)) {
        case 0: rgb = {c, c * x, 0}; break;
        case 1: rgb = {c * x, c, 0}; break;
        case 2: rgb = {0, c, c * x}; break;
        case 3: rgb = {0, c * x, c}; break;
        case 4: rgb = {c * x, 0, c}; break;
        default: rgb = {c, 0, c * x}; break;
    }
    return {channel((rgb[0] + m) * 255), channel((rgb[1] + m) * 255), channel((rgb[2] + m) * 255)};
}

}  // namespace facetor::viewer
