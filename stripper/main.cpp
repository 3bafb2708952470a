// facestrip: copies a DXF file and leaves out every 3DFACE entity.
#include <cstdio>
#include <string>
#include <vector>

#include "stripper/face_stripper.h"
#include "runtime/system/program_start.h"

namespace {

// Runs the stripping to its end and only then writes the text collected in `console`, flushing
// standard output before standard error so that the two keep this order on a shared terminal.
int run(const std::vector<std::string>& arguments) {
    facetor::SystemFileSystem files;
    facetor::Console console;
    const int status = facetor::runStripper(arguments, files, console);
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    return status;
}

}  // namespace

#if defined(_WIN32)
// Windows passes wide arguments here, which keeps file names outside the narrow code page.
int wmain(int argc, wchar_t** argv) { return run(facetor::programArguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(facetor::programArguments(argc, argv)); }
#endif
