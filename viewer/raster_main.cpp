// faceview-raster: faceview with PNG and PDF pictures (cairo and librsvg),
// started by faceview for picture names that end in .png or .pdf.
#include <cstdio>
#include <string>
#include <vector>

#include "viewer/cairo_raster.h"
#include "viewer/viewer_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const facetor::viewer::CairoRasterizer rasterizer;
    const int status = facetor::viewer::runViewer(arguments, files, console, &rasterizer);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    std::fflush(stdout);
    return status;
}
