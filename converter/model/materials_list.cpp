// The materials lookup, line by line from the top of the list.
#include "converter/model/materials_list.h"

#include "runtime/text/text_search.h"

namespace facetor {

namespace {

// What may follow a layer name on its line: a byte below '0' (the line end
// among them) or one of ':' to '@'.
bool endsName(unsigned char c) { return c < '0' || (c >= 0x3A && c <= 0x40); }

// Where a line's name may start: a token, or the quote of a quoted name.
constexpr ByteSet kTokenOrQuote{[](unsigned char c) { return isTokenCharacter(c) || c == '"'; }};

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
        position = skipTo(text_, position, kTokenOrQuote);
        if (position >= text_.size()) return none;

        // A quoted name is the whole name up to the closing quote: "Tavolo 3"
        // names that layer only, not Tavolo. A quote that no other closes
        // on its line is a separator, as it always was.
        bool quoted = false;
        if (text_.at(position) == '"') {
            std::size_t close = position + 1;
            while (text_.at(close) != 0 && text_.at(close) != '"') ++close;
            quoted = text_.at(close) == '"';
            position = quoted ? position + 1 : skipToToken(text_, position);
        }
        std::size_t k = 0;
        while (k < name.size() && foldCase(static_cast<unsigned char>(name[k])) == foldCase(text_.at(position + k))) {
            ++k;
        }
        std::size_t stop = position + k;
        const bool named = k == name.size() && (quoted ? text_.at(stop) == '"' : endsName(text_.at(stop)));
        if (quoted && text_.at(stop) == '"') ++stop;
        if (named) {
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
