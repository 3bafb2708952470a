// Two passes, each a chunk of the text to a thread: the line ends of each
// chunk counted, then each chunk's pairs read from its first group-code
// line by the same reader as a reading from the start.
#include "runtime/group_zero_index.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/group_pairs.h"

namespace facetor {

namespace {

// A line end is counted at its last byte: an LF, or a CR that no LF follows.
bool endsLine(const unsigned char* bytes, std::size_t at, std::size_t size) {
    return bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 >= size || bytes[at + 1] != '\n'));
}

// The line ends whose last byte lies in [from, to).
std::size_t countLineEnds(const unsigned char* bytes, std::size_t from, std::size_t to, std::size_t size) {
    std::size_t count = 0;
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    // Sixteen bytes and the byte after them at a time, each line end
    // counted in its byte's lane (up to 255 rounds), the lanes then summed.
    const __m128i zero = _mm_setzero_si128();
    while (at + 16 <= to && at + 16 < size) {
        __m128i lanes = zero;
        for (int round = 0; round < 255 && at + 16 <= to && at + 16 < size; ++round, at += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                              _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
            lanes = _mm_sub_epi8(lanes, ends);  // an end is all ones: -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; at < to; ++at) count += endsLine(bytes, at, size) ? 1u : 0u;
    return count;
}

// Where the first group-code line that starts in [from, to) starts, given
// the line ends before `from`; `to` when none does.
std::size_t firstCodeLine(const unsigned char* bytes, std::size_t from, std::size_t to, std::size_t size,
                          std::size_t lineEndsBefore) {
    std::size_t line = from;
    std::size_t lineNumber = lineEndsBefore;
    if (from > 0 && !endsLine(bytes, from - 1, size)) {
        while (line < to && !endsLine(bytes, line, size)) ++line;
        ++line;
        ++lineNumber;
    }
    if (lineNumber % 2 == 1) {  // a value line: the code line follows it
        while (line < to && !endsLine(bytes, line, size)) ++line;
        ++line;
    }
    return std::min(line, to);
}

// One chunk's kept pairs, and whether the pairs end in it.
struct ChunkPairs {
    std::vector<std::size_t> starts;
    bool pairsEnd = false;
};

void findKeptPairs(const ScanText& text, std::size_t from, std::size_t to,
                   const std::function<bool(std::string_view)>& keep, ChunkPairs& found) {
    if (from >= to) return;
    GroupPairReader reader(text, from);
    std::uint64_t passed = 0;
    while (true) {
        std::size_t start = 0;
        const auto pair = reader.nextOfGroupZero(start, passed);
        if (!pair) {
            found.pairsEnd = start < to;
            return;
        }
        if (start >= to) return;
        if (keep(trimmedValue(text, *pair))) found.starts.push_back(start);
    }
}

}  // namespace

GroupZeroIndex::GroupZeroIndex(const ScanText& text, const std::function<bool(std::string_view)>& keep,
                               const Parallelism& parallelism) {
    const std::size_t size = text.size();
    const unsigned char* bytes = text.bytes();
    const std::size_t chunks = chunkCount(size, parallelism);
    const auto chunkBegin = [&](std::size_t k) { return size / chunks * k; };
    const auto chunkEnd = [&](std::size_t k) { return k + 1 == chunks ? size : chunkBegin(k + 1); };

    std::vector<std::size_t> lineEnds(chunks);
    runChunks(chunks, [&](std::size_t k) { lineEnds[k] = countLineEnds(bytes, chunkBegin(k), chunkEnd(k), size); });
    std::vector<ChunkPairs> found(chunks);
    runChunks(chunks, [&](std::size_t k) {
        std::size_t before = 0;
        for (std::size_t j = 0; j < k; ++j) before += lineEnds[j];
        const std::size_t first = firstCodeLine(bytes, chunkBegin(k), chunkEnd(k), size, before);
        findKeptPairs(text, first, chunkEnd(k), keep, found[k]);
    });
    for (const ChunkPairs& chunk : found) {
        starts_.insert(starts_.end(), chunk.starts.begin(), chunk.starts.end());
        if (chunk.pairsEnd) break;
    }
}

std::optional<std::size_t> GroupZeroIndex::nextFrom(std::size_t from) const {
    const auto next = std::lower_bound(starts_.begin(), starts_.end(), from);
    if (next == starts_.end()) return std::nullopt;
    return *next;
}

}  // namespace facetor
