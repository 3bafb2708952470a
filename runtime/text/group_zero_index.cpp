// Two passes, each a chunk of the text to a thread: the line ends of each
// chunk counted, then each chunk's pairs walked from its first group-code
// line, by the bits of 64 bytes at a time where its code lines are the
// usual ones and by the reader of a reading from the start elsewhere.
#include "runtime/text/group_zero_index.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/system/processor_features.h"
#if defined(FACETOR_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

#include "runtime/text/byte_search.h"
#include "runtime/text/group_pairs.h"
#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

// A line end is counted at its last byte: an LF, or a CR that no LF follows.
bool endsLine(const unsigned char* bytes, std::size_t at, std::size_t size) {
    return bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 >= size || bytes[at + 1] != '\n'));
}

#if defined(FACETOR_HAVE_AVX2_PATHS)
// As countLineEnds below, 32 bytes at a time, from `at` on while 32 bytes
// and the byte after them lie before `to` and the text's end; `at` is
// left where the rest begins.
__attribute__((target("avx2"))) std::size_t countLineEndsAvx2(const unsigned char* bytes, std::size_t& at,
                                                              std::size_t to, std::size_t size) {
    std::size_t count = 0;
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'), zero = _mm256_setzero_si256();
    while (at + 32 <= to && at + 32 < size) {
        __m256i lanes = zero;
        for (int round = 0; round < 255 && at + 32 <= to && at + 32 < size; ++round, at += 32) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 1));
            const __m256i ends = _mm256_or_si256(
                _mm256_cmpeq_epi8(here, lf), _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr)));
            lanes = _mm256_sub_epi8(lanes, ends);
        }
        const __m256i sums = _mm256_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
                 static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
    }
    return count;
}
#endif

// The line ends whose last byte lies in [from, to).
std::size_t countLineEnds(const unsigned char* bytes, std::size_t from, std::size_t to, std::size_t size) {
    std::size_t count = 0;
    std::size_t at = from;
#if defined(FACETOR_HAVE_AVX2_PATHS)
    if (processorHasAvx2()) count += countLineEndsAvx2(bytes, at, to, size);
#endif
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

// One chunk's kept pairs and run ends, and whether the pairs end in it.
struct ChunkPairs {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> runEnds;
    bool pairsEnd = false;
};

// What one chunk's walk keeps of each group-0 pair it meets, in order.
class GroupZeroSink {
public:
    GroupZeroSink(const std::function<bool(const GroupZeroIndex::Candidate&)>& keep, std::string_view runWord,
                  std::size_t chunk, ChunkPairs& found)
        : keep_(keep), runWord_(runWord), chunk_(chunk), found_(found) {}

    // A pair met twice (the walk goes back to a pair the blocks passed
    // when it takes over from them) is taken once.
    void take(std::size_t start, std::string_view value) {
        if (start < next_) return;
        next_ = start + 1;
        if (keep_({value, start, chunk_})) found_.starts.push_back(start);
        if (runWord_.empty()) return;
        const bool inRun = sameFolded(value, runWord_);
        // The chunk's first pair may follow a run in the chunk before.
        if (!inRun && (afterRun_ || first_)) found_.runEnds.push_back(start);
        afterRun_ = inRun;
        first_ = false;
    }
    void end() { found_.pairsEnd = true; }

private:
    const std::function<bool(const GroupZeroIndex::Candidate&)>& keep_;
    std::string_view runWord_;
    std::size_t chunk_;
    ChunkPairs& found_;
    bool afterRun_ = false, first_ = true;
    std::size_t next_ = 0;
};

// The pairs from `from` (a code line's start), by the reader itself, until
// one starts at or after `to` or they end.
void readKeptPairs(const ScanText& text, std::size_t from, std::size_t to, GroupZeroSink& sink) {
    GroupPairReader reader(text, from);
    std::uint64_t passed = 0;
    while (true) {
        std::size_t start = 0;
        const auto pair = reader.nextOfGroupZero(start, passed);
        if (!pair) {
            if (start < to) sink.end();
            return;
        }
        if (start >= to) return;
        sink.take(start, trimmedValue(text, *pair));
    }
}

#if defined(__SSE2__)
// The bytes that the walk tells apart, a bit each, of 64 bytes.
struct Bits {
    std::uint64_t lineEnds;       // CR and LF
    std::uint64_t lastOfLineEnd;  // LF, and CR without an LF after it
    std::uint64_t blanks, digits, nonzeroDigits;
};

std::uint64_t bitsOf(__m128i a, __m128i b, __m128i c, __m128i d) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(a))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(b))) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(c))) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(d))) << 48;
}

