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
    // With a `runWord` (upper case, a literal that outlives the index),
    // where each run of group-0 pairs of that value ends is found too.
    GroupZeroIndex(const ScanText& text, const std::function<bool(std::string_view)>& keep,
                   const Parallelism& parallelism, std::string_view runWord = {});

    // Where the first kept pair at or after `from` starts, or none.
    std::optional<std::size_t> nextFrom(std::size_t from) const;

    // From a group-0 pair of the run word at `from`: where the first
    // group-0 pair after it of another value starts, or none where the
    // pairs end first. The index holds every group-0 pair of another value
    // that follows one of the run word (and each chunk's first), so the
    // first of those after `from` is the one.
    std::optional<std::size_t> runEndAfter(std::size_t from) const;

    std::string_view runWord() const { return runWord_; }
    const std::vector<std::size_t>& starts() const { return starts_; }

private:
    std::string_view runWord_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> runEnds_;
};

}  // namespace facetor
