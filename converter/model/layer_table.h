// Layer names, numbered from 0 in the order the readers first meet them.
//
// A stored name is the bytes of the name token up to the first byte below
// '0': a drawing layer WALL-1 is the layer WALL, and A:B is the layer A:B.
// Names are compared exactly (Wall and WALL are two layers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/scan_text.h"

namespace facetor {

class LayerTable {
public:
    // The names and one NUL after each may use at most this many bytes
    // (the old table of 1,500 bytes kept its last byte for an end marker).
    static constexpr std::size_t kCapacityBytes = 1499;

    // The name that starts at `position`: the bytes from '0' up.
    static std::string_view nameAt(const ScanText& text, std::size_t position);
    // The number of the layer whose name starts at `position`; a new name is
    // stored. A name that no longer fits is fatal.
    std::uint32_t findOrAddLayer(const ScanText& text, std::size_t position);
    // The same for a whole name, as a mesh file gives it (spaces and all).
    std::uint32_t findOrAddLayerNamed(std::string_view name);

    std::string_view layerName(std::uint32_t number) const { return *names_[number]; }
    std::size_t size() const { return names_.size(); }

private:
    std::vector<std::unique_ptr<std::string>> names_;  // stable, so views stay valid
    std::unordered_map<std::string_view, std::uint32_t> numbers_;  // views into names_
    std::size_t bytesUsed_ = 0;
};

}  // namespace facetor
