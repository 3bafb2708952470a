// The drawing is walked once for the 3DFACEs of the model space, noting
// where each block is defined and where each mesh and insert of the model
// space starts; the meshes are then read from where they start. A block's
// entities are read again, from where the block starts, for every copy
// that an INSERT places. Only the entity or the mesh at hand is kept.
#include "converter/dxf/pair_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "converter/dxf/block_placement.h"
#include "converter/dxf/drawing_pairs.h"
#include "converter/dxf/entity_stream.h"
#include "converter/dxf/face_reader.h"
#include "converter/model/messages.h"
#include "runtime/text/number_format.h"
#include "runtime/text/plain_text.h"

namespace facetor {

namespace {

enum class Pass { faces, meshes };

// What each kind of entity is to the model-space reader, in one place.
struct KindRole {
    bool walked;      // its pairs are read in the walk of the drawing
    bool indexed;     // the group-0 index of a large drawing holds it (the walk meets it)
    bool placedFace;  // its pairs are read where a block is placed for its faces
    bool placedMesh;  // ... for its meshes
    bool endsBlock;   // a block's entities end before it
};

constexpr KindRole roleOf(EntityKind kind) {
    switch (kind) {
        case EntityKind::face: return {true, true, true, false, false};
        case EntityKind::polyline:
        case EntityKind::mesh: return {true, true, false, true, false};
        case EntityKind::insert: return {true, true, true, true, false};
        case EntityKind::section: return {true, true, false, false, false};
        case EntityKind::block: return {true, true, false, false, true};
        case EntityKind::endBlock:
        case EntityKind::endSection: return {false, true, false, false, true};
        case EntityKind::acis: return {false, true, false, false, false};  // counted, not read
        case EntityKind::vertex:
        case EntityKind::other: return {false, false, false, false, false};
    }
    return {};
}

// Inserts inside blocks may nest this deep; deeper is taken for a block
// that places itself by way of others.
constexpr int kDeepestInsert = 16;
// What placing blocks may cost in all (an array insert of a large block
// could otherwise run for hours): about half a second's reading, counted in
// pairs, or for a large drawing 64 times the reading of its own pairs (as
// many as kBytesPerPair bytes each), so that what is refused is a drawing
// whose placed blocks come to far more than the file. Every pair read
// counts, a long value counts a pair for every kBytesPerPair bytes, every
// copy placed counts kPlacementCost however little its block holds, and
// every point placed kPlacedPointCost. A block whose copies give no surface
// is not placed, and costs nothing.
constexpr std::uint64_t kLeastPlacedPairs = std::uint64_t{1} << 25;
constexpr std::uint64_t kPlacedPerPairRead = 64;
constexpr std::uint64_t kBytesPerPair = 16;
constexpr std::uint64_t kPlacementCost = 32;
// A point placed is worked out and turned into the number rule's value: as
// long as reading 64 pairs (measured: about 3 microseconds).
constexpr std::uint64_t kPlacedPointCost = 64;

std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return folded;
}

struct Block {
    std::string name;
    std::size_t contents = 0;  // where its first entity starts
    Vector3 base{};
    std::vector<std::string> inserts;  // the blocks its INSERTs place, case folded
    // Known to place only defined blocks, however deep (found once, kept).
    mutable bool placeable = false;
    // Whether its own entities may give surfaces, or name their layers, in
    // each pass: faces (or solids, which are counted), and polylines and
    // meshes.
    bool holdsFaces = false, holdsMeshes = false;
    // Whether a copy gives no surface in a pass, its blocks' copies with it
    // (found once, kept): such a block is not placed at all.
    mutable std::optional<bool> givesNothing[2];
};

// The layer an entity is drawn on: its own, or where that is "0" and a
// block's insert placed it, the insert's.
using InheritedLayer = std::optional<std::string_view>;

// What the walk needs of a POLYLINE, read for every indexed POLYLINE of a
// large drawing at once, a share of them to a thread: a plan's tens of
// thousands of polylines lie all over the file, and reading their headers
// one after the other, in the walk, waits on memory for each.
struct PolylineHead {
    std::size_t offset = 0;
    std::int32_t flags = 0;
    bool paperSpace = false;
    std::string_view layer;            // as the drawing names it; "0" where it names none
    std::optional<std::size_t> after;  // where the entity after its vertices starts
    std::size_t firstSame = 0;         // the first head of its share with the same layer name
    bool kept = false;                 // met by the walk in the model space, for the second pass
    bool afterIsVertex = false;        // while the index is made: `after` is where its VERTEX records begin
};

// The heads read before the walk, in order, each share's as its thread
// found them: one list of them all would be a copy into new memory, whose
// every page the system must first provide.
class PolylineHeads {
public:
    PolylineHeads() = default;
    explicit PolylineHeads(std::vector<std::vector<PolylineHead>> shares) : shares_(std::move(shares)) {
        for (const std::vector<PolylineHead>& share : shares_) size_ += share.size();
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The head of the POLYLINE at `offset`, or none; asked for in file
    // order, found by a cursor from the last one.
    PolylineHead* find(std::size_t offset) {
        for (; share_ < shares_.size(); ++share_, next_ = 0) {
            std::vector<PolylineHead>& share = shares_[share_];
            while (next_ < share.size() && share[next_].offset < offset) ++next_;
            if (next_ < share.size()) return share[next_].offset == offset ? &share[next_] : nullptr;
        }
        return nullptr;
    }

    // The kept heads in order, one at a time, from the first on once the
    // cursor is back at the start.
    void rewind() { share_ = next_ = 0; }
    const PolylineHead* nextKept() {
        for (; share_ < shares_.size(); ++share_, next_ = 0) {
            const std::vector<PolylineHead>& share = shares_[share_];
            while (next_ < share.size()) {
                const PolylineHead& head = share[next_++];
                if (head.kept) return &head;
            }
        }
        return nullptr;
    }

private:
    std::vector<std::vector<PolylineHead>> shares_;
    std::size_t size_ = 0;
    std::size_t share_ = 0, next_ = 0;  // the cursor
};

// A mesh, polyline or insert of the model space without a head read
// before the walk, read after the walk; a polyline that is no mesh by what
// the walk read of its head.
struct Later {
    explicit Later(std::size_t at) : offset(at) {}
    std::size_t offset;
    const PolylineHead* plain = nullptr;  // of a polyline that is no mesh: its head
};

// Beyond this many POLYLINEs their heads would take more memory than the
// walk saves time: the walk reads them itself.
constexpr std::size_t kMostPolylineHeads = std::size_t{1} << 22;

class ModelSpaceReader {
public:
    explicit ModelSpaceReader(Reading& reading)
        : reading_(reading), model_(reading.model), text_(reading.input),
          mostPlacedPairs_(std::max(kLeastPlacedPairs, text_.size() / kBytesPerPair * kPlacedPerPairRead)) {}

