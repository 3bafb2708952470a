// Recording points, surfaces and the layers as they are met, within the
// most that any run may read.
#include "converter/model/exact_model.h"

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"

namespace facetor {

namespace {

// The most a reading keeps (about a GiB): four times what --info
// rounds, since a drawing repeats each point at every face that has it.
constexpr std::size_t kMostPoints = std::size_t{16} << 20;
constexpr std::size_t kMostCorners = std::size_t{32} << 20;
// Four corners a surface on average reach both limits together. Counts this small also keep the
// casts to 32 bits below lossless.
constexpr std::size_t kMostSurfaces = std::size_t{8} << 20;

// Judges by `wide` alone; `fixed` is not looked at.
bool fitsFixedRule(const ExactPoint& point) {
    for (const double v : point.wide) {
        if (!fitsFixed16(v)) return false;
    }
    return true;
}

}  // namespace

// The caller takes `layersBefore` ahead of the lookup, so a grown table means a new layer. That
// keeps metAt_ parallel to the table: a third layer met after 12 points gives metAt_[2] = 12.
std::uint32_t ExactModel::noteMet(std::size_t layersBefore, std::uint32_t layer) {
    if (layers_.size() > layersBefore) metAt_.push_back(static_cast<std::uint32_t>(points.size()));
    return layer;
}

std::uint32_t ExactModel::findOrAddLayer(const ScanText& text, std::size_t position) {
    const std::size_t before = layers_.size();
    return noteMet(before, layers_.findOrAddLayer(text, position));
}

std::uint32_t ExactModel::findOrAddLayerNamed(std::string_view name) {
    const std::size_t before = layers_.size();
    return noteMet(before, layers_.findOrAddLayerNamed(name));
}

std::uint32_t ExactModel::addFixedPoint(Fixed16 a, Fixed16 b, Fixed16 c) {
    return addPoint({{valueOfFixed(a), valueOfFixed(b), valueOfFixed(c)}, {a, b, c}});
}

std::uint32_t ExactModel::addPoint(const ExactPoint& point) {
    if (points.size() >= kMostPoints) throw FatalError(messages::kTooManyPoints);
    // One point outside the rule keeps this false, whatever is added later.
    fitsFixed_ = fitsFixed_ && fitsFixedRule(point);
    points.push_back(point);
    return static_cast<std::uint32_t>(points.size() - 1);
}

void ExactModel::movePoints(const std::function<void(ExactPoint&)>& move) {
    // Judged afresh, since a move can bring points into the rule's range or out of it.
    fitsFixed_ = true;
    for (ExactPoint& point : points) {
        move(point);
        fitsFixed_ = fitsFixed_ && fitsFixedRule(point);
    }
}

void ExactModel::addSurface(SurfaceRule rule, std::uint32_t layer, std::span<const std::uint32_t> ring, bool withPlane,
                            bool takenBack) {
    // Checked before anything is appended, so a refused surface leaves the model as it was.
    if (surfaces.size() >= kMostSurfaces || corners.size() + ring.size() > kMostCorners) {
        throw FatalError(messages::kTooManySurfaces);
    }
    ExactSurface surface;
    surface.layer = layer;
    // Taken before the insert below: with 7 corners held, a ring of 4 gets firstCorner 7 and the
    // next surface starts at 11.
    surface.firstCorner = static_cast<std::uint32_t>(corners.size());
    surface.cornerCount = static_cast<std::uint32_t>(ring.size());
    surface.pointsBefore = static_cast<std::uint32_t>(points.size());
    surface.rule = rule;
    surface.withPlane = withPlane;
    surface.takenBack = takenBack;
    // `ring` must not view `corners` itself (as cornersOf does), because growing the vector can
    // move its storage.
    corners.insert(corners.end(), ring.begin(), ring.end());
    surfaces.push_back(surface);
}

}  // namespace facetor
