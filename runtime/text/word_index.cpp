// The matches of each word, a chunk of the text to a thread, each chunk's
// then put together in order.
#include "runtime/text/word_index.h"

#include "runtime/text/byte_search.h"
#include "runtime/text/text_search.h"

namespace facetor {

namespace {

// The matches of `word` that begin in [from, to), to below its limit, where
// a candidate's comparison stays inside the text.
void findMatches(const ScanText& text, std::string_view word, unsigned char followLimit, std::size_t from,
                 std::size_t to, std::vector<std::size_t>& positions) {
    for (std::size_t start = from;; ++start) {
        start = findWordCandidate(text.bytes(), start, to, word);
        if (start >= to) return;
        if (matchesWordAt(text, word, start, followLimit)) positions.push_back(start);
    }
}

}  // namespace

WordIndex::WordIndex(const ScanText& text, std::initializer_list<std::string_view> words, unsigned char followLimit,
                     const Parallelism& parallelism)
    : followLimit_(followLimit) {
    const std::size_t chunks = chunkCount(text.size(), parallelism);
    // found[chunk][word]
    std::vector<std::vector<std::vector<std::size_t>>> found(chunks, std::vector<std::vector<std::size_t>>(words.size()));
    for (const std::string_view word : words) {
        words_.push_back({word, text.size() > word.size() + 1 ? text.size() - word.size() - 1 : 0, {}});
    }
    runChunks(chunks, [&](std::size_t chunk) {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            const Chunk part = chunkOf(words_[w].limit, chunks, chunk);
            findMatches(text, words_[w].word, followLimit, part.begin, part.end, found[chunk][w]);
        }
    });
    for (std::size_t w = 0; w < words_.size(); ++w) {
        for (std::vector<std::vector<std::size_t>>& chunk : found) {
            words_[w].positions.insert(words_[w].positions.end(), chunk[w].begin(), chunk[w].end());
        }
    }
}

const WordIndex::Matches* WordIndex::matchesOf(std::string_view word) const {
    for (const Matches& matches : words_) {
        if (matches.word.data() == word.data() && matches.word.size() == word.size()) return &matches;
    }
    for (const Matches& matches : words_) {
        if (matches.word == word) return &matches;
    }
    return nullptr;
}

}  // namespace facetor