    void read() {
        indexLargeDrawing();
        walkDrawing();
        placeWaitingInserts();
        readMeshesAndInserts();
        warnOfSolids();
    }

private:
    enum class Section { none, entities, blocks, other };

    // A large text drawing: the entities the walk looks at are found first,
    // a chunk of the text to a thread. Reading every pair keeps a processor
    // busy: a quarter of a MiB is worth a thread. Below a MiB the index
    // costs more than it saves where most entities are wanted (a drawing of
    // faces alone): this thread walks its own chunk first.
    void indexLargeDrawing() {
        const Parallelism parallelism = parallelismFor(text_.size(), std::size_t{256} << 10);
        if (isBinaryDrawing(text_) || text_.size() < (std::size_t{1} << 20) ||
            chunkCount(text_.size(), parallelism) < 2) {
            return;
        }
        // The runs of VERTEX records too (a polyline that is not read is
        // passed to the entity after its vertices in one step), and the
        // POLYLINEs' heads, read where the index meets them, so that the
        // walk reads none of their pairs.
        const std::size_t chunks = GroupZeroIndex::chunksFor(text_, parallelism);
        std::vector<HeadChunk> headChunks(chunks);
        index_.emplace(
            text_,
            [&](const GroupZeroIndex::Candidate& candidate) {
                const EntityKind kind = entityKind(candidate.value);
                if (kind == EntityKind::polyline) readHead(candidate.start, chunks, headChunks[candidate.chunk]);
                return roleOf(kind).indexed;
            },
            parallelism, "VERTEX");
        heads_ = headsOf(headChunks, *index_);
    }

    const GroupZeroIndex* index() const { return index_ ? &*index_ : nullptr; }

    bool outsideModelSpace() const {
        return insideBlock_ || section_ == Section::blocks || section_ == Section::other;
    }

    // A POLYLINE with a head, met in the walk: kept for the second pass
    // where it lies in the model space, its pairs not read.
    void keepPolyline(PolylineHead& head) const {
        if (!outsideModelSpace() && !head.paperSpace) head.kept = true;
    }

    // Whether the walk reads the entity's pairs. A POLYLINE at hand with a
    // head is kept where the stream asks this: before the stream passes on
    // to the ones after it (the heads are found in file order).
    bool walked(const Entity& entity) {
        placesNothing_ = false;
        headAtHand_ =
            entity.kind == EntityKind::polyline && !heads_.empty() ? heads_.find(entity.offset) : nullptr;
        if (headAtHand_ != nullptr) keepPolyline(*headAtHand_);
        endsPart_ = entity.kind == EntityKind::endSection || entity.kind == EntityKind::endBlock;
        return roleOf(entity.kind).walked && headAtHand_ == nullptr;
    }

    // The index's entries that have heads are taken as the stream passes to
    // them, without looking at the text (a plan's tens of thousands of
    // polylines); not past the end of a section or a block, which the walk
    // has yet to see.
    bool taken(std::size_t offset) {
        PolylineHead* head = heads_.empty() || endsPart_ ? nullptr : heads_.find(offset);
        if (head == nullptr) return false;
        keepPolyline(*head);
        if (insideBlock_ && defining_ != nullptr) defining_->holdsMeshes = true;
        return true;
    }

    // The walk of the whole drawing: its sections and blocks followed, the
    // model space's 3DFACEs drawn, its meshes and inserts noted.
    void walkDrawing() {
        Entity entity;
        const auto walkedHere = [this](const Entity& e) { return walked(e); };
        const auto takenHere = [this](std::size_t offset) { return taken(offset); };
        const auto enoughHere = [this](const Entity& e) { return readEnough(e); };
        for (EntityStream stream(text_, 0, index()); stream.next(entity, walkedHere, takenHere, enoughHere);) {
            if (followsStructure(entity, stream)) continue;
            if (insideBlock_ && defining_ != nullptr) noteBlockEntity(*defining_, entity);
            if (placesNothing_ || headAtHand_ != nullptr || outsideModelSpace() || inPaperSpace(entity)) continue;
            walkModelSpaceEntity(entity, stream);
        }
    }

    // Whether the walk knows enough of an entity before its last pair: an
    // INSERT is known by the name of its block where it lies in a block's
    // definition, or where that block places nothing in either pass (a
    // plan's thousands of copies of one symbol): the rest of its pairs are
    // passed over.
    bool readEnough(const Entity& entity) {
        if (entity.kind != EntityKind::insert || entity.pairs.back().code != 2) return false;
        if (outsideModelSpace()) return true;
        const Block* block = findBlock(entity);
        placesNothing_ = block != nullptr && isPlaceable(*block) && givesNothing(*block, Pass::faces) &&
                         givesNothing(*block, Pass::meshes);
        return placesNothing_;
    }

