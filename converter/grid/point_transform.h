// One point of the exact model in the model's axes: moved, scaled and
// rounded onto the grid as the object format takes it, or moved and scaled
// alone (for -r, which simplifies before the grid joins corners).
#pragma once

#include <array>
#include <cstdint>

#include "converter/model/coordinate_transform.h"
#include "converter/model/exact_model.h"
#include "converter/model/model_store.h"
#include "converter/model/settings.h"

namespace facetor {

// The negation of a coordinate with 32-bit wrap-around (-2^31 stays itself).
inline std::int32_t negatedWrapping(std::int32_t value) {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

class PointTransform {
public:
    PointTransform(const Settings& settings, PointAxes axes) : settings_(settings), axes_(axes) {}

    // A drawing's point: model Y is drawing Z (up, negated unless -q so
    // that model +Y points down), model Z is drawing Y. A PLG file's point
    // keeps the file's axes; its second coordinate is the model's Y. The
    // negation comes after the offset along model Y.
    Point operator()(const ExactPoint& point) {
        const auto& [a, b, c] = point.fixed;
        const Settings& s = settings_;
        Point p;
        p.x = coordinate(a, s.preOffsetX, s.postOffsetX);
        if (axes_ == PointAxes::drawing) {
            p.z = coordinate(b, s.preOffsetY, s.postOffsetZ);
            p.y = coordinate(c, s.preOffsetZ, s.postOffsetY);
        } else {
            p.y = coordinate(b, s.preOffsetY, s.postOffsetY);
            p.z = coordinate(c, s.preOffsetZ, s.postOffsetZ);
        }
        if (s.negateY) p.y = negatedWrapping(p.y);
        return p;
    }

    // The same without the rounding and the 16-bit cut.
    std::array<double, 3> exactPlace(const ExactPoint& point) const {
        const auto& [a, b, c] = point.fixed;
        const Settings& s = settings_;
        std::array<double, 3> p{};
        p[0] = place(a, s.preOffsetX, s.postOffsetX);
        if (axes_ == PointAxes::drawing) {
            p[2] = place(b, s.preOffsetY, s.postOffsetZ);
            p[1] = place(c, s.preOffsetZ, s.postOffsetY);
        } else {
            p[1] = place(b, s.preOffsetY, s.postOffsetY);
            p[2] = place(c, s.preOffsetZ, s.postOffsetZ);
        }
        if (s.negateY) p[1] = -p[1];
        return p;
    }

    std::uint32_t wrapped() const { return wrapped_; }

private:
    double place(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset) const {
        const auto moved = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(preOffset));
        return static_cast<double>(std::int64_t{moved} * std::int64_t{settings_.scaleFactor}) / 4294967296.0 + postOffset;
    }
    std::int32_t coordinate(Fixed16 value, Fixed16 preOffset, std::int32_t postOffset) {
        const TransformResult result = transformCoordinate(value, preOffset, postOffset, settings_.scaleFactor);
        if (result.wrapped) ++wrapped_;
        return result.value;
    }

    const Settings& settings_;
    PointAxes axes_;
    std::uint32_t wrapped_ = 0;
};

}  // namespace facetor