// The bits of the 64 bytes at `at`; the byte after them must exist.
Bits bitsAt(const unsigned char* at) {
    __m128i chunk[4];
    for (std::size_t k = 0; k < 4; ++k) chunk[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
    const auto marks = [&chunk](auto test) { return bitsOf(test(chunk[0]), test(chunk[1]), test(chunk[2]), test(chunk[3])); };
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), space = _mm_set1_epi8(' '),
                  tab = _mm_set1_epi8('\t'), zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const std::uint64_t lfs = marks([&](__m128i v) { return _mm_cmpeq_epi8(v, lf); });
    const std::uint64_t crs = marks([&](__m128i v) { return _mm_cmpeq_epi8(v, cr); });
    const std::uint64_t lfAfter = lfs >> 1 | static_cast<std::uint64_t>(at[64] == '\n') << 63;
    Bits bits{};
    bits.lineEnds = lfs | crs;
    bits.lastOfLineEnd = lfs | (crs & ~lfAfter);
    bits.blanks = marks([&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)); });
    bits.digits = marks([&](__m128i v) {
        const __m128i above = _mm_sub_epi8(v, zero);  // a digit is 0 to 9 after it, unsigned
        return _mm_cmpeq_epi8(_mm_min_epu8(above, nine), above);
    });
    bits.nonzeroDigits = bits.digits & ~marks([&](__m128i v) { return _mm_cmpeq_epi8(v, zero); });
    return bits;
}

// The bits of the 64 bytes at any position, from those of the aligned
// blocks around it, each block's found once.
class WindowBits {
public:
    explicit WindowBits(const unsigned char* bytes) : bytes_(bytes) {}

    // At `at`, whose second block and the byte after it must exist.
    Bits at(std::size_t at) {
        const std::size_t block = at & ~std::size_t{63};
        if (block != block_) {
            low_ = block == block_ + 64 ? high_ : bitsAt(bytes_ + block);
            high_ = bitsAt(bytes_ + block + 64);
            block_ = block;
        }
        const auto shift = static_cast<unsigned>(at - block);
        if (shift == 0) return low_;
        const auto join = [shift](std::uint64_t low, std::uint64_t high) { return low >> shift | high << (64 - shift); };
        return {join(low_.lineEnds, high_.lineEnds), join(low_.lastOfLineEnd, high_.lastOfLineEnd),
                join(low_.blanks, high_.blanks), join(low_.digits, high_.digits),
                join(low_.nonzeroDigits, high_.nonzeroDigits)};
    }

private:
    const unsigned char* bytes_;
    std::size_t block_ = static_cast<std::size_t>(-1) & ~std::size_t{63};
    Bits low_{}, high_{};
};

// The bits from `bit` (below 64) up.
std::uint64_t bitsFrom(unsigned bit) { return ~std::uint64_t{0} << bit; }
unsigned firstOf(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }
unsigned lastOf(std::uint64_t bits) { return 63 - static_cast<unsigned>(__builtin_clzll(bits)); }
#endif