    // Sections and blocks: whether the entity is one of their bounds.
    bool followsStructure(const Entity& entity, const EntityStream& stream) {
        switch (entity.kind) {
            case EntityKind::section: {
                const std::string_view value = nameOf(entity);
                section_ = sameFolded(value, "ENTITIES") ? Section::entities
                           : sameFolded(value, "BLOCKS") ? Section::blocks
                                                         : Section::other;
                return true;
            }
            case EntityKind::endSection:
                section_ = Section::none;
                insideBlock_ = false;
                return true;
            case EntityKind::block:
                defining_ = defineBlock(entity, stream.nextStart());
                insideBlock_ = true;
                return true;
            case EntityKind::endBlock:
                insideBlock_ = false;
                defining_ = nullptr;
                return true;
            default: return false;
        }
    }

    void walkModelSpaceEntity(const Entity& entity, const EntityStream& stream) {
        if (entity.kind == EntityKind::face) {
            drawFace(entity, nullptr, std::nullopt);
        } else if (entity.kind == EntityKind::polyline || entity.kind == EntityKind::mesh) {
            later_.emplace_back(entity.offset);
            // A polyline that is no mesh only names its layer and ends where
            // its vertices do: both known here, where the index finds that
            // end (a large drawing's plans and contours hold tens of
            // thousands of them).
            Later& polyline = later_.back();
            if (index_ && entity.kind == EntityKind::polyline && !isMeshPolyline(flagsOf(entity))) {
                PolylineHead& inWalk = headsInWalk_.emplace_back();
                inWalk.layer = layerNameOf(entity, std::nullopt);
                inWalk.after = stream.startAfterRun();
                polyline.plain = &inWalk;
            }
        } else if (entity.kind == EntityKind::insert) {
            // Placed at once where every block it reaches is defined by now;
            // otherwise once the whole drawing has been walked. The second
            // pass places it again for its meshes, unless its block is known
            // to give none: then the insert is not read again.
            const Block* block = findBlock(entity);
            const bool placeable = block != nullptr && isPlaceable(*block);
            if (!placeable || !givesNothing(*block, Pass::meshes)) later_.emplace_back(entity.offset);
            if (placeable) {
                drawInsert(entity, Pass::faces, nullptr, std::nullopt, 0);
            } else {
                waiting_.push_back(entity.offset);
            }
        } else if (entity.kind == EntityKind::acis) {
            ++acisEntities_;
        }
    }

    // The inserts met before their block's definition, for their faces.
    void placeWaitingInserts() {
        Entity entity;
        for (const std::size_t start : waiting_) {
            EntityStream stream(text_, start);
            stream.next(entity);
            drawInsert(entity, Pass::faces, nullptr, std::nullopt, 0);
        }
    }

    // The second pass: the kept heads and the model space's meshes and
    // inserts, in file order.
    void readMeshesAndInserts() {
        std::vector<char> entered(heads_.size(), 0);  // a head whose layer name is entered
        std::size_t readUpTo = 0;  // a POLYLINE among another's vertices is not one
        heads_.rewind();
        const PolylineHead* head = heads_.nextKept();
        Entity entity;
        for (std::size_t other = 0;;) {
            const Later* later = other < later_.size() ? &later_[other] : nullptr;
            std::size_t start = 0;
            const PolylineHead* plain = nullptr;
            const bool fromHeads = head != nullptr && (later == nullptr || head->offset < later->offset);
            if (fromHeads) {
                start = head->offset;
                if (!isMeshPolyline(head->flags)) plain = head;
                head = heads_.nextKept();
            } else if (later != nullptr) {
                start = later->offset;
                plain = later->plain;
                ++other;
            } else {
                break;
            }
            if (start < readUpTo) continue;
            if (plain != nullptr) {
                // A name that a head of the same share with the same name
                // entered is known.
                if (!fromHeads || !entered[plain->firstSame]) model_.findOrAddLayerNamed(plain->layer);
                if (fromHeads) entered[plain->firstSame] = 1;
                readUpTo = plain->after.value_or(text_.size());
                continue;
            }
            readUpTo = readLater(start, entity, readUpTo);
        }
    }

    // A mesh, polyline or insert of the model space from where it starts;
    // where the reading has got to after it.
    std::size_t readLater(std::size_t start, Entity& entity, std::size_t readUpTo) {
        EntityStream stream(text_, start, index());
        stream.next(entity);
        if (entity.kind == EntityKind::polyline) {
            return drawPolyline(stream, entity, nullptr, std::nullopt) ? entity.offset : text_.size();
        }
        if (entity.kind == EntityKind::mesh) {
            drawMesh(entity, nullptr, std::nullopt);
        } else {
            drawInsert(entity, Pass::meshes, nullptr, std::nullopt, 0);
        }
        return readUpTo;
    }

    void warnOfSolids() {
        if (acisEntities_ == 0) return;
        model_.warnings += ("facetor: " + withCommas(static_cast<std::size_t>(acisEntities_)) +
                            " solids, regions or surfaces (3DSOLID, BODY, REGION, SURFACE) were left out: "
                            "DXF keeps them without a mesh; the CAD program can turn them into meshes first "
                            "(polyface meshes or MESH entities)\n");
    }

    static bool inPaperSpace(const Entity& entity) {
        const DrawingPair* space = entity.find(67);
        return space != nullptr && space->whole() == 1;
    }

    // Said only when reading fails: finding the line costs a pass over the
    // text before it.
    std::string where(const Entity& entity) const { return where(entity.name, entity.offset); }
    std::string where(std::string_view name, std::size_t offset) const {
        return std::string(name) + " at " + describePlace(text_, offset);
    }

