// The exchange sort is not stable: the order among surfaces with equal keys
// is exactly the one its exchanges produce, and stored files depend on it.
// That order is worked out here without the exchanges, which a torus of a
// thousand faces makes by the hundred thousand.
//
// Pass i of the exchange sort moves each record of the pass (a key greater
// than every one before it in the pass) to the place of the next record, and
// the last record, the leftmost greatest key, to place i. Seen from the
// surfaces of one key v, among those of key v or greater in the order they
// were read: each pass takes away the first surface of a greater key, and
// where surfaces of key v stand before it, the first of them moves behind the
// others that stand before it (it is the pass's record of key v, and the
// greater key's place is its next). So the surfaces of key v come out in the
// order of a ring that takes them in reading order, each put in before the
// ring's head, whose head steps on by one for every surface of a greater key
// that follows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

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

// Counts over places 0 to n - 1 (a Fenwick tree).
class PlaceCounts {
public:
    explicit PlaceCounts(std::uint32_t n, std::uint32_t initial = 0) : tree_(n + 1, 0) {
        for (std::uint32_t k = 1; k <= n; ++k) {
            tree_[k] += initial;
            const std::uint32_t up = k + (k & (0u - k));
            if (up <= n) tree_[up] += tree_[k];
        }
    }
    void add(std::uint32_t place, std::uint32_t amount) {
        for (std::uint32_t k = place + 1; k < tree_.size(); k += k & (0u - k)) tree_[k] += amount;
    }
    void remove(std::uint32_t place) {
        for (std::uint32_t k = place + 1; k < tree_.size(); k += k & (0u - k)) --tree_[k];
    }
    // The count over places before `place`.
    std::uint32_t before(std::uint32_t place) const {
        std::uint32_t sum = 0;
        for (std::uint32_t k = place; k > 0; k -= k & (0u - k)) sum += tree_[k];
        return sum;
    }
    // The place where the count reaches rank + 1 (each count 0 or 1).
    std::uint32_t placeOfRank(std::uint32_t rank) const {
        std::size_t place = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (place + step < tree_.size() && tree_[place + step] <= rank) {
                place += step;
                rank -= tree_[place];
            }
        }
        return static_cast<std::uint32_t>(place);
    }

private:
    std::vector<std::uint32_t> tree_;
};

// The surfaces of one key in the order the exchange sort gives them, after
// `greater` (the places of every surface of a greater key) and `greaterCount`.
void placeEqualKeys(const std::uint32_t* places, std::uint32_t n, const PlaceCounts& greater,
                    std::uint32_t greaterCount, std::vector<std::uint32_t>& order) {
    if (n == 1) {
        order.push_back(places[0]);
        return;
    }
    // The ring as a list from its first surface: where each surface goes in
    // when it is put in, and at the end where the head is.
    std::vector<std::uint32_t> putAt(n);
    std::uint32_t size = 0;
    std::uint32_t head = 0;
    for (std::uint32_t j = 0; j < n; ++j) {
        putAt[j] = head == 0 ? size : head++;
        ++size;
        const std::uint32_t following = (j + 1 < n ? greater.before(places[j + 1]) : greaterCount) - greater.before(places[j]);
        head = static_cast<std::uint32_t>((std::uint64_t{head} + following) % size);
    }
    // A later surface put in at or before a place shifts the earlier ones
    // behind it: taken from the last, each takes the free slot of its rank.
    std::vector<std::uint32_t> ring(n);
    PlaceCounts free(n, 1);
    for (std::uint32_t j = n; j-- > 0;) {
        const std::uint32_t slot = free.placeOfRank(putAt[j]);
        ring[slot] = places[j];
        free.remove(slot);
    }
    const auto headAt = ring.begin() + static_cast<std::ptrdiff_t>(head);
    order.insert(order.end(), headAt, ring.end());
    order.insert(order.end(), ring.begin(), headAt);
}

}  // namespace

bool sortSurfaces(ModelStore& model, bool sortBySurfaceNormal) {
    const std::uint32_t count = model.surfaceCount;
    if (!sortBySurfaceNormal || count < 2) return false;

    const std::vector<std::uint32_t> firstEdges = model.firstEdges();
    std::vector<SortKey> keys(count);
    for (std::uint32_t k = 0; k < count; ++k) keys[k] = keyOf(model.edges[firstEdges[k]]);

    // Greatest key first; surfaces of one key in reading order.
    std::vector<std::uint32_t> byKey(count);
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        const SortKey& first = keys[a];
        const SortKey& second = keys[b];
        if (first == second) return a < b;
        return second < first;
    });

    std::vector<std::uint32_t> surfaceOrder;
    surfaceOrder.reserve(count);
    PlaceCounts greater(count);
    for (std::uint32_t from = 0; from < count;) {
        std::uint32_t to = from + 1;
        while (to < count && keys[byKey[to]] == keys[byKey[from]]) ++to;
        placeEqualKeys(byKey.data() + from, to - from, greater, from, surfaceOrder);
        for (std::uint32_t k = from; k < to; ++k) greater.add(byKey[k], 1);
        from = to;
    }

    // The surface at sorted position k gets the number k.
    std::vector<std::uint32_t> newNumbers(count);
    for (std::uint32_t k = 0; k < count; ++k) newNumbers[surfaceOrder[k]] = k;
    model.renumberSurfaces(newNumbers);
    return true;
}

}  // namespace facetor