// The pairs from `at` (a code line's start) until one starts at or after
// `until`, where the walk stops and says so, or at or after `to`, or they
// end (none). The pairs are walked 64 bytes at a time: the pairs that lie
// wholly in a window are told apart by its bits, where their code lines
// are what drawings hold (blanks, then one to nine digits); a code line of
// any other form, a pair longer than a window, and the end of the text are
// read by the reader itself.
std::optional<std::size_t> walkPairs(const ScanText& text, std::size_t at, std::size_t to, std::size_t until,
                                     GroupZeroSink& sink) {
#if defined(__SSE2__)
    WindowBits windows(text.bytes());
    while (at < to && (at & ~std::size_t{63}) + 128 < text.size()) {
        if (at >= until) return at;
        const Bits bits = windows.at(at);
        unsigned pair = 0;  // where the next pair starts in the window
        while (pair < 64) {
            const std::uint64_t codeEnds = bits.lastOfLineEnd & bitsFrom(pair);
            if (codeEnds == 0) break;
            const unsigned codeEnd = firstOf(codeEnds);
            if (codeEnd == 63) break;
            const std::uint64_t valueEnds = bits.lastOfLineEnd & bitsFrom(codeEnd + 1);
            if (valueEnds == 0) break;
            const unsigned valueEnd = firstOf(valueEnds);
            // The code line's text: from the pair's start to its line end.
            const unsigned contentEnd = firstOf(bits.lineEnds & bitsFrom(pair));
            const std::uint64_t content = bitsFrom(pair) & ~bitsFrom(contentEnd);
            const std::uint64_t digits = content & bits.digits;
            const bool usual = (content & ~(bits.digits | bits.blanks)) == 0 && digits != 0 &&
                               (content & bits.blanks & (bits.digits << 1)) == 0 && contentEnd - firstOf(digits) <= 9;
            if (!usual) break;
            if (at + pair >= to) return std::nullopt;
            if (at + pair >= until) return at + pair;
            if ((digits & bits.nonzeroDigits) == 0) {  // group 0
                const std::size_t valueBegin = at + codeEnd + 1;
                const std::size_t valueStop = at + firstOf(bits.lineEnds & bitsFrom(codeEnd + 1));
                sink.take(at + pair, trimBlanks(text.slice(valueBegin, valueStop)));
            }
            pair = valueEnd + 1;
        }
        if (pair > 0) {
            at += pair;
            continue;
        }
        // The first pair is read by the reader.
        GroupPairReader reader(text, at);
        const auto read = reader.next();
        if (!read) {
            sink.end();
            return std::nullopt;
        }
        if (read->code == 0) sink.take(at, trimmedValue(text, *read));
        at = reader.position();
    }
#else
    (void)until;
#endif
    if (at < to) readKeptPairs(text, at, to, sink);
    return std::nullopt;
}

#if defined(__SSE2__)
// Bit i of the result: the exclusive or of bits 0 to i.
std::uint64_t prefixXor(std::uint64_t bits) {
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    return bits ^ bits << 32;
}

// The digits that end ten in a row, of a block's digits and the block's
// before: a run of eight ending at a digit, and one of two eight before.
std::uint64_t tenDigitsInARow(std::uint64_t digits, std::uint64_t before) {
    const std::uint64_t two = digits & (digits << 1 | before >> 63), twoBefore = before & before << 1;
    const std::uint64_t four = two & (two << 2 | twoBefore >> 62), fourBefore = twoBefore & twoBefore << 2;
    const std::uint64_t eight = four & (four << 4 | fourBefore >> 60);
    return eight & (two << 8 | twoBefore >> 56);
}

std::uint64_t allIf(bool set) { return set ? ~std::uint64_t{0} : 0; }

// What a block of the walk by blocks hands on to the next.
struct BlockCarry {
    bool valueLine = false;  // the block's first byte is on a value line
    bool lineStart = true;   // ... starts a line
    bool afterCodeText = false, afterNonDigit = false, carry = false;
    std::uint64_t digits = 0;  // the code lines' digits of the block before
    std::size_t codeStart = 0;  // where the last code line before the block starts
};

