// The exchange sort is not stable: the order among surfaces with equal keys
// is exactly the one its exchanges produce, and stored files depend on it.
// The keys are read once from each surface's first edge and replaced by
// their ranks (equal keys, equal ranks), which the sort then compares in
// their stead. A pass of the sort exchanges only where a key greater than
// every one before it in the pass stands, so the stretches between such
// keys are passed over by a search for the next greater rank, sixteen
// ranks a step; the surfaces are then renumbered in one pass.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/cleanup/cleanup.h"

namespace facetor {

namespace {

// Plane constant, then normal Z, Y and X, each compared as signed: packed
// into two unsigned words (sign bits flipped) that compare the same way.
struct SortKey {
    std::uint64_t high, low;
    friend bool operator<(const SortKey& a, const SortKey& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
    friend bool operator==(const SortKey&, const SortKey&) = default;
};

std::uint64_t biased(std::int32_t value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }

SortKey keyOf(const Edge& edge) {
    const Plane& p = edge.plane;
    return {biased(p.constant) << 32 | biased(p.normalZ), biased(p.normalY) << 32 | biased(p.normalX)};
}

// Each key's place among the distinct keys, so that ranks compare as the
// keys do. Ranks stay below 2^31 (at most one per surface).
std::vector<std::int32_t> ranksOf(const std::vector<SortKey>& keys) {
    std::vector<SortKey> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::int32_t> ranks(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        ranks[k] = static_cast<std::int32_t>(std::lower_bound(distinct.begin(), distinct.end(), keys[k]) - distinct.begin());
    }
    return ranks;
}

// The first position in [from, end) whose rank is greater than `rank`, or end.
std::uint32_t nextGreater(const std::vector<std::int32_t>& ranks, std::uint32_t from, std::uint32_t end,
                          std::int32_t rank) {
    std::uint32_t j = from;
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi32(rank);
    const auto greater = [&ranks, &bound](std::uint32_t at) {
        return _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ranks.data() + at)), bound);
    };
    // Sixteen ranks a step through the long stretches, then four.
    for (; j + 16 <= end; j += 16) {
        const __m128i any = _mm_or_si128(_mm_or_si128(greater(j), greater(j + 4)), _mm_or_si128(greater(j + 8), greater(j + 12)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; j + 4 <= end; j += 4) {
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(greater(j)));
        if (mask != 0) return j + static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; j < end; ++j) {
        if (ranks[j] > rank) return j;
    }
    return end;
}

}  // namespace

bool sortSurfaces(ModelStore& model, bool sortBySurfaceNormal) {
    const std::uint32_t count = model.surfaceCount;
    if (!sortBySurfaceNormal || count < 2) return false;

    const std::vector<std::uint32_t> firstEdges = model.firstEdges();
    std::vector<std::uint32_t> surfaceOrder(count);
    std::vector<SortKey> keys(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        surfaceOrder[k] = k;
        keys[k] = keyOf(model.edges[firstEdges[k]]);
    }
    std::vector<std::int32_t> ranks = ranksOf(keys);

    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        for (std::uint32_t j = nextGreater(ranks, i + 1, count, ranks[i]); j < count;
             j = nextGreater(ranks, j + 1, count, ranks[i])) {
            std::swap(ranks[i], ranks[j]);
            std::swap(surfaceOrder[i], surfaceOrder[j]);
        }
    }

    // The surface at sorted position k gets the number k.
    std::vector<std::uint32_t> newNumbers(count);
    for (std::uint32_t k = 0; k < count; ++k) newNumbers[surfaceOrder[k]] = k;
    model.renumberSurfaces(newNumbers);
    return true;
}

}  // namespace facetor
