// The whole DXF conversion: a fuzzed drawing, fuzzed options and a fuzzed
// materials list (input parts: options, materials, drawing).
#include <cstdint>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    facetor::fuzzing::convertInput(data, size, "in.dxf");
    return 0;
}