// Where the value of a group-0 pair ends, or none where the text ends first.
std::optional<std::size_t> valueLineEnd(const ScanText& text, std::size_t from) {
    const std::size_t end = findEitherByte(text.bytes(), from, text.size(), '\n', '\r');
    return end < text.size() ? std::optional<std::size_t>(end) : std::nullopt;
}

// The pairs from `at` (a code line's start), 64 bytes at a time, each block
// told apart by its bits alone while every code line in it is what drawings
// hold (blanks, then one to nine digits): the line ends give every line's
// place (code or value), and a sum over the code lines' text finds those
// without a nonzero digit. Stops at the first pair at or after `to` (none),
// or else says from which pair on the walk must read, and up to where.
std::optional<std::size_t> findPairsByBlocks(const ScanText& text, std::size_t at, std::size_t to, GroupZeroSink& sink,
                                             std::size_t& walkUntil) {
    const unsigned char* bytes = text.bytes();
    BlockCarry carry;
    carry.codeStart = at;
    std::size_t base = at;
    for (; base + 64 < text.size(); base += 64) {
        const Bits bits = bitsAt(bytes + base);
        const std::uint64_t ends = bits.lastOfLineEnd, lineEnds = bits.lineEnds;
        const std::uint64_t valueLines = prefixXor(ends) << 1 ^ allIf(carry.valueLine);
        const std::uint64_t lineStarts = ends << 1 | std::uint64_t{carry.lineStart};
        const std::uint64_t codeText = ~valueLines & ~lineEnds;
        const std::uint64_t digits = codeText & bits.digits;
        const std::uint64_t nonDigits = codeText & ~bits.digits;
        const std::uint64_t digitsBefore = digits << 1 | carry.digits >> 63;
        std::uint64_t unusual = nonDigits & ~bits.blanks;
        unusual |= nonDigits & digitsBefore;                                // a blank after a digit
        unusual |= lineStarts & ~valueLines & lineEnds;                     // an empty code line
        unusual |= lineEnds & (nonDigits << 1 | std::uint64_t{carry.afterNonDigit});  // a line of blanks
        unusual |= tenDigitsInARow(digits, carry.digits);

        const std::uint64_t codeStarts = lineStarts & codeText;
        std::uint64_t below = ~std::uint64_t{0};  // the bits of the pairs before `to`
        if (to < base + 64) {
            const std::uint64_t after = codeStarts & bitsFrom(to <= base ? 0 : static_cast<unsigned>(to - base));
            if (after != 0) below = ~bitsFrom(firstOf(after));
        }
        if ((unusual & below) != 0) {
            walkUntil = base + 64;
            return carry.codeStart;
        }

        // A code line's text plus its nonzero digits carries out of it into
        // its line end where it has any.
        unsigned long long sum = 0;
        const bool textCarries = __builtin_uaddll_overflow(codeText, codeText & bits.nonzeroDigits, &sum);
        const bool carryCarries = __builtin_uaddll_overflow(sum, carry.carry, &sum);
        const bool carryOut = textCarries || carryCarries;
        const std::uint64_t codeEnds = lineEnds & (codeText << 1 | std::uint64_t{carry.afterCodeText});
        for (std::uint64_t zero = codeEnds & ~sum & below; zero != 0; zero &= zero - 1) {
            const unsigned end = firstOf(zero);
            const std::uint64_t startsBefore = codeStarts & ~bitsFrom(end);
            const std::size_t start = startsBefore != 0 ? base + lastOf(startsBefore) : carry.codeStart;
            const unsigned valueBit = end + ((ends >> end & 1) != 0 ? 1 : 2);
            const std::size_t valueBegin = base + valueBit;
            // Most values end in the block: its bits say where.
            const std::uint64_t valueEnds = valueBit < 64 ? lineEnds & bitsFrom(valueBit) : 0;
            const auto valueEnd = valueEnds != 0 ? std::optional<std::size_t>(base + firstOf(valueEnds))
                                                 : valueLineEnd(text, valueBegin);
            if (!valueEnd) {
                walkUntil = text.size();
                return start;
            }
            sink.take(start, trimBlanks(text.slice(valueBegin, *valueEnd)));
        }
        if (~below != 0) return std::nullopt;

        carry.valueLine = (valueLines >> 63 & 1) != (ends >> 63 & 1);
        carry.lineStart = (ends >> 63) != 0;
        carry.afterCodeText = (codeText >> 63) != 0;
        carry.afterNonDigit = (nonDigits >> 63) != 0;
        carry.carry = carryOut;
        carry.digits = digits;
        if (codeStarts != 0) carry.codeStart = base + lastOf(codeStarts);
    }
    walkUntil = text.size();
    return carry.codeStart;
}
#endif

