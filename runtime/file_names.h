// The parts of a file name that the tools decide by: the name without its
// folders, and its extension.
#pragma once

#include <optional>
#include <string_view>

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

}  // namespace facetor
