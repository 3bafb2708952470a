// The group-0 pairs of a fuzzed text found a few bytes to a thread agree
// with one reader's from the start: the first byte chooses the threads and
// the chunk size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/text/group_pairs.h"
#include "runtime/text/group_zero_index.h"
#include "runtime/text/plain_text.h"

namespace {

bool kept(std::string_view name) { return !name.empty() && (name[0] == 'S' || name[0] == '3'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace facetor;
    if (size == 0) return 0;
    const Parallelism parallelism{1u + data[0] % 4u, 1u + data[0] / 4u};
    const ScanText text(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::vector<std::size_t> inTurn;
    GroupPairReader reader(text);
    std::uint64_t passed = 0;
    std::size_t start = 0;
    while (const auto pair = reader.nextOfGroupZero(start, passed)) {
        if (kept(trimmedValue(text, *pair))) inTurn.push_back(start);
    }
    const GroupZeroIndex index(text, kept, parallelism);
    if (!std::equal(index.starts().begin(), index.starts().end(), inTurn.begin(), inTurn.end())) std::abort();
    return 0;
}
