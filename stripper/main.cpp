// facestrip: copies a DXF file and leaves out every 3DFACE entity.
#include <cstdio>
#include <string>
#include <vector>

#include "stripper/face_stripper.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const int status = facetor::runStripper(arguments, files, console);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}
