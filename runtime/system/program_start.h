// A tool's arguments after its own name, as UTF-8. On Windows the tools
// start at wmain (linked with -municode), whose wide arguments the C
// runtime has split; this also puts standard output and error in binary
// mode there. Elsewhere the bytes of argv are taken as they are.
#pragma once

#include <string>
#include <vector>

namespace facetor {

#if defined(_WIN32)
std::vector<std::string> programArguments(int argc, wchar_t** argv);
#else
inline std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
#endif

}  // namespace facetor
