// The whole PLG conversion: a fuzzed polygon file, with fuzzed options and
// materials list as for the drawing target.
#include <cstdint>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    facetor::fuzzing::convertInput(data, size, "in.plg");
    return 0;
}
