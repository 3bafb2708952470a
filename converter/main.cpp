// facetor: converts a drawing (DXF), a polygon file (.PLG) or a mesh file
// into an object include file. Mesh files are read by facetor-mesh.

#include <cstdio>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/mesh_program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (facetor::needsMeshProgram(arguments)) facetor::runMeshProgram(argv);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const int status = facetor::runConverter(arguments, files, console);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}
