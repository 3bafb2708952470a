// The model as a reader read it, before any move, scale or rounding: its
// points in the order the reader met them, its surfaces as lists of those
// points with the rule that makes them surfaces once the points are on the
// whole-number grid, and its layers in the order they were met.
//
// Readers fill it and nothing else; the driver moves, scales and rounds it
// once (converter/grid). So a step that needs the model before the grid
// (-f's extent, --info) reads it from here, and the input is read once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/model/layer_table.h"
#include "converter/model/up_axis.h"
#include "runtime/text/number_parse.h"
#include "runtime/scan_text.h"

namespace facetor {

// How a reader's points take the model's axes: a drawing's (its Z is up)
// or a PLG file's own.
enum class PointAxes : std::uint8_t { drawing, plg };

// A point two ways: as the 16.16 number rule reads it (`fixed`, what the
// grid takes where every number of the run fits that rule, so that such a
// model gives the bits it always has), and as the file means it (`wide`:
// a drawing's or a PLG file's number read whole, a mesh file's float; the
// default reading's numbers are its 16.16 values, wrap included). A model
// with a number beyond the 16.16 rule, or sized or centred beyond it, is
// moved, scaled and rounded from `wide`.
struct ExactPoint {
    std::array<double, 3> wide{};
    std::array<Fixed16, 3> fixed{};
};


// How a surface's corners become a surface on the grid.
enum class SurfaceRule : std::uint8_t {
    // A 3DFACE's four corners: a point where the first and third meet, a
    // triangle where the fourth meets the first or the third, else a
    // quadrilateral; the plane from the first three.
    face,
    // The corners as listed; the plane from the first three where asked.
    ring,
    // A ring of a mesh read pair by pair: a corner repeated next to itself
    // is one; kept where at least three remain, with its plane.
    meshRing,
    // A face of a mesh file (converter/grid/mesh_faces.h).
    meshFace,
};

struct ExactSurface {
    std::uint32_t layer = 0;
    std::uint32_t firstCorner = 0, cornerCount = 0;  // in ExactModel::corners
    std::uint32_t pointsBefore = 0;                   // points recorded when it was
    SurfaceRule rule = SurfaceRule::ring;
    bool withPlane = false;
    // Counted against the object format's tables and then taken back (a
    // PLG polygon of a layer that -l leaves out).
    bool takenBack = false;
};

class ExactModel {
public:
    explicit ExactModel(PointAxes pointAxes = PointAxes::drawing) : axes(pointAxes) {}

    PointAxes axes;
    std::vector<ExactPoint> points;
    std::vector<std::uint32_t> corners;  // indices into points
    std::vector<ExactSurface> surfaces;
    // The faces a mesh file holds, those of layers left out included; 0
    // for every other reading. Its faces are shaped together (grid_model.h).
    std::size_t meshFaces = 0;
    // What the file says of its up axis (a mesh file's reader finds it);
    // none where the points are upright as read (a drawing, a PLG file).
    std::optional<StatedUp> statedUp;
    // Turned so that its up axis is up (converter/grid/upright.h), and the
    // axis that was, with where it comes from, for --info ("+Z: STL does
    // not say; ..."); empty where none was turned up.
    bool upright = false;
    std::string upAxis;
    // What the reader has to say on standard error, in the order it arose.
    std::string warnings;

    // The layer whose name starts at `position` (a drawing's or a PLG
    // file's token), or of a whole name; a new one is noted as met here.
    std::uint32_t findOrAddLayer(const ScanText& text, std::size_t position);
    std::uint32_t findOrAddLayerNamed(std::string_view name);
    const LayerTable& layers() const { return layers_; }
    // The points recorded when each layer was first met.
    const std::vector<std::uint32_t>& layersMetAt() const { return metAt_; }

    // A point of the 16.16 rule alone (the default reading's).
    std::uint32_t addFixedPoint(Fixed16 a, Fixed16 b, Fixed16 c);
    std::uint32_t addPoint(const ExactPoint& point);
    // Whether every point's numbers fit the 16.16 rule.
    bool fitsFixed() const { return fitsFixed_; }
    // Moves every point (a turn of the model).
    void movePoints(const std::function<void(ExactPoint&)>& move);
    void addSurface(SurfaceRule rule, std::uint32_t layer, std::span<const std::uint32_t> corners, bool withPlane,
                    bool takenBack = false);

    // Gives back the memory of the points, corners and surfaces (the
    // layers stay), once nothing looks at them again.
    void releaseGeometry() {
        points = {};
        corners = {};
        surfaces = {};
    }

    std::span<const std::uint32_t> cornersOf(const ExactSurface& surface) const {
        return std::span(corners).subspan(surface.firstCorner, surface.cornerCount);
    }

private:
    std::uint32_t noteMet(std::size_t layersBefore, std::uint32_t layer);

    LayerTable layers_;
    std::vector<std::uint32_t> metAt_;
    bool fitsFixed_ = true;
};

}  // namespace facetor
