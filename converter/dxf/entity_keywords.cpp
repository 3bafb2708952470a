#include "converter/dxf/entity_keywords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "converter/dxf/dxf_scan.h"
#include "converter/model/layer_table.h"
#include "runtime/text/number_parse.h"
#include "runtime/text/text_search.h"

namespace facetor {

namespace {

// How far after a POLYLINE its "8" and "70" are looked for while the thread
// that found it passes: real headers take a few hundred bytes. Beyond it,
// where the next POLYLINE is farther, they are looked for again once it is
// known.
constexpr std::size_t kHeadWindow = 4096;

// A POLYLINE's head as far as its thread read it.
struct SeenHead {
    std::size_t position = 0;
    std::size_t reach = 0;  // where the searches stopped
    std::optional<std::size_t> layerCode, flagsCode;
    std::size_t layerName = 0;
    std::uint32_t flags = 0;  // as parseShortInteger gives them
};

// The "8" and the "70" after it, in [position, end).
SeenHead readHead(const ScanText& text, std::size_t position, std::size_t end) {
    SeenHead head;
    head.position = position;
    head.reach = end;
    head.layerCode = findKeyword(text, "8", position, end);
    if (!head.layerCode) return head;
    head.layerName = skipToken(text, *head.layerCode);
    head.flagsCode = findKeyword(text, "70", skipToken(text, head.layerName), end);
    if (head.flagsCode) head.flags = parseShortInteger(text, skipToken(text, *head.flagsCode));
    return head;
}

// What the polyface pass needs of each POLYLINE of one thread's chunk, each
// settled once the next one is known: a search of the head found before
// the next POLYLINE is the one that the pass, which stops there, makes.
class Share {
public:
    explicit Share(const ScanText& text) : text_(text) {}

    void see(std::size_t position) {
        if (pending_) settle(position);
        pending_ = readHead(text_, position, std::min(text_.size(), position + kHeadWindow));
    }
    // The POLYLINEs seen: those settled and the one at hand.
    std::size_t seen() const { return polylines.size() + (pending_ ? 1 : 0); }
    // The chunk's last one, with where the next POLYLINE stands.
    void finish(std::size_t next) {
        if (pending_) settle(next);
        pending_.reset();
    }

    std::vector<PlainPolyline> polylines;  // settled, in order

private:
    void settle(std::size_t next) {
        SeenHead head = *pending_;
        const bool found = head.layerCode && head.flagsCode;
        if (!found && head.reach < next) head = readHead(text_, head.position, next);
        PlainPolyline& polyline = polylines.emplace_back();
        polyline.firstOfShare = polylines.size() == 1;
        if (!head.layerCode || *head.layerCode >= next) return;
        if (head.layerName - head.position > UINT32_MAX) return;
        polyline.layerName = static_cast<std::uint32_t>(head.layerName - head.position);
        if (!head.flagsCode || *head.flagsCode >= next || head.flags == 64) return;
        polyline.plain = true;
        polyline.repeatsLayer = !layers_.insert(LayerTable::nameAt(text_, head.layerName)).second;
    }

    const ScanText& text_;
    std::optional<SeenHead> pending_;
    std::unordered_set<std::string_view> layers_;
};

}  // namespace

std::unique_ptr<EntityKeywords> indexEntityKeywords(const ScanText& text) {
    const Parallelism parallelism = parallelismFor(text.size());
    if (chunkCount(text.size(), parallelism) < 2) return nullptr;
    const std::size_t chunks = WordIndex::chunksFor(text, parallelism);
    std::vector<Share> shares(chunks, Share(text));
    constexpr std::size_t kPolyline = 1;  // the word's number
    WordIndex index(text, {"3DFACE", "POLYLINE"}, kKeywordFollowLimit, parallelism, [&](const WordIndex::Seen& seen) {
        if (seen.word == kPolyline) shares[seen.chunk].see(seen.position);
    });
    // Each chunk's last one: its next is the first of a later chunk.
    const std::vector<std::size_t>& positions = index.matchesOf("POLYLINE")->positions;
    std::size_t seen = 0;
    for (Share& share : shares) {
        seen += share.seen();
        share.finish(seen < positions.size() ? positions[seen] : text.size());
    }
    std::vector<PlainPolyline> polylines;
    polylines.reserve(positions.size());
    for (const Share& share : shares) polylines.insert(polylines.end(), share.polylines.begin(), share.polylines.end());
    return std::make_unique<EntityKeywords>(EntityKeywords{std::move(index), std::move(polylines)});
}

}  // namespace facetor
