// facetor-mesh: facetor with the mesh reader and the reducer (-r), started
// by facetor for input names that may be mesh files and for -r. It reads
// every other file as facetor does.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/mesh/mesh_reader.h"
#include "converter/reduce/model_reduction.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    facetor::PosixFileSystem files;
    facetor::Console console;
    const facetor::mesh::AssimpMeshReader meshes;
    const facetor::reduce::MeshoptReducer reducer;
    // Whatever the library prints goes to standard error: standard output
    // carries the console text alone.
    const int savedOutput = ::dup(1);
    if (savedOutput >= 0) ::dup2(2, 1);
    const int status = facetor::runConverter(arguments, files, console, {&meshes, &reducer});
    std::cout.flush();
    std::fflush(stdout);
    if (savedOutput >= 0) {
        ::dup2(savedOutput, 1);
        ::close(savedOutput);
    }
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}