    Block* defineBlock(const Entity& block, std::size_t contents) {
        std::string key = foldedName(nameOf(block));
        if (blocks_.contains(key)) return nullptr;  // the first definition of a name holds
        Block defined;
        defined.name = std::string(nameOf(block));
        defined.contents = contents;
        defined.base = {number(block, 10, 0), number(block, 20, 0), number(block, 30, 0)};
        return &blocks_.emplace(key, std::move(defined)).first->second;
    }

    // What a block's entity may give when the block is placed, and the
    // blocks it places. Every polyline counts, a mesh or not: placed, it
    // names its layer.
    static void noteBlockEntity(Block& block, const Entity& entity) {
        switch (entity.kind) {
            case EntityKind::insert: block.inserts.push_back(foldedName(nameOf(entity))); return;
            case EntityKind::face:
            case EntityKind::acis: block.holdsFaces = true; return;
            case EntityKind::mesh:
            case EntityKind::polyline: block.holdsMeshes = true; return;
            default: return;
        }
    }

    // Whether placing the block gives no surface in the pass, however deep
    // its blocks go: then its copies cost nothing, however many. A block
    // that places one not defined, or itself, or too deep, may give some:
    // placing it says what is wrong.
    bool givesNothing(const Block& block, Pass pass, int depth = 0) const {
        std::optional<bool>& known = block.givesNothing[pass == Pass::faces ? 0 : 1];
        if (known) return *known;
        if ((pass == Pass::faces ? block.holdsFaces : block.holdsMeshes) || depth >= kDeepestInsert) return false;
        known = false;  // until found: a block that places itself gives something
        for (const std::string& name : block.inserts) {
            const auto found = blocks_.find(name);
            if (found == blocks_.end() || !givesNothing(found->second, pass, depth + 1)) {
                if (depth > 0) known.reset();  // may be found otherwise from another start
                return false;
            }
        }
        known = true;
        return true;
    }

    // Whether every block that `block` places, however deep, is defined so
    // far. A block that places itself counts as placeable: placing it says
    // what is wrong.
    bool isPlaceable(const Block& block) const {
        if (block.placeable) return true;  // known: a plan's thousands of inserts of one block ask again and again
        std::unordered_set<const Block*> visited;
        std::vector<const Block*> pending{&block};
        while (!pending.empty()) {
            const Block* next = pending.back();
            pending.pop_back();
            if (next->placeable || !visited.insert(next).second) continue;
            for (const std::string& name : next->inserts) {
                const auto found = blocks_.find(name);
                if (found == blocks_.end()) return false;
                pending.push_back(&found->second);
            }
        }
        for (const Block* known : visited) known->placeable = true;
        return true;
    }

    const Block* findBlock(const Entity& insert) const {
        const auto found = blocks_.find(foldedName(nameOf(insert)));
        return found == blocks_.end() ? nullptr : &found->second;
    }

    static double number(const Entity& entity, std::int32_t code, double otherwise) {
        const DrawingPair* pair = entity.find(code);
        return pair ? pair->number() : otherwise;
    }

    // The name of a section, a block, or the block an insert places (group 2).
    static std::string_view nameOf(const Entity& entity) {
        const DrawingPair* pair = entity.find(2);
        return pair ? pair->trimmed() : std::string_view();
    }

    static std::int64_t countOf(const Entity& entity, std::int32_t code, std::int64_t otherwise) {
        const DrawingPair* pair = entity.find(code);
        return pair ? pair->count() : otherwise;
    }

    static std::int32_t flagsOf(const Entity& entity, std::int32_t code = 70) {
        const DrawingPair* pair = entity.find(code);
        return pair ? pair->whole() : 0;
    }

    // The layer, whole as the drawing names it; "0" where none is named.
    std::uint32_t layerOf(const Entity& entity, InheritedLayer inherited) {
        return model_.findOrAddLayerNamed(layerNameOf(entity, inherited));
    }
    static std::string_view layerNameOf(const Entity& entity, InheritedLayer inherited) {
        const DrawingPair* pair = entity.find(8);
        const std::string_view name = pair ? pair->trimmed() : std::string_view("0");
        return (name == "0" && inherited) ? *inherited : name;
    }

    // A point from three coordinate groups (0 where one is missing), placed.
    std::uint32_t pointOf(const Entity& entity, std::int32_t xCode, const Placement* placement) {
        std::array<const DrawingPair*, 3> groups{};
        for (std::int32_t k = 0; k < 3; ++k) groups[static_cast<std::size_t>(k)] = entity.find(xCode + 10 * k);
        return pointOf(groups, placement);
    }
    std::uint32_t pointOf(const std::array<const DrawingPair*, 3>& groups, const Placement* placement) {
        ExactPoint point;
        if (placement == nullptr) {
            for (std::size_t k = 0; k < 3; ++k) {
                if (groups[k] == nullptr) continue;
                groups[k]->readBoth(point.fixed[k], point.wide[k]);
                if (!std::isfinite(point.wide[k])) {
                    throw BadDrawing("the coordinate '" + std::string(groups[k]->trimmed()) + "' at " +
                                     describePlace(text_, groups[k]->offset) + " is beyond the numbers facetor holds");
                }
            }
            return model_.addPoint(point);
        }
        const auto value = [](const DrawingPair* pair) { return pair ? pair->number() : 0.0; };
        if (placing_ != nullptr) charge(kPlacedPointCost, *placing_);
        const Vector3 p = placement->apply({value(groups[0]), value(groups[1]), value(groups[2])});
        point.wide = {p.x, p.y, p.z};
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(point.wide[k])) {
                const auto given = std::find_if(groups.begin(), groups.end(), [](const DrawingPair* g) { return g != nullptr; });
                throw BadDrawing("a placed block gives a coordinate beyond the numbers facetor holds" +
                                 (given == groups.end() ? std::string()
                                                        : " (its point at " + describePlace(text_, (*given)->offset) + ")"));
            }
            point.fixed[k] = fixedOfNumber(point.wide[k]);
        }
        return model_.addPoint(point);
    }

