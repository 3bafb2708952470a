// The whole PLG conversion: a fuzzed polygon file, with fuzzed options and
// materials list as for the drawing target.
#include <cstdint>

#include "converter/core/driver.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace facetor;
    const auto parts = fuzzing::splitParts(data, size, 3);
    MemoryFileSystem files;
    files.files["in.plg"] = parts.back();
    std::vector<std::string> arguments = {"in.plg", "out.inc"};
    if (parts.size() == 3) {
        files.files["m.txt"] = parts[1];
        arguments.push_back("-mm.txt");
    }
    if (parts.size() >= 2) {
        // A command line is short; a long one only slows the search down.
        for (const auto& word : fuzzing::optionWords(parts[0].substr(0, 120))) {
            if (word.size() > 1 && word[1] != 'm') arguments.push_back(word);
        }
    }
    // Half the inputs are read as group-code pairs (-g).
    if (size > 0 && (data[0] & 1) != 0) arguments.push_back("-g");
    Console console;
    runConverter(arguments, files, console);
    return 0;
}
