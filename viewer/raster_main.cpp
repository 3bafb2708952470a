// faceview-raster: faceview with PNG and PDF pictures (cairo and librsvg),
// started by faceview for picture names that end in .png or .pdf.
#include <string>
#include <vector>

#include "runtime/system/program_start.h"
#include "viewer/cairo_raster.h"
#include "viewer/viewer_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const facetor::viewer::CairoRasterizer rasterizer;
    return facetor::runTool(arguments, [&rasterizer](const std::vector<std::string>& words, facetor::FileSystem& files,
                                                     facetor::Console& console) {
        return facetor::viewer::runViewer(words, files, console, &rasterizer);
    });
}
