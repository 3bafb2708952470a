// Which kind of picture faceview writes, by the picture's file name, and
// the drawing of the raster and page kinds from the SVG picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace facetor::viewer {

// The pictures, and the object written back out as a mesh file (OBJ,
// glTF) or a drawing (DXF, with its materials list beside it).
enum class PictureFormat { svg, png, pdf, obj, gltf, glb, dxf };

// Whether faceview-raster draws it.
inline bool isRaster(PictureFormat format) { return format == PictureFormat::png || format == PictureFormat::pdf; }

// By the name's extension (any case): .svg, .png, .pdf, .obj, .gltf, .glb or .dxf, and
// SVG for a name without one; none for other extensions.
std::optional<PictureFormat> pictureFormatOf(std::string_view name);

// Draws the SVG picture as a PNG `width` pixels wide (its height in the
// same proportion) or as a one-page PDF of that width in points. A library
// that only one program of faceview carries does it.
class Rasterizer {
public:
    virtual ~Rasterizer() = default;
    // The picture's bytes, or none with the library's reason in `error`.
    virtual std::optional<std::string> render(const std::string& svg, PictureFormat format, double width,
                                              std::string& error) const = 0;
};

}  // namespace facetor::viewer
