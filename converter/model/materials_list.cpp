// The materials lookup, line by line from the top of the list.
#include "converter/model/materials_list.h"

#include "runtime/text_search.h"

namespace facetor {

namespace {

// What may follow a layer name on its line: a byte below '0' (the line end
// among them) or one of ':' to '@'.
bool endsName(unsigned char c) { return c < '0' || (c >= 0x3A && c <= 0x40); }

}  // namespace

MaterialLookup MaterialsList::lookupMaterial(const LayerTable& layers, std::uint32_t layer) const {
    if (layer >= cache_.size()) cache_.resize(layer + 1);
    if (!cache_[layer]) cache_[layer] = search(layers.layerName(layer));
    return *cache_[layer];
}

MaterialLookup MaterialsList::search(std::string_view name) const {
    const MaterialLookup none{kDefaultMaterial, false};
    if (text_.empty()) return none;

    std::size_t position = 0;
    while (true) {
        position = skipToToken(text_, position);
        if (position >= text_.size()) return none;

        std::size_t k = 0;
        while (k < name.size() && foldCase(static_cast<unsigned char>(name[k])) == foldCase(text_.at(position + k))) {
            ++k;
        }
        const std::size_t stop = position + k;
        if (k == name.size() && endsName(text_.at(stop))) {
            const std::size_t begin = skipToToken(text_, stop);
            // A name with nothing after it up to the end of the list keeps
            // the default text, but counts as listed.
            if (begin >= text_.size()) return {kDefaultMaterial, true};
            std::size_t end = begin;
            while (text_.at(end) != 0) ++end;
            return {text_.slice(begin, end), true};
        }

        std::size_t lineEnd = stop;
        while (lineEnd < text_.size() && text_.at(lineEnd) != 0) ++lineEnd;
        if (lineEnd >= text_.size()) return none;
        position = lineEnd;
    }
}

}  // namespace facetor
