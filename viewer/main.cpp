// faceview: draws an object include file as an SVG preview.
#include <string>
#include <vector>

#include "runtime/system/sibling_program.h"
#include "viewer/viewer_run.h"
#include "runtime/system/program_start.h"

namespace {

// `argv` is the program's own where it can hand the run on (not on Windows).
int run(const std::vector<std::string>& arguments, char** argv) {
    // PNG and PDF pictures are drawn by faceview-raster, which has cairo.
    const facetor::viewer::ViewerCommand command = facetor::viewer::readViewerCommand(arguments);
    if (command.fault.empty()) {
        const auto format = facetor::viewer::pictureFormatOf(command.files[1]);
        if (argv != nullptr && format && facetor::viewer::isRaster(*format)) {
            facetor::runSiblingProgram("faceview-raster", argv);
        }
    }
    return facetor::runTool(arguments, [](const std::vector<std::string>& words, facetor::FileSystem& files,
                                          facetor::Console& console) { return facetor::viewer::runViewer(words, files, console); });
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(facetor::programArguments(argc, argv), nullptr); }
#else
int main(int argc, char** argv) { return run(facetor::programArguments(argc, argv), argv); }
#endif
