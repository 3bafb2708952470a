// The one door to the mesh library: a file's scene in, plain data out.
//
// Everything the library hands over is checked here (counts, indices, NaN
// and infinite numbers) before the converter sees it, and its failures come
// back as the library's own reason.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/model/up_axis.h"
#include "runtime/system/file_system.h"

namespace facetor::mesh {

struct ImportedMesh {
    std::string layer;  // material name, else mesh name, else "0"
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::vector<std::uint32_t>> faces;  // indices into vertices, each checked
};

struct ImportedScene {
    std::vector<ImportedMesh> meshes;
    std::optional<Axis> up;  // where the file says which way is up
};

struct ImportResult {
    std::optional<ImportedScene> scene;
    std::string error;         // the library's reason, where there is no scene
    bool outOfMemory = false;  // the library ran out of memory: no fault of the file's
    std::vector<std::string> refusals;  // the files it names that were not read, and why
};

// Whether the library reads files of this extension (without its dot, any
// case).
bool libraryReadsExtension(std::string_view extension);
// The extensions the library reads, lower case and without the dot, in its
// own order.
std::vector<std::string> meshFileExtensions();
// The library's version and that of the zlib it inflates with: "assimp
// 5.4.3, zlib 1.2.13".
std::string libraryVersions();

// The whole scene of the file `name`, whose bytes are `input`, node
// transforms applied. A file may name others (materials, buffers): they are
// read through `files`, only where they lie in its folder or below, are
// regular files and hold at most 1 GiB.
// The library reads in a child process where the platform has them, so that
// a crash, a hang or runaway memory inside it ends as a reason of a failed
// import; on Windows and in the page it reads in the run's own process.
ImportResult importScene(const std::string& name, const LoadedFile& input, FileSystem& files);

// `import` run as importScene runs the library's: its result, or why there
// is none. At most `seconds` of waiting and `memory` bytes (0: no limit of
// its own).
ImportResult isolatedImport(const std::function<ImportResult()>& import, unsigned seconds, std::size_t memory = 0);

}  // namespace facetor::mesh
