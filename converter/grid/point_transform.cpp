// The transform of each point: from its 16.16 numbers where the run's
// numbers all fit them, else from the numbers the file means.
#include "converter/grid/point_transform.h"

#include "converter/model/coordinate_transform.h"

namespace facetor {

namespace {

// The negation of a coordinate with 32-bit wrap-around (-2^31 stays itself).
std::int32_t negatedWrapping(std::int32_t value) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

}  // namespace

bool roundsFixed(const ExactModel& exact, const Settings& settings) {
    return exact.fitsFixed() && settings.fixedScaleHolds && settings.fixedOffsetsHold && !settings.centre;
}

Point PointTransform::operator()(const ExactPoint& point) {
    const Settings& s = settings_;
    std::array<std::int32_t, 3> v{};
    const auto counted = [this](TransformResult result) {
        if (result.wrapped) ++wrapped_;
        return result.value;
    };
    if (roundsFixed(exact_, s)) {
        const std::array<Fixed16, 3> pre = {s.preOffsetX, s.preOffsetY, s.preOffsetZ};
        for (std::size_t k = 0; k < 3; ++k) v[k] = counted(transformCoordinate(point.fixed[k], pre[k], post(k), s.scaleFactor));
    } else {
        for (std::size_t k = 0; k < 3; ++k) v[k] = counted(transformWide(point.wide[k], s.preOffset[k], post(k), s.scale));
    }
    Point p;
    p.x = v[0];
    if (exact_.axes == PointAxes::drawing) {
        p.z = v[1];
        p.y = v[2];
    } else {
        p.y = v[1];
        p.z = v[2];
    }
    if (s.negateY) p.y = negatedWrapping(p.y);
    return p;
}

std::array<double, 3> PointTransform::precise(const ExactPoint& point) const {
    const Settings& s = settings_;
    std::array<double, 3> v{};
    if (roundsFixed(exact_, s)) {
        const std::array<Fixed16, 3> pre = {s.preOffsetX, s.preOffsetY, s.preOffsetZ};
        const double scale = static_cast<double>(s.scaleFactor) / 65536.0;
        for (std::size_t k = 0; k < 3; ++k) v[k] = (valueOfFixed(point.fixed[k]) + valueOfFixed(pre[k])) * scale + post(k);
    } else {
        for (std::size_t k = 0; k < 3; ++k) v[k] = (point.wide[k] + s.preOffset[k]) * s.scale + post(k);
    }
    return toModelAxes(v);
}

std::array<double, 3> PointTransform::toModelAxes(const std::array<double, 3>& v) const {
    std::array<double, 3> p = exact_.axes == PointAxes::drawing ? std::array<double, 3>{v[0], v[2], v[1]} : v;
    if (settings_.negateY) p[1] = -p[1];
    return p;
}

// The offset after the scale of the file's axis `k`, which takes the
// model's axis of the reader's axes.
std::int32_t PointTransform::post(std::size_t k) const {
    const Settings& s = settings_;
    if (k == 0) return s.postOffsetX;
    const bool drawing = exact_.axes == PointAxes::drawing;
    return (k == 1) == drawing ? s.postOffsetZ : s.postOffsetY;
}

}  // namespace facetor
