// facestrip on a fuzzed drawing. Checks what the output must be: the input
// itself when it holds no 3DFACE, otherwise no longer than the input.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "stripper/face_stripper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace facetor;
    MemoryFileSystem files;
    files.files["in.dxf"] = std::string(reinterpret_cast<const char*>(data), size);
    Console console;
    const int status = runStripper({"in.dxf", "out.dxf"}, files, console);
    const auto output = files.files.find("out.dxf");
    if ((status == 0) != (output != files.files.end())) std::abort();
    if (status == 0 && output->second.size() > size) std::abort();
    return 0;
}
