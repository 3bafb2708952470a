// Every match of a few words in a large text, found before a reading pass,
// a chunk of the text to a thread, so that the pass's searches for them
// are answered by a lookup instead of each a scan of the text.
#pragma once

#include <cstddef>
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

    // The words (upper case) are literals that outlive the index.
    WordIndex(const ScanText& text, std::initializer_list<std::string_view> words, unsigned char followLimit,
              const Parallelism& parallelism);

    unsigned char followLimit() const { return followLimit_; }
    // The matches of `word`, or nullptr where it is not indexed.
    const Matches* matchesOf(std::string_view word) const;

private:
    unsigned char followLimit_;
    std::vector<Matches> words_;
};

}  // namespace facetor
