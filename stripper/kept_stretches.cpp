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
        const auto face = search.findFace(position);
        if (!face || *face >= to) return;
        faces.push_back({*face, search.resumeAfterFace(*face)});
        position = *face + 1;
    }
}

// Every face that begins below `limit`, a chunk of the text to a thread
// where the text is large enough.
std::vector<Face> indexFaces(const ScanText& text, std::size_t limit, const Parallelism& parallelism) {
    const std::size_t chunks = chunkCount(limit, parallelism);
    std::vector<std::vector<Face>> found(chunks);
    runChunks(chunks, [&](std::size_t k) {
        const Chunk part = chunkOf(limit, chunks, k);
        findFaces(text, part.begin, part.end, found[k]);
    });
    std::vector<Face> faces = std::move(found[0]);
    for (std::size_t k = 1; k < chunks; ++k) faces.insert(faces.end(), found[k].begin(), found[k].end());
    return faces;
}

}  // namespace

std::vector<std::string_view> keptStretches(const ScanText& text, const Parallelism& parallelism) {
    // Below `limit` no search for "3DFACE" can end in a failed comparison.
    const std::size_t limit = text.size() > kFace.size() + 1 ? text.size() - kFace.size() - 1 : 0;
    const std::vector<Face> faces = indexFaces(text, limit, parallelism);
    std::size_t nextFace = 0;
    FaceSearch walk(text);

    std::vector<std::string_view> kept;
    std::size_t position = 0;
    while (true) {
        const std::size_t copyFrom = position;
        while (nextFace < faces.size() && faces[nextFace].begin < position) ++nextFace;
        std::optional<Face> face;
        if (nextFace < faces.size()) {
            face = faces[nextFace];
        } else if (const auto late = walk.findFace(std::max(position, limit))) {
            face = Face{*late, walk.resumeAfterFace(*late)};
        }
        if (!face) {
            if (copyFrom < text.size()) kept.push_back(text.slice(copyFrom, text.size()));
            return kept;
        }
        if (copyFrom < face->begin) kept.push_back(text.slice(copyFrom, face->begin));
        if (face->resume == kIncomplete) throw FatalError(kIncompleteFace);
        position = face->resume;
    }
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
