// Splitting one fuzzer input into the parts of a run: a few command-line
// arguments and the contents of the files they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/driver.h"

namespace facetor::fuzzing {

// Takes the input apart at the separator bytes 0xFF 0x00: the first parts
// become the options, the last part the main file. Returns at most
// `maxParts` parts; without separators the whole input is the last part.
inline std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size, std::size_t maxParts) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < size && parts.size() + 1 < maxParts; ++i) {
        if (data[i] == 0xFF && data[i + 1] == 0x00) {
            parts.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
            start = i + 2;
            ++i;
        }
    }
    parts.emplace_back(reinterpret_cast<const char*>(data) + start, size - start);
    return parts;
}

// Option arguments from a text: words separated by spaces, each made an
// option by a leading '-' if it has none.
inline std::vector<std::string> optionWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (c != ' ') {
            word.push_back(c);
            continue;
        }
        if (!word.empty()) words.push_back(word[0] == '-' || word[0] == '/' ? word : "-" + word);
        word.clear();
    }
    return words;
}

// One whole conversion of a fuzzer input: parts options, materials list
// and the file itself, stored under `inputName`; half the runs with -g.
inline void convertInput(const std::uint8_t* data, std::size_t size, const std::string& inputName,
                         const Libraries& libraries = {}) {
    const auto parts = splitParts(data, size, 3);
    MemoryFileSystem files;
    files.files[inputName] = parts.back();
    std::vector<std::string> arguments = {inputName, "out.inc"};
    if (parts.size() == 3) {
        files.files["m.txt"] = parts[1];
        arguments.push_back("-mm.txt");
    }
    if (parts.size() >= 2) {
        // A command line is short; a long one only slows the search down.
        for (const auto& word : optionWords(parts[0].substr(0, 120))) {
            if (word.size() > 1 && word[1] != 'm') arguments.push_back(word);
        }
    }
    if (size > 0 && (data[0] & 1) != 0) arguments.push_back("-g");
    Console console;
    runConverter(arguments, files, console, libraries);
}

}  // namespace facetor::fuzzing
