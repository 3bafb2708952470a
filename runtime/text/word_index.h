// Every match of a few words in a large text, found before a reading pass,
// a chunk of the text to a thread, so that the pass's searches for them
// are answered by a lookup instead of each a scan of the text.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/system/chunk_threads.h"
#include "runtime/scan_text.h"

namespace facetor {

class WordIndex {
public:
    // The matches of one word: every position below `limit` where it
    // matches (as matchesWordAt), in order. From `limit` on a comparison
    // can reach the end of the text, where a search may give up early, so
    // the index does not answer there.
    struct Matches {
        std::string_view word;
        std::size_t limit;
        std::vector<std::size_t> positions;
    };

    // A match as the thread that found it sees it: while the bytes about
    // it are at hand, a reading can take what it needs of them there.
    struct Seen {
        std::size_t word;      // its number in the list of words
        std::size_t position;  // where it matches
        std::size_t chunk;     // below chunksFor(): a chunk's matches come in order, on one thread
    };

    // The words (upper case) are literals that outlive the index. `seen`,
    // where given, is called for every match on the thread that finds it.
    WordIndex(const ScanText& text, std::initializer_list<std::string_view> words, unsigned char followLimit,
              const Parallelism& parallelism, const std::function<void(const Seen&)>& seen = {});

    // How many chunks the text is split into for `parallelism`.
    static std::size_t chunksFor(const ScanText& text, const Parallelism& parallelism) {
        return sharedChunkCount(text.size(), parallelism);
    }

    unsigned char followLimit() const { return followLimit_; }
    // The matches of `word`, or nullptr where it is not indexed.
    const Matches* matchesOf(std::string_view word) const;

private:
    unsigned char followLimit_;
    std::vector<Matches> words_;
};

}  // namespace facetor
