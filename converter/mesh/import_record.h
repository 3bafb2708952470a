// An imported scene as bytes and back: what the child process that reads a
// mesh file hands to the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converter/mesh/assimp_import.h"

namespace facetor::mesh {

std::string recordOf(const ImportResult& result);

// The result again; none where the bytes are not a whole record (a child
// that ended half-way).
std::optional<ImportResult> resultOf(std::string_view record);

}  // namespace facetor::mesh
