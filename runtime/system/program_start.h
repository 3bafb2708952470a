// A tool's arguments after its own name, as UTF-8. On Windows the tools
// start at wmain (linked with -municode), whose wide arguments the C
// runtime has split; this also puts standard output and error in binary
// mode there. Elsewhere the bytes of argv are taken as they are.
#pragma once

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/system/console_output.h"
#include "runtime/system/file_system.h"

namespace facetor {

#if defined(_WIN32)
std::vector<std::string> programArguments(int argc, wchar_t** argv);
#else
inline std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
#endif

// The whole of a tool's process after its start: `run` over its arguments,
// the system's files and a console, then what it printed written out; its
// exit status.
template <typename Run>
int runTool(const std::vector<std::string>& arguments, Run&& run) {
    SystemFileSystem files;
    Console console;
    const int status = run(arguments, files, console);
    writeConsole(console);
    return status;
}

}  // namespace facetor
