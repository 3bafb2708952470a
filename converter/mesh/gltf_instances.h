// How large a glTF scene grows once its nodes are placed. A node may name
// another as its child many times over, so that a file of a kilobyte
// places its meshes millions of times; the library builds a node for each
// place, and then a copy of the mesh for each, before anything can be
// counted in what it hands over. The scene's nodes are counted here, from
// the file's own JSON, before the library reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace facetor::mesh {

struct PlacementCaps {
    std::uint64_t nodes;     // the library's nodes, one for each place of a node
    std::uint64_t vertices;  // the meshes' vertices, once for each place of a mesh
};

// About 300 MiB of the library's nodes, or of vertices with what comes with them.
inline constexpr PlacementCaps kMostPlaced{std::uint64_t{1} << 18, std::uint64_t{1} << 24};

// Why the glTF scene (a .gltf's JSON or a .glb's JSON chunk) places more
// than the caps, or none: also none for a file that is no glTF 2 scene or
// that the library refuses itself (a node that is its own descendant).
std::optional<std::string> placementFault(std::string_view file, const PlacementCaps& caps = kMostPlaced);

}  // namespace facetor::mesh
