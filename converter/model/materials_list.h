// The materials list (option -m): which material text each layer gets.
//
// A line assigns a material to a layer when its first word is the layer
// name (compared without regard to the case of a to z) followed by a byte
// that is neither a digit nor a byte from 'A' up, or by the line end. The
// material text is the rest of the line from its first token character; if
// only separators follow the name, it is taken from the next line that
// holds a token. A name in double quotes is the whole name between them,
// spaces and all, and matches that layer alone. The first matching line
// wins; a layer without one gets the default text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/model/layer_table.h"
#include "runtime/scan_text.h"

namespace facetor {

inline constexpr std::string_view kDefaultMaterial = "0,shade,0,colour,0";

struct MaterialLookup {
    std::string_view text;  // never holds a line end
    bool found;             // false exactly when the layer has no line
};

class MaterialsList {
public:
    // An empty text counts as no materials list at all.
    explicit MaterialsList(ScanText text) : text_(text) {}

    MaterialLookup lookupMaterial(const LayerTable& layers, std::uint32_t layer) const;

private:
    MaterialLookup search(std::string_view name) const;

    ScanText text_;
    // Lookups re-read the list from its top; their results are kept per layer.
    mutable std::vector<std::optional<MaterialLookup>> cache_;
};

}  // namespace facetor
