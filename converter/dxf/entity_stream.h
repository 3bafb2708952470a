// A drawing's entities one at a time, in file order: an entity is the run
// of pairs from its group-0 pair to the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "converter/dxf/drawing_pairs.h"

namespace facetor {

struct Entity {
    std::string_view name;          // the group-0 value, blanks left out
    std::vector<DrawingPair> pairs;  // after the group-0 pair
    std::size_t offset = 0;          // where its group-0 pair starts

    bool is(std::string_view upperName) const;
    // The first pair of a code, if any.
    const DrawingPair* find(std::int32_t code) const;
};

class EntityStream {
public:
    // From a position at which a pair starts; pairs before the first
    // group 0 belong to no entity.
    EntityStream(const ScanText& text, std::size_t from) : pairs_(text, from) { advance(); }

    // The next whole entity, or none at the end of the pairs. Only the
    // entity at hand is kept: the pairs of one that `wanted` turns down are
    // passed over.
    template <class Wanted>
    bool next(Entity& entity, const Wanted& wanted) {
        if (!pending_) return false;
        entity.name = pending_->trimmed();
        entity.offset = pending_->offset;
        entity.pairs.clear();
        const bool keep = wanted(entity);
        for (advance(); pending_ && pending_->code != 0; advance()) {
            if (keep) entity.pairs.push_back(*pending_);
        }
        return true;
    }
    bool next(Entity& entity) {
        return next(entity, [](const Entity&) { return true; });
    }
    // Where the entity that `next` gives next starts.
    std::size_t nextStart() const { return pending_ ? pending_->offset : pairs_.position(); }
    // The pairs read so far.
    std::uint64_t pairsRead() const { return pairsRead_; }

private:
    void advance() {
        pending_ = pairs_.next();
        ++pairsRead_;
        while (!started_ && pending_ && pending_->code != 0) {
            pending_ = pairs_.next();
            ++pairsRead_;
        }
        started_ = true;
    }

    DrawingPairs pairs_;
    std::optional<DrawingPair> pending_;
    bool started_ = false;
    std::uint64_t pairsRead_ = 0;
};

}  // namespace facetor
