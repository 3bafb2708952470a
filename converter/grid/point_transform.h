// Where the transform (-x -y -z, the scale, -u -v -w, the axes, -q) puts a
// point of the exact model: on the whole-number grid, and before the
// rounding.
#pragma once

#include <array>
#include <cstdint>

#include "converter/model/exact_model.h"
#include "converter/model/model_store.h"
#include "converter/model/settings.h"

namespace facetor {

// Whether a model is rounded from its 16.16 numbers, as it always has been:
// where every number of the run fits the 16.16 rule and nothing centres it.
bool roundsFixed(const ExactModel& exact, const Settings& settings);

class PointTransform {
public:
    // The axes are the exact model's, looked at as each point is taken: a
    // reader sets them as it starts. Whether the 16.16 numbers are taken is
    // known once the model is read; a model rounded while it is read takes
    // them (a reading of 16.16 numbers alone, neither fitted nor centred).
    PointTransform(const Settings& settings, const ExactModel& exact) : settings_(settings), exact_(exact) {}

    // A drawing's point: model Y is drawing Z (up, negated unless -q so
    // that model +Y points down), model Z is drawing Y. A PLG file's point
    // keeps the file's axes; its second coordinate is the model's Y. The
    // negation comes after the offset along model Y.
    Point operator()(const ExactPoint& point);
    // The same place before the rounding and without the wrap, in output
    // units.
    std::array<double, 3> precise(const ExactPoint& point) const;

    // The coordinates that did not fit 16 bits, so far.
    std::uint32_t wrapped() const { return wrapped_; }

private:
    std::int32_t post(std::size_t k) const;
    std::array<double, 3> toModelAxes(const std::array<double, 3>& v) const;

    const Settings& settings_;
    const ExactModel& exact_;
    std::uint32_t wrapped_ = 0;
};

}  // namespace facetor