    void drawFace(const Entity& entity, const Placement* placement, InheritedLayer inherited) {
        const std::uint32_t layer = layerOf(entity, inherited);
        if (reading_.skipsLayer(layer)) return;
        // The first pair of each corner group (10 to 13, 20 to 23, 30 to 33),
        // found in one pass over the face's pairs.
        std::array<std::array<const DrawingPair*, 3>, 4> groups{};
        for (const DrawingPair& pair : entity.pairs) {
            const std::int32_t axis = pair.code / 10 - 1, corner = pair.code % 10;
            if (pair.code >= 10 && pair.code <= 33 && corner <= 3) {
                const DrawingPair*& group = groups[static_cast<std::size_t>(corner)][static_cast<std::size_t>(axis)];
                if (group == nullptr) group = &pair;
            }
        }
        std::array<std::uint32_t, 4> corners{};
        for (std::size_t k = 0; k < 4; ++k) corners[k] = pointOf(groups[k], placement);
        reading_.addSurface(SurfaceRule::face, layer, corners, true);
    }

    // A ring of a mesh: on the grid, without repeats of a corner next to
    // itself, kept where at least three corners remain.
    void addMeshRing(const std::vector<std::uint32_t>& ring, std::uint32_t layer) {
        reading_.addSurface(SurfaceRule::meshRing, layer, ring, true);
    }

    // Whether a POLYLINE's flags make it a polyface or polygon mesh; every
    // other polyline is passed over with its vertices.
    static bool isMeshPolyline(std::int32_t flags) { return (flags & (64 | 16)) != 0; }

    // The POLYLINEs' heads, read as the index finds them, a chunk's on the
    // thread that finds them: their text is at hand there.
    struct HeadChunk {
        std::vector<PolylineHead> heads;
        std::unordered_map<std::string_view, std::size_t> firstOfName;
        std::optional<std::size_t> failedAt;  // where a head could not be read, or one too many begins
        Entity entity;                        // the one read last, its pairs' room kept for the next
    };

    void readHead(std::size_t start, std::size_t chunks, HeadChunk& chunk) const {
        if (chunk.failedAt) return;
        try {
            EntityStream stream(text_, start);
            Entity& entity = chunk.entity;
            if (!stream.next(entity) || entity.offset != start || chunk.heads.size() >= kMostPolylineHeads / chunks) {
                chunk.failedAt = start;
                return;
            }
            PolylineHead head;
            head.offset = entity.offset;
            head.flags = flagsOf(entity);
            head.paperSpace = inPaperSpace(entity);
            head.layer = layerNameOf(entity, std::nullopt);
            head.after = stream.pendingStart();
            head.afterIsVertex = stream.pendingNamed("VERTEX");
            head.firstSame = chunk.firstOfName.try_emplace(head.layer, chunk.heads.size()).first->second;
            chunk.heads.push_back(head);
        } catch (const FatalError&) {
            chunk.failedAt = start;
        }
    }

    // The heads of the index's POLYLINEs in order, each with where the
    // entity after its vertices starts; none where one of them could not
    // be read or there are too many (the walk then reads them).
    static PolylineHeads headsOf(std::vector<HeadChunk>& chunks, const GroupZeroIndex& index) {
        if (index.starts().empty()) return {};
        // The chunks after the pairs end found heads of no entity.
        const std::size_t last = index.starts().back();
        std::vector<std::vector<PolylineHead>> found;
        std::size_t base = 0;
        // The heads' next entities come in order: one cursor finds where
        // each run of VERTEX records ends.
        const std::span<const std::size_t> runEnds = index.runEnds();
        auto runEnd = runEnds.begin();
        for (HeadChunk& chunk : chunks) {
            if (chunk.failedAt && *chunk.failedAt <= last) return {};
            std::vector<PolylineHead>& heads = chunk.heads;
            std::size_t kept = 0;
            while (kept < heads.size() && heads[kept].offset <= last) {
                PolylineHead& head = heads[kept];
                head.firstSame += base;
                if (head.after && head.afterIsVertex) {
                    while (runEnd != runEnds.end() && *runEnd <= *head.after) ++runEnd;
                    head.after = runEnd != runEnds.end() ? std::optional<std::size_t>(*runEnd) : std::nullopt;
                }
                ++kept;
            }
            heads.resize(kept);
            base += kept;
            found.push_back(std::move(heads));
        }
        return PolylineHeads(std::move(found));
    }

