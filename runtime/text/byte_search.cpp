// memchr where the two values are one; otherwise sixteen bytes at a time
// with SSE2 where the machine has it, and a plain loop for the rest. A
// pair is found by comparing sixteen positions with their next bytes at
// once; both searches step through the text in the same way.
#include "runtime/text/byte_search.h"

#include <cstdint>
#include <cstring>

#include "runtime/scan_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "runtime/system/processor_features.h"
#if defined(FACETOR_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace facetor {

namespace {

// Whether a word's character is a letter, in either case.
bool isLetter(char c) {
    // foldCase brings both cases together, so one range is enough.
    const unsigned char folded = foldCase(static_cast<unsigned char>(c));
    return folded >= 'A' && folded <= 'Z';
}

}  // namespace

#if defined(__SSE2__)
namespace {

// The first position at or after `position`, in a whole block of sixteen
// below `end`, that `hits` marks (`hits` gives a block's marks as bytes of
// all ones); `end` when there is none, with `position` moved past the
// blocks looked at. One block first, since most searches end within a
// line; then sixty-four bytes a step, the first mark of the step taken
// from its four blocks' marks at once (a short hop past the first block
// is not looked at twice), then sixteen.
template <class Hits>
std::size_t firstMarked(std::size_t& position, std::size_t end, const Hits& hits) {
    const auto marksOf = [&hits](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits(at))));
    };
    if (position + 16 <= end) {
        if (const std::uint64_t marks = marksOf(position); marks != 0) {
            return position + static_cast<std::size_t>(__builtin_ctzll(marks));
        }
        position += 16;
    }
    for (; position + 64 <= end; position += 64) {
        const std::uint64_t marks = marksOf(position) | marksOf(position + 16) << 16 | marksOf(position + 32) << 32 |
                                    marksOf(position + 48) << 48;
        if (marks != 0) return position + static_cast<std::size_t>(__builtin_ctzll(marks));
    }
    for (; position + 16 <= end; position += 16) {
        if (const std::uint64_t marks = marksOf(position); marks != 0) {
            return position + static_cast<std::size_t>(__builtin_ctzll(marks));
        }
    }
    return end;
}

}  // namespace
#endif

std::size_t findEitherByte(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char a,
                           unsigned char b) {
    // Also keeps end - from below from wrapping round to a huge length.
    if (from >= end) return end;
    if (a == b) {
        const void* found = std::memchr(bytes + from, a, end - from);
        return found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes) : end;
    }
    std::size_t position = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
    const auto hits = [&](std::size_t at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        return _mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB));
    };
    if (const std::size_t found = firstMarked(position, end, hits); found < end) return found;
#endif
    for (; position < end; ++position) {
        if (bytes[position] == a || bytes[position] == b) return position;
    }
    return end;
}

// A pair may start at end - 1, so bytes[end] must be readable too. With from 4 and end 20, the one
// block compares bytes 4 to 19 with bytes 5 to 20.
std::size_t findBytePair(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char first,
                         unsigned char second, unsigned char otherSecond) {
    std::size_t position = from;
#if defined(__SSE2__)
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first));
    const __m128i wantSecond = _mm_set1_epi8(static_cast<char>(second));
    const __m128i wantOther = _mm_set1_epi8(static_cast<char>(otherSecond));
    const auto pairs = [&](std::size_t at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
        return _mm_and_si128(_mm_cmpeq_epi8(here, wantFirst),
                             _mm_or_si128(_mm_cmpeq_epi8(next, wantSecond), _mm_cmpeq_epi8(next, wantOther)));
    };
    if (const std::size_t found = firstMarked(position, end, pairs); found < end) return found;
#endif
    for (; position < end; ++position) {
        if (bytes[position] == first && (bytes[position + 1] == second || bytes[position + 1] == otherSecond)) {
            return position;
        }
    }
    return end;
}

// Both values must be letters, as setting 0x20 also makes other bytes equal, such as '@' and '`'.
// As in findBytePair, bytes[end] is read.
std::size_t findLetterPair(const unsigned char* bytes, std::size_t from, std::size_t end, unsigned char first,
                           unsigned char second) {
    // A letter of either case with 0x20 set is its lower case, and no other
    // byte is.
    const auto lower = [](unsigned char c) { return static_cast<unsigned char>(c | 0x20); };
    const unsigned char lowerFirst = lower(first), lowerSecond = lower(second);
    std::size_t position = from;
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(lowerFirst));
    const __m128i wantSecond = _mm_set1_epi8(static_cast<char>(lowerSecond));
    const auto pairs = [&](std::size_t at) {
        const __m128i here = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), caseBit);
        const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1)), caseBit);
        return _mm_and_si128(_mm_cmpeq_epi8(here, wantFirst), _mm_cmpeq_epi8(next, wantSecond));
    };
    if (const std::size_t found = firstMarked(position, end, pairs); found < end) return found;
