// facetor: converts a drawing (DXF), a polygon file (.PLG) or a mesh file
// into an object include file. Mesh files are read by facetor-mesh.

#include <cstdio>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/mesh_program.h"
#if defined(FACETOR_BUILT_IN_REDUCER)
#include "converter/reduce/model_reduction.h"
#endif
#include "runtime/system/program_start.h"

namespace {

// `argv` is the program's own where it can hand the run on (not on Windows).
int run(const std::vector<std::string>& arguments, char** argv) {
    if (argv != nullptr && facetor::needsMeshProgram(arguments)) facetor::runMeshProgram(argv);
    facetor::SystemFileSystem files;
    facetor::Console console;
#if defined(FACETOR_BUILT_IN_REDUCER)
    // -r without facetor-mesh: the reducer is built in (Windows).
    const facetor::reduce::MeshoptReducer reducer;
    const facetor::Libraries libraries{nullptr, &reducer};
#else
    const facetor::Libraries libraries{};
#endif
    const int status = facetor::runConverter(arguments, files, console, libraries);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(facetor::programArguments(argc, argv), nullptr); }
#else
int main(int argc, char** argv) { return run(facetor::programArguments(argc, argv), argv); }
#endif
