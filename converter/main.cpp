// facetor: converts a drawing (DXF) or polygon file (.PLG) into an object
// include file.

#include <cstdio>
#include <string>
#include <vector>

#include "converter/driver.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const int status = facetor::runConverter(arguments, files, console);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}
