// The searches are sequential as kept_stretches.h states them, but each search's
// answer depends only on where it starts: a match of "3DFACE" at c depends
// on the bytes from c on, so the first search from any position finds the
// first of the matches at or after it, and the group codes searched from a
// face depend only on where that face begins. So the matches of "3DFACE",
// and where each face's searches end, are found first, a chunk of the text
// to a thread; the walk that picks the faces actually met then only looks
// them up. Near the end of the text, where a failed comparison can end a
// search, the walk searches one search after another.
#include "stripper/kept_stretches.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "runtime/fatal_error.h"
#include "runtime/text/group_pairs.h"
#include "runtime/text/plain_text.h"
#include "runtime/text/remembering_search.h"
#include "runtime/text/text_search.h"

namespace facetor {

namespace {

constexpr char kIncompleteFace[] = "Incomplete 3DFACE Entity!";
constexpr std::string_view kFace = "3DFACE";
constexpr std::array<std::string_view, 14> kFaceCodeList = {
    " 8", " 10", " 20", " 30", " 11", " 21", " 31", " 12", " 22", " 32", " 13", " 23", " 33", " 0",
};
constexpr std::size_t kIncomplete = std::numeric_limits<std::size_t>::max();

// The stripper's words: the bytes 0x1F to 0x39 and 0x41 up (the space, the
// digits, '-', '.' and all letters among them); the control bytes below
// 0x1F and ':' to '@' separate them. A word counts where a byte below '.'
// follows it.
constexpr bool isWordCharacter(unsigned char c) { return (c >= 0x1F && c <= 0x39) || c >= 0x41; }
constexpr ByteSet kWordCharacters{isWordCharacter};
constexpr unsigned char kWordFollowLimit = '.';

// The searches of one walk over the text. Each group code's last answer is
// remembered, so that faces whose codes lie far away or are missing (a
// drawing that writes its codes without the leading space) cost no more
// than a pass over the text for each code.
class FaceSearch {
public:
    explicit FaceSearch(const ScanText& text) : text_(text), search_(text, kWordFollowLimit) {}

    std::optional<std::size_t> findFace(std::size_t from) { return search_.find(kFace, from); }
    // The first match that begins before `before`, if that is the first.
    std::optional<std::size_t> findFaceBefore(std::size_t from, std::size_t before) {
        // A match that begins before `before` ends, with the byte after
        // it, before this.
        const std::size_t end = std::min(text_.size(), before + kFace.size() + 1);
        const auto face = search_.find(kFace, from, end);
        return face && *face < before ? face : std::nullopt;
    }

    // Where copying resumes after the face whose "3DFACE" begins at `face`:
    // the name of the entity after the face's zero line; kIncomplete when a
    // group code is not found.
    std::size_t resumeAfterFace(std::size_t face) {
        std::size_t position = face;
        for (const std::string_view code : kFaceCodeList) {
            const auto found = search_.find(code, position);
            if (!found) return kIncomplete;
            position = *found;
        }
        return skipRun(text_, position, kWordCharacters);
    }

private:
    const ScanText& text_;
    RememberingSearch search_;
};

struct Face {
    std::size_t begin;   // where "3DFACE" matches
    std::size_t resume;  // resumeAfterFace(begin)
};

// Every face that begins in [from, to), in order.
void findFaces(const ScanText& text, std::size_t from, std::size_t to, std::vector<Face>& faces) {
    FaceSearch search(text);
    for (std::size_t position = from;;) {
        // A chunk without a face does not search on through the next.
        const auto face = search.findFaceBefore(position, to);
        if (!face) return;
        faces.push_back({*face, search.resumeAfterFace(*face)});
        position = *face + 1;
    }
}

// The kept stretches as the walk finds them, handed on a batch at a time.
// A stretch is held back until the next one begins apart from it: the walk
// cuts a stretch where a chunk's faces end, and it goes on in the next.
class StretchBatches {
public:
    explicit StretchBatches(const std::function<void(std::span<const std::string_view>)>& take) : take_(take) {}

