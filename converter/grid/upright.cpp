#include "converter/grid/upright.h"

#include <array>
#include <cstdint>
#include <optional>

namespace facetor {

namespace {

// (x, y, z) in a drawing's axes, `up` turned into +Z.
template <typename T, typename Negate>
std::array<T, 3> turned(const std::array<T, 3>& v, Axis up, Negate negate) {
    const T x = v[0], y = v[1], z = v[2];
    switch (up.index * 2 + (up.negative ? 1 : 0)) {
        case 0: return {y, z, x};                  // +X
        case 1: return {z, y, negate(x)};          // -X
        case 2: return {x, negate(z), y};          // +Y
        case 3: return {x, z, negate(y)};          // -Y
        case 5: return {x, negate(y), negate(z)};  // -Z
        default: return v;                         // +Z
    }
}

// A PLG file's axes are a drawing's with Y and Z swapped: its points are
// turned in a drawing's axes, its axis named in its own.
template <typename T>
std::array<T, 3> swappedYZ(const std::array<T, 3>& v) {
    return {v[0], v[2], v[1]};
}

double negated(double value) { return -value; }
// The 16.16 value of the negated number, wrapped as the reading wraps it.
Fixed16 negatedFixed(Fixed16 value) { return static_cast<Fixed16>(0u - static_cast<std::uint32_t>(value)); }

// The axis to turn up, with its description for --info; none where the
// model stays as it was read.
std::optional<StatedUp> chosenUp(ExactModel& exact, const std::string& named, bool read) {
    if (!named.empty()) {
        if (const auto axis = parseAxis(named)) return StatedUp{*axis, axisText(*axis) + ", as -a names it", {}};
        if (read) {
            exact.warnings.append("facetor: -a").append(named).append(
                " names no axis (write -ax, -ay, -az, -a-z, ...); the file's up axis is used\n");
        }
    }
    if (!exact.statedUp) return std::nullopt;
    if (read) exact.warnings += exact.statedUp->unsaid;
    return exact.statedUp;
}

}  // namespace

void turnUpright(ExactModel& exact, const std::string& named, bool read) {
    if (exact.upright) return;
    exact.upright = true;
    const std::optional<StatedUp> up = chosenUp(exact, named, read);
    if (!up) return;
    exact.upAxis = up->description;
    const bool plg = exact.axes == PointAxes::plg;
    Axis axis = up->axis;
    if (plg && axis.index != 0) axis.index = 3 - axis.index;
    if (axis == Axis{2, false}) return;
    exact.movePoints([plg, axis](ExactPoint& point) {
        if (plg) {
            point.wide = swappedYZ(turned(swappedYZ(point.wide), axis, negated));
            point.fixed = swappedYZ(turned(swappedYZ(point.fixed), axis, negatedFixed));
        } else {
            point.wide = turned(point.wide, axis, negated);
            point.fixed = turned(point.fixed, axis, negatedFixed);
        }
    });
}

}  // namespace facetor