#endif
    for (; position < end; ++position) {
        if (lower(bytes[position]) == lowerFirst && lower(bytes[position + 1]) == lowerSecond) return position;
    }
    return end;
}

// Finds the next place where the word may start, judged by one or two of its bytes; the caller has
// to compare the rest. The word must not be empty, and the bytes up to end + word.size() - 1 must
// be readable.
std::size_t findWordCandidate(const unsigned char* bytes, std::size_t from, std::size_t end, std::string_view word) {
    if (from >= end) return end;
    std::size_t letter = 0;
    while (letter < word.size() && !isLetter(word[letter])) ++letter;
    if (letter == 0 && word.size() > 1 && isLetter(word[1])) {
        return findLetterPair(bytes, from, end, static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]));
    }
    // A letter followed by a non-letter, or a word of one byte, is looked for by its first byte
    // alone.
    if (letter == 0 || word.size() == 1) {
        const unsigned char upper = foldCase(static_cast<unsigned char>(word[0]));
        return findEitherByte(bytes, from, end, upper, lowerCase(upper));
    }
    // The word starts with a non-letter: the pair is the last one before the first letter,
    // together with that letter. For "--key" pairAt is 1 and the pair is '-' with 'k' or 'K'. A
    // word without letters uses its first two bytes.
    const std::size_t pairAt = letter < word.size() ? letter - 1 : 0;
    const unsigned char second = foldCase(static_cast<unsigned char>(word[pairAt + 1]));
    // The range is shifted to where the pair lies, and the result shifted back: for "--key" a pair
    // at 41 means a word at 40. With no hit, end + pairAt comes back as end.
    const std::size_t found = findBytePair(bytes, from + pairAt, end + pairAt, static_cast<unsigned char>(word[pairAt]),
                                           second, lowerCase(second));
    return found - pairAt;
}

CandidateTest candidateTestOf(std::string_view word) {
    // A byte as a test: a letter in either case, any other byte itself.
    const auto byte = [](char c, unsigned char& mask, unsigned char& value) {
        mask = isLetter(c) ? 0x20 : 0;
        value = static_cast<unsigned char>(static_cast<unsigned char>(c) | mask);
    };
    CandidateTest test;
    std::size_t letter = 0;
    while (letter < word.size() && !isLetter(word[letter])) ++letter;
    if (word.size() == 1 || (letter == 0 && !isLetter(word[1]))) {
        byte(word[0], test.firstMask, test.first);
        test.secondMask = test.second = 0xFF;
        return test;
    }
    test.offset = letter == 0 || letter == word.size() ? 0 : letter - 1;
    byte(word[test.offset], test.firstMask, test.first);
    byte(word[test.offset + 1], test.secondMask, test.second);
    return test;
}

#if defined(FACETOR_HAVE_AVX2_PATHS)
namespace {

// A candidate test over thirty-two positions.
struct WideTest {
    std::size_t offset;
    __m256i firstMask, first, secondMask, second;
};

// The positions in [at, at + 32) where any of the `Count` tests holds, a
// bit each; with `OneOffset`, all of them look at the first test's offset
// and share its two loads (the keywords of a reading all do).
template <std::size_t Count, bool OneOffset>
__attribute__((target("avx2"), always_inline)) inline std::uint32_t candidateMarks(const unsigned char* bytes,
                                                                                  std::size_t at, const WideTest* tests) {
    __m256i any = _mm256_setzero_si256(), here = any, next = any;
    if constexpr (OneOffset) {
        here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + tests[0].offset));
        next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + tests[0].offset + 1));
    }
    for (std::size_t t = 0; t < Count; ++t) {
        const WideTest& w = tests[t];
        if constexpr (!OneOffset) {
            here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + w.offset));
            next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + w.offset + 1));
        }
        any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, w.firstMask), w.first),
                                                    _mm256_cmpeq_epi8(_mm256_or_si256(next, w.secondMask), w.second)));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(any));
}

