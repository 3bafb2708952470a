// PNG and PDF pictures: the SVG picture drawn by librsvg onto a cairo
// surface, so that every kind of picture comes from the one drawing.
#pragma once

#include "viewer/picture_format.h"

namespace facetor::viewer {

class CairoRasterizer final : public Rasterizer {
public:
    std::optional<std::string> render(const std::string& svg, PictureFormat format, double width,
                                      std::string& error) const override;
};

}  // namespace facetor::viewer
