// The mesh reader on fuzzed files of the text and binary formats a user
// is most likely to bring (input parts: options, materials, file; the last
// byte picks the format). The library is not instrumented: a crash inside
// it is a finding to report, one in the converter's code a fault to mend.
#include <cstdint>
#include <string>

#include "converter/built_in_libraries.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"in.obj", "in.stl", "in.ply", "in.off", "in.gltf"};
    const std::string name = kNames[size == 0 ? 0 : data[size - 1] % 5];
    static const facetor::MeshFiles* const meshes = facetor::builtInLibraries().meshes;
    facetor::fuzzing::convertInput(data, size == 0 ? 0 : size - 1, name, {meshes, nullptr});
    return 0;
}