// The first candidate of the whole 32-byte blocks from `position` below
// `end`, sixty-four bytes a step, or `end` with `position` moved past them.
template <std::size_t Count, bool OneOffset>
__attribute__((target("avx2"))) std::size_t scanBlocksAvx2(const unsigned char* bytes, std::size_t& position,
                                                           std::size_t end, const WideTest* wide) {
    for (; position + 64 <= end; position += 64) {
        const std::uint64_t marks = candidateMarks<Count, OneOffset>(bytes, position, wide) |
                                    (std::uint64_t{candidateMarks<Count, OneOffset>(bytes, position + 32, wide)} << 32);
        if (marks != 0) return position + static_cast<std::size_t>(__builtin_ctzll(marks));
    }
    for (; position + 32 <= end; position += 32) {
        if (const std::uint32_t marks = candidateMarks<Count, OneOffset>(bytes, position, wide); marks != 0) {
            return position + static_cast<std::size_t>(__builtin_ctz(marks));
        }
    }
    return end;
}

template <std::size_t Count>
__attribute__((target("avx2"))) std::size_t scanBlocksAvx2(const unsigned char* bytes, std::size_t& position,
                                                           std::size_t end, const WideTest* wide, bool oneOffset) {
    return oneOffset ? scanBlocksAvx2<Count, true>(bytes, position, end, wide)
                     : scanBlocksAvx2<Count, false>(bytes, position, end, wide);
}

// findAnyCandidate thirty-two positions at a time, sixty-four a step, on
// a processor with AVX2, the loop made for the number of tests and for
// whether they share one offset. Gives the first candidate of the whole
// blocks below `end`, or `end` with `position` moved past them.
// Hand-written: the candidate search is most of the default reading's
// work, and SSE2 takes twice the instructions.
__attribute__((target("avx2"))) std::size_t findAnyCandidateAvx2(const unsigned char* bytes, std::size_t& position,
                                                                 std::size_t end, std::span<const CandidateTest> tests) {
    WideTest wide[4];
    const std::size_t count = tests.size();
    bool oneOffset = true;
    for (std::size_t t = 0; t < count; ++t) {
        const CandidateTest& test = tests[t];
        oneOffset = oneOffset && test.offset == tests[0].offset;
        wide[t] = {test.offset, _mm256_set1_epi8(static_cast<char>(test.firstMask)),
                   _mm256_set1_epi8(static_cast<char>(test.first)), _mm256_set1_epi8(static_cast<char>(test.secondMask)),
                   _mm256_set1_epi8(static_cast<char>(test.second))};
    }
    switch (count) {
        case 1: return scanBlocksAvx2<1, true>(bytes, position, end, wide);
        case 2: return scanBlocksAvx2<2>(bytes, position, end, wide, oneOffset);
        case 3: return scanBlocksAvx2<3>(bytes, position, end, wide, oneOffset);
        default: return scanBlocksAvx2<4>(bytes, position, end, wide, oneOffset);
    }
}

}  // namespace
#endif

std::size_t findAnyCandidate(const unsigned char* bytes, std::size_t from, std::size_t end,
                             std::span<const CandidateTest> tests) {
    std::size_t position = from;
    if (tests.empty() || tests.size() > 4) return end;
#if defined(FACETOR_HAVE_AVX2_PATHS)
    if (processorHasAvx2()) {
        if (const std::size_t found = findAnyCandidateAvx2(bytes, position, end, tests); found < end) return found;
    }
#endif
#if defined(__SSE2__)
    struct Wide {
        std::size_t offset;
        __m128i firstMask, first, secondMask, second;
    };
    Wide wide[4];
    for (std::size_t t = 0; t < tests.size(); ++t) {
        const CandidateTest& test = tests[t];
        wide[t] = {test.offset, _mm_set1_epi8(static_cast<char>(test.firstMask)), _mm_set1_epi8(static_cast<char>(test.first)),
                   _mm_set1_epi8(static_cast<char>(test.secondMask)), _mm_set1_epi8(static_cast<char>(test.second))};
    }
    const std::size_t count = tests.size();
    const auto hits = [&](std::size_t at) {
        __m128i any = _mm_setzero_si128();
        for (std::size_t t = 0; t < count; ++t) {
            const Wide& w = wide[t];
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + w.offset));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + w.offset + 1));
            any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(here, w.firstMask), w.first),
                                                  _mm_cmpeq_epi8(_mm_or_si128(next, w.secondMask), w.second)));
        }
        return any;
    };
    if (const std::size_t found = firstMarked(position, end, hits); found < end) return found;
#endif
    for (; position < end; ++position) {
        for (const CandidateTest& test : tests) {
            if (test.at(bytes, position)) return position;
        }
    }
    return end;
}

}  // namespace facetor
