#include <gtest/gtest.h>

#include <string>

#include "converter/model/messages.h"
#include "converter/model/layer_table.h"
#include "converter/model/materials_list.h"
#include "runtime/fatal_error.h"

namespace facetor {
namespace {

std::uint32_t add(LayerTable& layers, std::string_view name) { return layers.findOrAddLayer(ScanText(name), 0); }

TEST(LayerTable, NumbersNamesInOrderOfFirstMeeting) {
    LayerTable layers;
    EXPECT_EQ(add(layers, "WALL\n"), 0u);
    EXPECT_EQ(add(layers, "Wall\r\n"), 1u);  // names are compared exactly
    EXPECT_EQ(add(layers, "WALL-1"), 0u);    // the name ends at '-'
    EXPECT_EQ(add(layers, "FLOOR.1"), 2u);
    EXPECT_EQ(add(layers, "A:B"), 3u);  // ':' to '@' belong to the name
    EXPECT_EQ(add(layers, "A"), 4u);
    EXPECT_EQ(add(layers, "-X"), 5u);  // an empty name is a layer of its own
    EXPECT_EQ(add(layers, ".Y"), 5u);
    EXPECT_EQ(add(layers, "WALLS"), 6u);
    std::string names;
    for (std::uint32_t k = 0; k < layers.size(); ++k) names += std::string(layers.layerName(k)) + "|";
    EXPECT_EQ(names, "WALL|Wall|FLOOR|A:B|A||WALLS|");
}

TEST(LayerTable, CapacityIsFifteenHundredBytesLessTheEndMarker) {
    LayerTable layers;
    // 149 names of nine bytes and a NUL use 1,490 bytes; eight more fit.
    for (int i = 0; i < 149; ++i) {
        std::string name = std::to_string(100000000 + i);
        name[0] = 'L';
        add(layers, name);
    }
    add(layers, "ABCDEFGH");  // 1,499 bytes in all
    try {
        add(layers, "Z");
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), messages::kTooManyLayers);
    }
    EXPECT_EQ(add(layers, "ABCDEFGH"), 149u);  // known names are still found
}

struct MaterialCase {
    const char* list;
    const char* layer;
    const char* text;
    bool found;
};

const MaterialCase kMaterialCases[] = {
    {"", "WALL", "0,shade,0,colour,0", false},
    {"wall 0,shade,3,colour,0\n", "WALL", "0,shade,3,colour,0", true},
    {"wall 0,shade,3,colour,0\n", "Wall", "0,shade,3,colour,0", true},
    {"WALL2 1,shade,1,colour,0\n", "WALL", "0,shade,0,colour,0", false},
    {"WALLS 1\nWALLA 2\n", "WALL", "0,shade,0,colour,0", false},
    {"WALL,1,shade,1\n", "WALL", "1,shade,1", true},
    {"WALL=1,shade,1\n", "WALL", "1,shade,1", true},
    {"WALL:1,shade,1\n", "WALL", "1,shade,1", true},
    {"WALL\t1,shade,1\r\n", "WALL", "1,shade,1", true},
    {"WALL 1,shade\nWALL 2,shade\n", "WALL", "1,shade", true},  // the first line wins
    {"WALL\n\n  0,shade,7,colour,0\n", "WALL", "0,shade,7,colour,0", true},
    {"WAL 1\nWALL 2\n", "WALL", "2", true},
    {"note WALL 1\nWALL 2\n", "WALL", "2", true},
    {"WALL-1 0,shade\n", "WALL", "-1 0,shade", true},
    {"  \r\n\r\n  WALL 1,map:,8\r", "WALL", "1,map:,8", true},
    {"WALL 1,glow", "WALL", "1,glow", true},  // last line without a line end
    {"WALL", "WALL", "0,shade,0,colour,0", true},  // a name and nothing after it: listed, default text
    {"WALL  \n ", "WALL", "0,shade,0,colour,0", true},
    {"WAL", "WALL", "0,shade,0,colour,0", false},
    {"OTHER 1", "WALL", "0,shade,0,colour,0", false},
    {"A:B 5\n", "A:B", "5", true},
    {"#x 5\n", "", "#x 5", true},  // an empty name matches a line opening with '#'
    // Whole layer names (-g) and quoted names.
    {"\"Tavolo 3\" 1,shade,4,colour,2\nTavolo 5\n", "Tavolo", "5", true},
    {"\"Tavolo 3\" 1,shade,4,colour,2\n", "Tavolo 3", "1,shade,4,colour,2", true},
    {"\"tavolo 3\"\t2\n", "Tavolo 3", "2", true},
    {"\"Tavolo\" 2\n", "Tavolo 3", "0,shade,0,colour,0", false},
    {"Tavolo 3 7\n", "Tavolo 3", "7", true},
    {"\"WALL 1,shade\n", "WALL", "1,shade", true},  // no closing quote: a separator, as before
};

TEST(MaterialsList, Table) {
    for (const auto& row : kMaterialCases) {
        LayerTable layers;
        const std::uint32_t layer = layers.findOrAddLayerNamed(row.layer);
        const MaterialsList materials{ScanText(std::string_view(row.list))};
        const MaterialLookup lookup = materials.lookupMaterial(layers, layer);
        EXPECT_EQ(lookup.text, row.text) << "list \"" << row.list << "\" layer " << row.layer;
        EXPECT_EQ(lookup.found, row.found) << "list \"" << row.list << "\" layer " << row.layer;
    }
}

}  // namespace
}  // namespace facetor
