// faceview on a fuzzed object file. Checks that a picture is written
// exactly when the run succeeds, and that a failure says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewer/viewer_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace facetor;
    MemoryFileSystem files;
    files.files["object.inc"] = std::string(reinterpret_cast<const char*>(data), size);
    Console console;
    const int status = viewer::runViewer({"object.inc", "picture.svg"}, files, console);
    const auto picture = files.files.find("picture.svg");
    if ((status == 0) != (picture != files.files.end())) std::abort();
    if (status == 0 && picture->second.rfind("<?xml", 0) != 0) std::abort();
    if (status != 0 && console.err.rfind("faceview: object.inc:", 0) != 0) std::abort();
    return 0;
}
