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
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/system/chunk_threads.h"
#include "runtime/scan_text.h"

namespace facetor {

class GroupZeroIndex {
public:
    // What `keep` is asked about: a group-0 pair's value (blanks left
    // out), where the pair starts, and the chunk it was found in. Each
    // pair is asked about once, a chunk's in order, the chunks on several
    // threads at once; the pairs of a chunk after the pairs end (those
    // after the last of starts()) are asked about too.
    struct Candidate {
        std::string_view value;
        std::size_t start;
        std::size_t chunk;
    };

    // Every pair of group 0 that `keep` accepts, as GroupPairReader reads
    // the text from its start, up to where the pairs end. With a `runWord`
    // (upper case, a literal that outlives the index), where each run of
    // group-0 pairs of that value ends is found too.
    GroupZeroIndex(const ScanText& text, const std::function<bool(const Candidate&)>& keep,
                   const Parallelism& parallelism, std::string_view runWord = {});
    GroupZeroIndex(const ScanText& text, const std::function<bool(std::string_view)>& keep,
                   const Parallelism& parallelism, std::string_view runWord = {})
        : GroupZeroIndex(
              text, [&keep](const Candidate& candidate) { return keep(candidate.value); }, parallelism, runWord) {}

    // How many chunks the text is split into for `parallelism`: the chunk
    // numbers that `keep` is given are below it.
    static std::size_t chunksFor(const ScanText& text, const Parallelism& parallelism) {
        return sharedChunkCount(text.size(), parallelism);
    }

    // Where the first kept pair at or after `from` starts, or none.
    std::optional<std::size_t> nextFrom(std::size_t from) const;

    // From a group-0 pair of the run word at `from`: where the first
    // group-0 pair after it of another value starts, or none where the
    // pairs end first. The index holds every group-0 pair of another value
    // that follows one of the run word (and each chunk's first), so the
    // first of those after `from` is the one.
    std::optional<std::size_t> runEndAfter(std::size_t from) const;

    std::string_view runWord() const { return runWord_; }
    std::span<const std::size_t> starts() const { return {starts_.get(), startCount_}; }
    // Where the runs of the run word end, in order: runEndAfter's answers.
    std::span<const std::size_t> runEnds() const { return {runEnds_.get(), runEndCount_}; }

private:
    std::string_view runWord_;
    // The chunks' lists joined, each chunk's copied by a thread of its own
    // into memory not touched before (a large drawing's lists are tens of
    // MiB, and the system provides each page of new memory when it is
    // first written).
    std::unique_ptr<std::size_t[]> starts_, runEnds_;
    std::size_t startCount_ = 0, runEndCount_ = 0;
};

}  // namespace facetor
