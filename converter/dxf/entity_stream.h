// A drawing's entities one at a time, in file order: an entity is the run
// of pairs from its group-0 pair to the next one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "converter/dxf/drawing_pairs.h"
#include "runtime/text/group_zero_index.h"
#include "runtime/text/plain_text.h"

namespace facetor {

// The entities the reading pair by pair tells apart.
enum class EntityKind : std::uint8_t {
    other, face, polyline, vertex, mesh, insert, block, endBlock, section, endSection,
    acis,  // a solid, region or surface kept as ACIS data, without a mesh
};

// The kind of an entity name, compared without regard to case.
EntityKind entityKind(std::string_view name);

struct Entity {
    std::string_view name;          // the group-0 value, blanks left out
    EntityKind kind = EntityKind::other;
    std::vector<DrawingPair> pairs;  // after the group-0 pair
    std::size_t offset = 0;          // where its group-0 pair starts

    // The first pair of a code, if any.
    const DrawingPair* find(std::int32_t code) const;
};

class EntityStream {
public:
    // From a position at which a pair starts; pairs before the first
    // group 0 belong to no entity. With an index of a text drawing's
    // group-0 pairs, an entity turned down is followed by the next one the
    // index holds: the entities it leaves out between them are not given,
    // and pairsRead counts only the pairs read.
    EntityStream(const ScanText& text, std::size_t from, const GroupZeroIndex* index = nullptr)
        : pairs_(text, from), index_(pairs_.binary() ? nullptr : index) {
        advance();
    }

    // The next whole entity, or none at the end of the pairs. Only the
    // entity at hand is kept: the pairs of one that `wanted` turns down are
    // passed over.
    template <class Wanted>
    bool next(Entity& entity, const Wanted& wanted) {
        return next(entity, wanted, [](std::size_t) { return false; });
    }
    // With an index: the entries that the stream passes to, one after an
    // entity turned down, are offered to `taken` (by where they start)
    // first; those it takes are passed over unread, the text not looked at.
    template <class Wanted, class Taken>
    bool next(Entity& entity, const Wanted& wanted, const Taken& taken) {
        return next(entity, wanted, taken, [](const Entity&) { return false; });
    }
    // With `enough`, asked after each pair of a wanted entity is read:
    // where it says the entity is known well enough, the entity is given
    // with the pairs read so far and the rest are passed over, as those of
    // an entity turned down are.
    template <class Wanted, class Taken, class Enough>
    bool next(Entity& entity, const Wanted& wanted, const Taken& taken, const Enough& enough) {
        if (!pending_) return false;
        entity.name = pending_->trimmed();
        entity.kind = entityKind(entity.name);
        entity.offset = pending_->offset;
        entity.pairs.clear();
        if (!wanted(entity)) {
            passOver(entity, taken);
            return true;
        }
        for (advance(); pending_ && pending_->code != 0; advance()) {
            entity.pairs.push_back(*pending_);
            if (enough(entity)) {
                passOver(entity, taken);
                return true;
            }
        }
        return true;
    }
    bool next(Entity& entity) {
        return next(entity, [](const Entity&) { return true; });
    }
    // Where the entity that `next` gives next is the first of a run of the
    // index's run word, passes the run without reading it, so that `next`
    // gives the entity after it; gives whether it did.
    bool passRun() {
        if (index_ == nullptr || index_->runWord().empty() || !pendingNamed(index_->runWord())) return false;
        const auto end = index_->runEndAfter(pending_->offset);
        if (!end) {
            pending_.reset();
            return true;
        }
        pairs_.moveTo(*end);
        pending_ = pairs_.next();
        ++pairsRead_;
        return true;
    }
    // Where the entity after the run that passRun would pass starts (the
    // next entity where no run begins next), without moving; none where
    // the pairs end first. Only with an index.
    std::optional<std::size_t> startAfterRun() const {
        return pendingNamed(index_->runWord()) ? index_->runEndAfter(pending_->offset) : pendingStart();
    }
    // Where the entity that `next` gives next starts, and whether it is
    // named `name` (upper case); none and false at the end of the pairs.
    std::optional<std::size_t> pendingStart() const {
        return pending_ ? std::optional<std::size_t>(pending_->offset) : std::nullopt;
    }
    bool pendingNamed(std::string_view name) const {
        return pending_ && pending_->code == 0 && sameFolded(pending_->trimmed(), name);
    }

    // Where the entity that `next` gives next starts.
    std::size_t nextStart() const { return pending_ ? pending_->offset : pairs_.position(); }
    // The pairs read so far.
    std::uint64_t pairsRead() const { return pairsRead_; }

private:
    // From within the entity at hand to the next one.
    template <class Taken>
    void passOver(const Entity& entity, const Taken& taken) {
        if (index_ != nullptr) {
            passToIndexed(entity.offset + 1, taken);
        } else {
            pending_ = pairs_.nextEntityStart(pairsRead_);
        }
    }

    template <class Taken>
    void passToIndexed(std::size_t from, const Taken& taken) {
        // The stream only moves forward: the next entry is looked for from
        // the last one, a few steps one by one, then by halves.
        const std::span<const std::size_t> starts = index_->starts();
        auto next = starts.begin() + static_cast<std::ptrdiff_t>(std::min(indexed_, starts.size()));
        if (next != starts.begin() && next[-1] >= from) next = starts.begin();
        for (int step = 0; step < 4 && next != starts.end() && *next < from; ++step) ++next;
        if (next != starts.end() && *next < from) next = std::lower_bound(next, starts.end(), from);
        while (next != starts.end() && taken(*next)) ++next;
        indexed_ = static_cast<std::size_t>(next - starts.begin());
        if (next == starts.end()) {
            pending_.reset();
            return;
        }
        // The entities the index leads to lie far apart: the one a few
        // steps ahead is asked of memory now, so that it is there when the
        // walk gets to it.
        if (starts.end() - next > kAhead) __builtin_prefetch(pairs_.text().bytes() + next[kAhead]);
        pairs_.moveTo(*next);
        pending_ = pairs_.next();
        ++pairsRead_;
    }
    void advance() {
        pending_ = started_ ? pairs_.next() : pairs_.nextEntityStart(pairsRead_);
        ++pairsRead_;
        started_ = true;
    }

    static constexpr std::ptrdiff_t kAhead = 32;

    DrawingPairs pairs_;
    const GroupZeroIndex* index_;
    std::size_t indexed_ = 0;  // the index entry passed to last
    std::optional<DrawingPair> pending_;
    bool started_ = false;
    std::uint64_t pairsRead_ = 0;
};

}  // namespace facetor
