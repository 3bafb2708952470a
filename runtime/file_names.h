// The parts of a file name that the tools decide by: the name without its
// folders, and its extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/scan_text.h"

namespace facetor {

// The part of a path after its last '/'.
inline std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The text after the last '.' of the base name (empty for a name ending in
// '.'); none where the base name has no '.'.
inline std::optional<std::string_view> extensionOf(std::string_view path) {
    const std::string_view base = baseName(path);
    const auto dot = base.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return base.substr(dot + 1);
}

// The extension in lower case ('A' to 'Z' only), empty where there is none.
inline std::string lowerExtensionOf(std::string_view path) {
    std::string extension(extensionOf(path).value_or(std::string_view()));
    for (char& c : extension) c = static_cast<char>(lowerCase(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace facetor