// One chunk's kept pairs: by blocks where they can be told by their bits,
// by the walk elsewhere.
void findKeptPairs(const ScanText& text, std::size_t from, std::size_t to, GroupZeroSink& sink) {
    if (from >= to) return;
#if defined(__SSE2__)
    std::optional<std::size_t> at = from;
    while (at) {
        std::size_t walkUntil = 0;
        at = findPairsByBlocks(text, *at, to, sink, walkUntil);
        if (at) at = walkPairs(text, *at, to, walkUntil, sink);
    }
#else
    walkPairs(text, from, to, to, sink);
#endif
}

}  // namespace

GroupZeroIndex::GroupZeroIndex(const ScanText& text, const std::function<bool(const Candidate&)>& keep,
                               const Parallelism& parallelism, std::string_view runWord)
    : runWord_(runWord) {
    const std::size_t size = text.size();
    const unsigned char* bytes = text.bytes();
    const std::size_t chunks = chunksFor(text, parallelism);
    const std::size_t threads = parallelism.threads;

    std::vector<std::size_t> lineEnds(chunks);
    runChunks(chunks, threads, [&](std::size_t k) {
        const Chunk part = chunkOf(size, chunks, k);
        lineEnds[k] = countLineEnds(bytes, part.begin, part.end, size);
    });
    std::vector<ChunkPairs> found(chunks);
    runChunks(chunks, threads, [&](std::size_t k) {
        std::size_t before = 0;
        for (std::size_t j = 0; j < k; ++j) before += lineEnds[j];
        const Chunk part = chunkOf(size, chunks, k);
        GroupZeroSink sink(keep, runWord, k, found[k]);
        findKeptPairs(text, firstCodeLine(bytes, part.begin, part.end, size, before), part.end, sink);
    });
    // The chunks up to the one where the pairs end, each one's lists at
    // their places in the whole.
    std::size_t used = 0;
    std::vector<std::size_t> startAt, runEndAt;
    for (const ChunkPairs& chunk : found) {
        startAt.push_back(startCount_);
        runEndAt.push_back(runEndCount_);
        startCount_ += chunk.starts.size();
        runEndCount_ += chunk.runEnds.size();
        ++used;
        if (chunk.pairsEnd) break;
    }
    starts_.reset(new std::size_t[std::max<std::size_t>(startCount_, 1)]);
    runEnds_.reset(new std::size_t[std::max<std::size_t>(runEndCount_, 1)]);
    runChunks(used, threads, [&](std::size_t k) {
        std::copy(found[k].starts.begin(), found[k].starts.end(), starts_.get() + startAt[k]);
        std::copy(found[k].runEnds.begin(), found[k].runEnds.end(), runEnds_.get() + runEndAt[k]);
    });
}

std::optional<std::size_t> GroupZeroIndex::runEndAfter(std::size_t from) const {
    const std::span<const std::size_t> ends = runEnds();
    const auto next = std::upper_bound(ends.begin(), ends.end(), from);
    if (next == ends.end()) return std::nullopt;
    return *next;
}

std::optional<std::size_t> GroupZeroIndex::nextFrom(std::size_t from) const {
    const std::span<const std::size_t> all = starts();
    const auto next = std::lower_bound(all.begin(), all.end(), from);
    if (next == all.end()) return std::nullopt;
    return *next;
}

}  // namespace facetor
