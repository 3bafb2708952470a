// Finding or appending a layer name: known names are found by a hash of
// their bytes, new ones counted against the table's byte capacity.
#include "converter/model/layer_table.h"

#include "converter/model/messages.h"
#include "runtime/fatal_error.h"

namespace facetor {

std::string_view LayerTable::nameAt(const ScanText& text, std::size_t position) {
    std::size_t end = position;
    while (text.at(end) >= '0') ++end;
    return text.slice(position, end);
}

std::uint32_t LayerTable::findOrAddLayer(const ScanText& text, std::size_t position) {
    return findOrAddLayerNamed(nameAt(text, position));
}

std::uint32_t LayerTable::findOrAddLayerNamed(std::string_view name) {
    if (const auto known = numbers_.find(name); known != numbers_.end()) return known->second;
    if (bytesUsed_ + name.size() + 1 > kCapacityBytes) throw FatalError(messages::kTooManyLayers);
    bytesUsed_ += name.size() + 1;
    const auto number = static_cast<std::uint32_t>(names_.size());
    names_.push_back(std::make_unique<std::string>(name));
    numbers_.emplace(*names_.back(), number);
    return number;
}

}  // namespace facetor
