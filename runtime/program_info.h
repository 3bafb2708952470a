// The two whole arguments every tool knows besides its own: --help and
// --version. A command line without them is read as it always was.
#pragma once

#include <string>
#include <vector>

namespace facetor {

#ifndef FACETOR_VERSION
#define FACETOR_VERSION "unknown"
#endif
inline constexpr char kVersion[] = FACETOR_VERSION;

enum class InfoRequest { none, help, version };

// --help wins over --version where both are given.
inline InfoRequest infoRequest(const std::vector<std::string>& arguments) {
    InfoRequest request = InfoRequest::none;
    for (const std::string& argument : arguments) {
        if (argument == "--help") return InfoRequest::help;
        if (argument == "--version") request = InfoRequest::version;
    }
    return request;
}

}  // namespace facetor