    // Reads a POLYLINE and the VERTEX records after it from `stream`; on
    // return `entity` holds the entity after them, if there is one.
    bool drawPolyline(EntityStream& stream, Entity& entity, const Placement* placement, InheritedLayer inherited) {
        const std::uint32_t layer = layerOf(entity, inherited);
        const std::int32_t flags = flagsOf(entity);
        const bool polyface = (flags & 64) != 0;
        const bool polygonMesh = !polyface && (flags & 16) != 0;
        const bool read = !reading_.skipsLayer(layer) && isMeshPolyline(flags);
        const std::int64_t rows = countOf(entity, 71, 0), columns = countOf(entity, 72, 0);
        const std::int64_t smoothRows = countOf(entity, 73, 0), smoothColumns = countOf(entity, 74, 0);
        const bool smoothed = (flags & 4) != 0;
        const std::size_t start = entity.offset;

        std::vector<std::uint32_t> vertexList = {0};  // polyface vertex numbers start at 1
        std::vector<Entity> faces;
        std::vector<std::array<DrawingPair, 3>> grid, surfaceGrid;  // polygon mesh vertices
        bool more = false;
        if (!read) stream.passRun();
        while ((more = stream.next(entity))) {
            if (entity.kind != EntityKind::vertex) break;
            if (!read) continue;
            const std::int32_t vertexFlags = flagsOf(entity);
            if (polyface) {
                if ((vertexFlags & 128) != 0 && (vertexFlags & 64) == 0) {
                    faces.push_back(entity);
                } else {
                    vertexList.push_back(pointOf(entity, 10, placement));
                }
            } else {
                std::array<DrawingPair, 3> location;
                for (std::int32_t k = 0; k < 3; ++k) {
                    const DrawingPair* pair = entity.find(10 + 10 * k);
                    location[static_cast<std::size_t>(k)] = pair ? *pair : DrawingPair{};
                    if (pair == nullptr) location[static_cast<std::size_t>(k)].text = "0";
                }
                ((vertexFlags & 16) != 0 ? grid : surfaceGrid).push_back(location);
            }
        }
        if (read && polyface) {
            readFaceRecords(faces, vertexList, layer);
        }
        if (read && polygonMesh) {
            // A smoothed mesh by its surface vertices where it holds them;
            // every other by its vertices in order.
            const bool bySurface = smoothed && smoothRows >= 2 && smoothColumns >= 2 && !grid.empty() &&
                                   static_cast<std::uint64_t>(surfaceGrid.size()) >=
                                       static_cast<std::uint64_t>(smoothRows) * static_cast<std::uint64_t>(smoothColumns);
            if (!bySurface) grid.insert(grid.end(), surfaceGrid.begin(), surfaceGrid.end());
            drawPolygonMesh(bySurface ? surfaceGrid : grid, bySurface ? smoothRows : rows,
                            bySurface ? smoothColumns : columns, (flags & 1) != 0, (flags & 32) != 0, placement, layer,
                            start);
        }
        return more;
    }

