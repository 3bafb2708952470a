// facetor: converts a drawing (DXF), a polygon file (.PLG) or a mesh file
// into an object include file.

#include <cstdio>
#include <string>
#include <vector>

#include "converter/built_in_libraries.h"
#include "converter/driver.h"
#include "runtime/system/program_start.h"

namespace {

int run(const std::vector<std::string>& arguments) {
    facetor::SystemFileSystem files;
    facetor::Console console;
    const int status = facetor::runConverter(arguments, files, console, facetor::builtInLibraries());
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(facetor::programArguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(facetor::programArguments(argc, argv)); }
#endif
