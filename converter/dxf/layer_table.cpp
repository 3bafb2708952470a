// Finding or appending a layer name; the table is small and searched in order.
#include "converter/dxf/layer_table.h"

#include "converter/core/messages.h"
#include "runtime/fatal_error.h"

namespace facetor {

std::uint32_t LayerTable::findOrAddLayer(const ScanText& text, std::size_t position) {
    std::size_t end = position;
    while (text.at(end) >= '0') ++end;
    const std::string_view name = text.slice(position, end);

    for (std::size_t number = 0; number < names_.size(); ++number) {
        if (names_[number] == name) return static_cast<std::uint32_t>(number);
    }
    if (bytesUsed_ + name.size() + 1 > kCapacityBytes) throw FatalError(messages::kTooManyLayers);
    bytesUsed_ += name.size() + 1;
    names_.emplace_back(name);
    console_.print(name);
    console_.print("\r\n");
    return static_cast<std::uint32_t>(names_.size() - 1);
}

}  // namespace facetor
