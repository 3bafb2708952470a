// The group-0 pairs of a large text drawing, found before a reading a chunk
// of the text to a thread, so that the reading passes from one entity it
// wants to the next without reading the pairs between them.
//
// A chunk's pairs are found by where its lines fall: lines end in LF, CR LF
// or CR, and the pairs take them two by two from the start of the text, so
// the line ends before a chunk (counted first, a chunk to a thread) tell
// whether a line in it holds a group code or a value.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/system/chunk_threads.h"
#include "runtime/scan_text.h"

namespace facetor {

class GroupZeroIndex {
public:
    // Every pair of group 0 whose value (blanks left out) `keep` accepts,
    // as GroupPairReader reads the text from its start, up to where the
    // pairs end. `keep` is called on several threads at once.
    GroupZeroIndex(const ScanText& text, const std::function<bool(std::string_view)>& keep,
                   const Parallelism& parallelism);

    // Where the first kept pair at or after `from` starts, or none.
    std::optional<std::size_t> nextFrom(std::size_t from) const;

    const std::vector<std::size_t>& starts() const { return starts_; }

private:
    std::vector<std::size_t> starts_;
};

}  // namespace facetor
