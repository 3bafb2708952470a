// The matches of each word, a chunk of the text to a thread, each chunk's
// then put together in order.
#include "runtime/text/word_index.h"

#include <algorithm>
#include <span>

#include "runtime/text/byte_search.h"
#include "runtime/text/text_search.h"

namespace facetor {

namespace {

// The matches of each word that begin in [from, to), below the word's
// limit, in one pass over the chunk for all of them: by the candidates of
// all words at once up to where their tests stay inside the text, then
// position by position.
void findMatches(const ScanText& text, std::span<const WordIndex::Matches> words,
                 std::span<const CandidateTest> tests, unsigned char followLimit, std::size_t from, std::size_t to,
                 std::vector<std::vector<std::size_t>>& positions,
                 const std::function<void(std::size_t word, std::size_t position)>& seen) {
    std::size_t reach = 0;
    for (const CandidateTest& test : tests) reach = std::max(reach, test.offset + 2);
    const std::size_t bulkEnd = std::min(to, text.size() > reach ? text.size() - reach : 0);
    const auto take = [&](std::size_t start) {
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (start < words[w].limit && matchesWordAt(text, words[w].word, start, followLimit)) {
                positions[w].push_back(start);
                if (seen) seen(w, start);
            }
        }
    };
    for (std::size_t start = from; start < bulkEnd; ++start) {
        start = findAnyCandidate(text.bytes(), start, bulkEnd, tests);
        if (start < bulkEnd) take(start);
    }
    for (std::size_t start = std::max(from, bulkEnd); start < to; ++start) take(start);
}

}  // namespace

WordIndex::WordIndex(const ScanText& text, std::initializer_list<std::string_view> words, unsigned char followLimit,
                     const Parallelism& parallelism, const std::function<void(const Seen&)>& seen)
    : followLimit_(followLimit) {
    const std::size_t chunks = chunksFor(text, parallelism);
    // found[chunk][word]
    std::vector<std::vector<std::vector<std::size_t>>> found(chunks, std::vector<std::vector<std::size_t>>(words.size()));
    std::vector<CandidateTest> tests;
    std::size_t highestLimit = 0;
    for (const std::string_view word : words) {
        words_.push_back({word, text.size() > word.size() + 1 ? text.size() - word.size() - 1 : 0, {}});
        tests.push_back(candidateTestOf(word));
        highestLimit = std::max(highestLimit, words_.back().limit);
    }
    // At most four words a pass.
    runChunks(chunks, parallelism.threads, [&](std::size_t chunk) {
        const Chunk part = chunkOf(highestLimit, chunks, chunk);
        for (std::size_t first = 0; first < words_.size(); first += 4) {
            const std::size_t count = std::min<std::size_t>(4, words_.size() - first);
            std::vector<std::vector<std::size_t>> some(count);
            const auto seenHere = [&](std::size_t word, std::size_t position) { seen({first + word, position, chunk}); };
            findMatches(text, std::span<const Matches>(words_).subspan(first, count),
                        std::span<const CandidateTest>(tests).subspan(first, count), followLimit, part.begin, part.end, some,
                        seen ? std::function<void(std::size_t, std::size_t)>(seenHere) : nullptr);
            for (std::size_t w = 0; w < count; ++w) found[chunk][first + w] = std::move(some[w]);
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