    void add(std::string_view stretch) {
        if (stretch.empty()) return;
        if (held_ && held_->data() + held_->size() == stretch.data()) {
            held_ = std::string_view(held_->data(), held_->size() + stretch.size());
            return;
        }
        if (held_) batch_.push_back(*held_);
        held_ = stretch;
    }
    void handOn() {
        if (batch_.empty()) return;
        take_(batch_);
        batch_.clear();
    }
    void finish() {
        if (held_) batch_.push_back(*held_);
        held_.reset();
        handOn();
    }

private:
    const std::function<void(std::span<const std::string_view>)>& take_;
    std::vector<std::string_view> batch_;
    std::optional<std::string_view> held_;
};

// The walk that picks the faces actually met, from the faces of each chunk
// in turn: every face that begins in the chunk is known then.
class KeptWalk {
public:
    KeptWalk(const ScanText& text, StretchBatches& stretches) : text_(text), stretches_(stretches), late_(text) {}

    // The faces that begin before `end`, in order, beyond those of the
    // chunks before.
    void walkChunk(const std::vector<Face>& faces, std::size_t end) {
        for (const Face& face : faces) {
            if (face.begin >= position_) leaveOut(face);
        }
        if (position_ < end) {
            stretches_.add(text_.slice(position_, end));
            position_ = end;
        }
    }

    // The faces from `limit` on, where a failed comparison can end a
    // search: one search after another.
    void walkEnd(std::size_t limit) {
        while (const auto face = late_.findFace(std::max(position_, limit))) leaveOut({*face, late_.resumeAfterFace(*face)});
        if (position_ < text_.size()) stretches_.add(text_.slice(position_, text_.size()));
    }

private:
    void leaveOut(const Face& face) {
        if (position_ < face.begin) stretches_.add(text_.slice(position_, face.begin));
        if (face.resume == kIncomplete) throw FatalError(kIncompleteFace);
        position_ = face.resume;
    }

    const ScanText& text_;
    StretchBatches& stretches_;
    FaceSearch late_;
    std::size_t position_ = 0;
};

}  // namespace

void forEachKeptStretches(const ScanText& text, const Parallelism& parallelism,
                          const std::function<void(std::span<const std::string_view>)>& take) {
    // Below `limit` no search for "3DFACE" can end in a failed comparison.
    const std::size_t limit = text.size() > kFace.size() + 1 ? text.size() - kFace.size() - 1 : 0;
    // Chunks of a quarter of the least size and sixteen to a thread: the
    // first ones are searched soon, and their stretches written while the
    // later ones are searched (this thread, which writes, searches a chunk
    // too while it waits, and a large chunk kept the writing waiting:
    // measured on 100 MB a third of which are faces, four to a thread took
    // 55.5 ms on 4 processors, sixteen 49.2 ms).
    const std::size_t chunks =
        chunkCount(limit, Parallelism{parallelism.threads * 16, std::max<std::size_t>(parallelism.minChunk / 4, 1)});
    std::vector<std::vector<Face>> found(chunks);
    StretchBatches stretches(take);
    KeptWalk walk(text, stretches);
    runChunksInOrder(
        chunks, parallelism.threads,
        [&](std::size_t k) {
            const Chunk part = chunkOf(limit, chunks, k);
            findFaces(text, part.begin, part.end, found[k]);
        },
        [&](std::size_t k) {
            walk.walkChunk(found[k], chunkOf(limit, chunks, k).end);
            std::vector<Face>().swap(found[k]);
            stretches.handOn();
        });
    walk.walkEnd(limit);
    stretches.finish();
}

std::vector<std::string_view> keptStretches(const ScanText& text, const Parallelism& parallelism) {
    std::vector<std::string_view> kept;
    forEachKeptStretches(text, parallelism, [&kept](std::span<const std::string_view> batch) {
        kept.insert(kept.end(), batch.begin(), batch.end());
    });
    return kept;
}

std::vector<std::string_view> keptStretchesByPairs(const ScanText& text) {
    std::vector<std::string_view> kept;
    GroupPairReader reader(text);
    std::size_t copyFrom = 0;
    bool inFace = false;
    std::size_t start = 0;
    while (true) {
        start = reader.position();
        const auto pair = reader.next();
        if (!pair) break;
        if (pair->code != 0) continue;
        const bool face = sameFolded(trimmedValue(text, *pair), "3DFACE");
        if (face && !inFace && copyFrom < start) kept.push_back(text.slice(copyFrom, start));
        if (!face && inFace) copyFrom = start;
        inFace = face;
    }
    // The pairs end at `start`: the end of the text, or a line that is no
    // group code, which is kept with all that follows it.
    if (inFace) copyFrom = start;
    if (copyFrom < text.size()) kept.push_back(text.slice(copyFrom, text.size()));
    return kept;
}

}  // namespace facetor
