// faceview: draws an object include file as an SVG preview.
#include <cstdio>
#include <string>
#include <vector>

#include "viewer/viewer_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const int status = facetor::viewer::runViewer(arguments, files, console);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    std::fflush(stdout);
    return status;
}
