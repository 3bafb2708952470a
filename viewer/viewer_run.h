// faceview as a whole: an object include file in, its preview picture out.
// The program's main() is a thin shell around it.
#pragma once

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/system/file_system.h"
#include "viewer/picture_format.h"

namespace facetor::viewer {

extern const char kViewerUsage[];

// Runs one drawing with the arguments after the program name. Gives the
// exit status: 0 on success (or after --help), 1 after an error, which is
// reported on the console's error stream; no picture is written then, and
// an old one stays as it was.
// PNG and PDF pictures are drawn by `rasterizer`, where the program has one.
int runViewer(const std::vector<std::string>& arguments, FileSystem& files, Console& console,
              const Rasterizer* rasterizer = nullptr);

// The command line: the object file, the picture file, --size.
struct ViewerCommand {
    std::vector<std::string> files;
    double width = 0;  // --size N: the picture's width; 0: its own
    bool negatedY = false;  // -q: the object was converted with -q (its +Y up)
    std::string fault;  // what is wrong with the command line, if anything
};
ViewerCommand readViewerCommand(const std::vector<std::string>& arguments);

}  // namespace facetor::viewer
