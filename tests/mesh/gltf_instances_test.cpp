// A glTF scene is counted as the library will place it: each node once
// for every time its parents name it, each mesh's vertices once for every
// place of its node.
#include "converter/mesh/gltf_instances.h"

#include <gtest/gtest.h>

#include <string>

namespace facetor::mesh {
namespace {

// A mesh of `vertices` at node 0, then `depth` nodes each naming the one
// before it twice; the scene holds the last.
std::string doubling(int depth, int vertices = 3) {
    std::string nodes = R"({"mesh":0})";
    for (int k = 0; k < depth; ++k) nodes += R"(,{"name":"n","children":[)" + std::to_string(k) + "," + std::to_string(k) + "]}";
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" + std::to_string(depth) + R"(]}],"nodes":[)" +
           nodes + R"(],"meshes":[{"primitives":[{"attributes":{"NORMAL":1,"POSITION":0},"extras":[1,2,3]}]}],)" +
           R"("accessors":[{"count":)" + std::to_string(vertices) + R"(,"type":"VEC3","min":[0,0,0]}]})";
}

// Node k names node k + 1 as its only child, `length` nodes deep.
std::string chain(int length) {
    std::string nodes;
    for (int k = 0; k + 1 < length; ++k) nodes += R"({"children":[)" + std::to_string(k + 1) + "]},";
    return R"({"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "{}]}";
}

// The nodes' names with a quote and a backslash in them, escaped.
std::string withEscapedNames(std::string json) {
    const std::string plain = R"("name":"n")", escaped = R"("name":"n\"q\\")";
    for (std::size_t at = json.find(plain); at != std::string::npos; at = json.find(plain, at + escaped.size())) {
        json.replace(at, plain.size(), escaped);
    }
    return json;
}

// Scene 0 holds the chain of doubling(20) (its nodes one further on, behind
// an empty node 0); scene 1 the empty node; "scene" says which is read.
std::string twoScenes(int read) {
    const std::string chain = doubling(20);
    return R"({"scene":)" + std::to_string(read) + R"(,"scenes":[{"nodes":[21]},{"nodes":[0]}],"nodes":[{},)" +
           chain.substr(chain.find("\"nodes\":[{") + 9);
}

TEST(GltfPlacement, TheSceneAsTheLibraryWillPlaceIt) {
    const PlacementCaps caps{1000, 10000};
    const std::string nodes = "the scene's nodes, each placed as often as its parents name it, come to more than 1000 nodes";
    const std::string vertices = "the scene's meshes, each placed as often as its nodes are, come to more than 10000 vertices";
    const struct {
        const char* what;
        std::string file;
        std::string fault;
    } cases[] = {
        {"256 places of a triangle: 511 nodes", doubling(8), ""},
        {"512 places: 1,023 nodes", doubling(9), nodes},
        {"the same, its names holding escaped quotes and backslashes", withEscapedNames(doubling(9)), nodes},
        {"a mesh of 39 vertices placed 256 times", doubling(8, 39), ""},
        {"a mesh of 40 vertices placed 256 times", doubling(8, 40), vertices},
        // Counted from the scene the library reads, not every node.
        {"a chain that the scene read does not hold", twoScenes(1), ""},
        {"the same chain in the scene read", twoScenes(0), nodes},
        // A loop the library refuses itself; a node that is not there.
        {"a loop", R"({"scenes":[{"nodes":[0]}],"nodes":[{"children":[1]},{"children":[0]}]})", ""},
        {"a missing child", R"({"scenes":[{"nodes":[0]}],"nodes":[{"children":[7]}]})", ""},
        {"no JSON", "solid x\nendsolid x\n", ""},
        // A chain of nodes as deep as it is long: walked without recursion.
        {"a chain of 200,000 nodes", chain(200000), nodes},
        {"JSON cut short", doubling(20).substr(0, 200), ""},
    };
    for (const auto& row : cases) EXPECT_EQ(placementFault(row.file, caps).value_or(""), row.fault) << row.what;
}

TEST(GltfPlacement, ABinaryGltfByItsJsonChunk) {
    const std::string json = doubling(12);
    const auto word = [](std::size_t value) {
        std::string bytes;
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
        return bytes;
    };
    const std::string glb = "glTF" + word(2) + word(20 + json.size()) + word(json.size()) + "JSON" + json;
    EXPECT_NE(placementFault(glb, PlacementCaps{1000, 10000}), std::nullopt);
    EXPECT_EQ(placementFault(glb), std::nullopt);  // 8,191 nodes: within the caps
}

}  // namespace
}  // namespace facetor::mesh