    // M x N vertices in rows; a quadrilateral between each two neighbours
    // of two rows, round to the first row or column where the mesh closes.
    void drawPolygonMesh(const std::vector<std::array<DrawingPair, 3>>& vertices, std::int64_t rows,
                         std::int64_t columns, bool closedRows, bool closedColumns, const Placement* placement,
                         std::uint32_t layer, std::size_t start) {
        if (rows < 0 || columns < 0 ||
            static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns) > vertices.size()) {
            throw BadDrawing(where("POLYLINE", start) + ": a polygon mesh of " + std::to_string(rows) + " x " + std::to_string(columns) +
                             " vertices holds " + std::to_string(vertices.size()));
        }
        const auto m = static_cast<std::size_t>(rows), n = static_cast<std::size_t>(columns);
        std::vector<std::uint32_t> points(m * n);
        for (std::size_t k = 0; k < m * n; ++k) {
            points[k] = pointOf({&vertices[k][0], &vertices[k][1], &vertices[k][2]}, placement);
        }
        const std::size_t lastRow = closedRows ? m : (m > 0 ? m - 1 : 0);
        const std::size_t lastColumn = closedColumns ? n : (n > 0 ? n - 1 : 0);
        std::vector<std::uint32_t> ring(4);
        for (std::size_t i = 0; i < lastRow; ++i) {
            for (std::size_t j = 0; j < lastColumn; ++j) {
                const std::size_t i1 = (i + 1) % m, j1 = (j + 1) % n;
                ring = {points[i * n + j], points[i * n + j1], points[i1 * n + j1], points[i1 * n + j]};
                addMeshRing(ring, layer);
            }
        }
    }

    // The face records of a polyface mesh. Vertex numbers 71 to 74 count
    // by magnitude (a sign only hides an edge); 0 or an absent group is no
    // vertex; a repeat of the first closes the ring. A record that holds a
    // 73 and neither 71 nor 72, after a face whose last number is negative,
    // continues that face by its 73 (faces of more than four corners, as
    // the default reading takes them).
    void readFaceRecords(const std::vector<Entity>& faces, const std::vector<std::uint32_t>& vertexList,
                         std::uint32_t layer) {
        std::vector<std::uint32_t> numbers;
        std::size_t first = 0;  // the record the face began with
        bool continues = false, withPlane = false;
        const auto close = [&] {
            if (!numbers.empty()) addPolyfaceFace(faces[first], numbers, vertexList, layer, withPlane);
            numbers.clear();
            continues = false;
        };
        const auto vertexNumber = [](const DrawingPair& pair) {
            return static_cast<std::int32_t>(static_cast<std::int16_t>(pair.whole()));
        };
        for (std::size_t record = 0; record < faces.size(); ++record) {
            const Entity& face = faces[record];
            const DrawingPair* third = face.find(73);
            if (continues && third != nullptr && face.find(71) == nullptr && face.find(72) == nullptr) {
                const std::int32_t number = vertexNumber(*third);
                const auto magnitude = static_cast<std::uint32_t>(std::abs(number));
                if (magnitude == 0 || magnitude == numbers.front()) {
                    close();
                    continue;
                }
                numbers.push_back(magnitude);
                if (number >= 0) close();
                continue;
            }
            close();
            first = record;
            for (std::int32_t code = 71; code <= 74; ++code) {
                const DrawingPair* pair = face.find(code);
                if (pair == nullptr) continue;
                const std::int32_t number = vertexNumber(*pair);
                const auto magnitude = static_cast<std::uint32_t>(std::abs(number));
                if (magnitude == 0) continue;
                if (!numbers.empty() && magnitude == numbers.front()) break;
                numbers.push_back(magnitude);
                continues = code == 74 && number < 0;
            }
            withPlane = face.find(74) != nullptr;
            if (!continues) close();
        }
        close();
    }

    void addPolyfaceFace(const Entity& face, const std::vector<std::uint32_t>& numbers,
                         const std::vector<std::uint32_t>& vertexList, std::uint32_t layer, bool withPlane) {
        std::vector<std::uint32_t> polygon;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            if (numbers[k] >= vertexList.size()) {
                throw BadDrawing(where(face) + ": the face names vertex " + std::to_string(numbers[k]) + " of " +
                                 std::to_string(vertexList.size() - 1));
            }
            polygon.push_back(vertexList[numbers[k]]);
        }
        reading_.addSurface(SurfaceRule::ring, layer, polygon, withPlane);
    }

    // A MESH: its vertex list (92, the count; then 10/20/30 each) and its
    // face list (93, the size; then 90 entries: a corner count and that
    // many vertex indices from 0). The base mesh; smoothing is not applied.
    void drawMesh(const Entity& entity, const Placement* placement, InheritedLayer inherited) {
        const std::uint32_t layer = layerOf(entity, inherited);
        if (reading_.skipsLayer(layer)) return;
        const std::vector<DrawingPair>& pairs = entity.pairs;
        // The lists follow the subclass marker (before it, a group 92 is the
        // size of the proxy graphics).
        std::size_t k = 0;
        while (k < pairs.size() && !(pairs[k].code == 100 && pairs[k].trimmed() == "AcDbSubDMesh")) ++k;
        if (k == pairs.size()) k = 0;
        const std::vector<std::uint32_t> points = meshVertices(entity, k, placement);
        const std::vector<std::int64_t> list = meshFaceList(entity, k);
        std::vector<std::uint32_t> ring;
        for (std::size_t at = 0; at < list.size();) {
            const std::int64_t corners = list[at++];
            if (corners < 1 || corners > static_cast<std::int64_t>(list.size() - at)) {
                throw BadDrawing(where(entity) + ": a face of " + std::to_string(corners) + " corners in the face list");
            }
            ring.clear();
            for (std::int64_t c = 0; c < corners; ++c, ++at) {
                const std::int64_t index = list[at];
                if (index < 0 || index >= static_cast<std::int64_t>(points.size())) {
                    throw BadDrawing(where(entity) + ": a face names vertex " + std::to_string(index) + " of " +
                                     std::to_string(points.size()) + " (numbered from 0)");
                }
                ring.push_back(points[static_cast<std::size_t>(index)]);
            }
            addMeshRing(ring, layer);
        }
    }

    // A MESH's vertex list from pair `k` on: its count (92), then 10/20/30
    // each, placed; `k` is left where the list ends.
    std::vector<std::uint32_t> meshVertices(const Entity& entity, std::size_t& k, const Placement* placement) {
        const std::vector<DrawingPair>& pairs = entity.pairs;
        while (k < pairs.size() && pairs[k].code != 92) ++k;
        const std::int64_t vertexCount = k < pairs.size() ? pairs[k].count() : 0;
        if (vertexCount < 0) throw BadDrawing(where(entity) + ": the vertex count is not a count");
        std::vector<std::uint32_t> points;
        std::array<const DrawingPair*, 3> location{};
        for (++k; k < pairs.size() && static_cast<std::int64_t>(points.size()) < vertexCount; ++k) {
            const std::int32_t code = pairs[k].code;
            if (code == 93) break;
            if (code != 10 && code != 20 && code != 30) continue;
            location[static_cast<std::size_t>(code / 10 - 1)] = &pairs[k];
            if (code == 30) {
                points.push_back(pointOf(location, placement));
                location = {};
            }
        }
        if (static_cast<std::int64_t>(points.size()) < vertexCount) {
            throw BadDrawing(where(entity) + ": " + std::to_string(vertexCount) + " vertices announced, " +
                             std::to_string(points.size()) + " given");
        }
        return points;
    }

    // A MESH's face list from pair `k` on: its size (93), then the 90
    // entries.
    std::vector<std::int64_t> meshFaceList(const Entity& entity, std::size_t k) const {
        const std::vector<DrawingPair>& pairs = entity.pairs;
        while (k < pairs.size() && pairs[k].code != 93) ++k;
        const std::int64_t listSize = k < pairs.size() ? pairs[k].count() : 0;
        if (listSize < 0) throw BadDrawing(where(entity) + ": the face list size is not a count");
        std::vector<std::int64_t> list;
        for (++k; k < pairs.size() && static_cast<std::int64_t>(list.size()) < listSize; ++k) {
            if (pairs[k].code == 90) list.push_back(pairs[k].count());
        }
        if (static_cast<std::int64_t>(list.size()) < listSize) {
            throw BadDrawing(where(entity) + ": a face list of " + std::to_string(listSize) + " entries holds " +
                             std::to_string(list.size()));
        }
        return list;
    }

    // An INSERT: its block once, or for an array insert once for every
    // place of the array (places that coincide, where a spacing is 0,
    // once).
    void drawInsert(const Entity& insert, Pass pass, const Placement* outer, InheritedLayer inherited, int depth) {
        const Block* block = findBlock(insert);
        if (block == nullptr) {
            throw BadDrawing(where(insert) + " places block '" + std::string(nameOf(insert)) +
                             "', which the drawing does not define");
        }
        for (const Block* open : open_) {
            if (open == block) throw BadDrawing(where(insert) + ": block '" + block->name + "' places itself");
        }
        if (depth >= kDeepestInsert) {
            throw BadDrawing(where(insert) + ": blocks placed inside blocks more than " +
                             std::to_string(kDeepestInsert) + " deep");
        }
        if (givesNothing(*block, pass)) return;
        InsertValues values;
        values.point = {number(insert, 10, 0), number(insert, 20, 0), number(insert, 30, 0)};
        values.scale = {number(insert, 41, 1), number(insert, 42, 1), number(insert, 43, 1)};
        values.rotationDegrees = number(insert, 50, 0);
        values.extrusion = {number(insert, 210, 0), number(insert, 220, 0), number(insert, 230, 1)};
        values.base = block->base;
        const double columnSpacing = number(insert, 44, 0), rowSpacing = number(insert, 45, 0);
        std::int64_t columns = countOf(insert, 70, 1), rows = countOf(insert, 71, 1);
        if (columnSpacing == 0) columns = std::min<std::int64_t>(columns, 1);
        if (rowSpacing == 0) rows = std::min<std::int64_t>(rows, 1);
        const std::string_view layer = layerNameOf(insert, inherited);
        open_.push_back(block);
        for (std::int64_t row = 0; row < rows; ++row) {
            for (std::int64_t column = 0; column < columns; ++column) {
                const Placement own = insertPlacement(values, static_cast<double>(column) * columnSpacing,
                                                      static_cast<double>(row) * rowSpacing);
                drawBlock(*block, pass, outer ? outer->after(own) : own, layer, depth + 1, insert);
            }
        }
        open_.pop_back();
    }

    // One copy of a block's entities: the faces, or the meshes, of the pass.
    void drawBlock(const Block& block, Pass pass, const Placement& placement, std::string_view layer, int depth,
                   const Entity& insert) {
        EntityStream stream(text_, block.contents);
        Entity entity;
        const auto wanted = [pass](const Entity& next) {
            return pass == Pass::faces ? roleOf(next.kind).placedFace : roleOf(next.kind).placedMesh;
        };
        charge(kPlacementCost, insert);
        const Entity* const outerInsert = placing_;
        placing_ = &insert;
        struct Restore {
            const Entity*& at;
            const Entity* value;
            ~Restore() { at = value; }
        } restore{placing_, outerInsert};
        bool more = stream.next(entity, wanted);
        std::uint64_t countedPairs = 0, countedBytes = 0;
        while (more) {
            const std::uint64_t bytes = stream.nextStart() - block.contents;
            charge(stream.pairsRead() - countedPairs + (bytes - countedBytes) / kBytesPerPair, insert);
            countedPairs = stream.pairsRead();
            countedBytes = bytes - (bytes - countedBytes) % kBytesPerPair;
            if (roleOf(entity.kind).endsBlock) return;
            if (pass == Pass::faces && entity.kind == EntityKind::face) {
                drawFace(entity, &placement, layer);
            } else if (pass == Pass::faces && entity.kind == EntityKind::acis) {
                ++acisEntities_;
            } else if (pass == Pass::meshes && entity.kind == EntityKind::polyline) {
                more = drawPolyline(stream, entity, &placement, layer);
                continue;
            } else if (pass == Pass::meshes && entity.kind == EntityKind::mesh) {
                drawMesh(entity, &placement, layer);
            } else if (entity.kind == EntityKind::insert) {
                drawInsert(entity, pass, &placement, layer, depth);
            }
            more = stream.next(entity, wanted);
        }
    }

    // Adds to what placing blocks has cost; past the limit the drawing is
    // refused.
    void charge(std::uint64_t cost, const Entity& insert) {
        placedPairs_ += cost;
        if (placedPairs_ > mostPlacedPairs_) {
            throw BadDrawing(where(insert) + ": the blocks placed come to more than " +
                             withCommas(static_cast<std::size_t>(mostPlacedPairs_)) +
                             " group pairs' reading (every copy placed counts, every point placed and every 16 "
                             "bytes of a long value)");
        }
    }

    // The walk's state: where it is, the index of a large drawing and the
    // POLYLINE heads read with it, what the second pass reads.
    Section section_ = Section::none;
    bool insideBlock_ = false;
    Block* defining_ = nullptr;  // the block whose entities are being passed, if its first definition
    std::optional<GroupZeroIndex> index_;
    PolylineHeads heads_;
    std::deque<PolylineHead> headsInWalk_;  // read by the walk, where none were read before it
    PolylineHead* headAtHand_ = nullptr;
    bool endsPart_ = false;                 // the entity at hand ends a section or a block
    bool placesNothing_ = false;            // ... is an INSERT of a block that places nothing
    std::vector<Later> later_;              // the model space's meshes and inserts, for the second pass
    std::vector<std::size_t> waiting_;      // inserts met before their block's definition

    const Entity* placing_ = nullptr;  // the INSERT whose block is being placed, innermost
    Reading& reading_;
    ExactModel& model_;
    const ScanText& text_;
    std::unordered_map<std::string, Block> blocks_;  // by the name, case folded
    std::vector<const Block*> open_;                 // the blocks being placed, outermost first
    std::uint64_t mostPlacedPairs_;  // what placing blocks may cost, for this drawing
    std::uint64_t placedPairs_ = 0;
    std::uint64_t acisEntities_ = 0;
};

}  // namespace

void readDrawingAsPairs(Reading& reading) {
    try {
        ModelSpaceReader(reading).read();
    } catch (const BadDrawing& bad) {
        reading.model.warnings += "facetor: " + bad.detail + "\n";
        throw;
    }
}

bool looksLikeNewerDrawing(const ScanText& text) {
    // Handles and markers come with the header's handle seed and the first
    // tables and entities: real drawings show the first one within their
    // first 4 KiB. The check looks no further than 64 KiB, so that it costs
    // the same on every large drawing.
    GroupPairReader reader(text, 0, std::size_t{64} << 10);
    while (const auto pair = reader.next()) {
        if (pair->code == 5 || pair->code == 100) return true;
    }
    return false;
}

}  // namespace facetor
