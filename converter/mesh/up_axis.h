// Which way is up in a mesh file: the axis that becomes a drawing's +Z.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converter/mesh/assimp_import.h"

namespace facetor::mesh {

// The up axis of a format's scenes as the library hands them over, and
// whether the format defines it (in its own documents, or by the library's
// own turn of it) or the axis is only the one its files have most often.
struct UpConvention {
    Axis axis;
    bool defined;
    const char* why;  // "glTF defines +Y", ...: for --info and the docs
};

// `extension` in lower case, without its dot.
UpConvention upConventionOf(std::string_view extension);

}  // namespace facetor::mesh
