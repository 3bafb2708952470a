// The entities' keywords that the default reading's passes search the
// whole text for (3DFACE, POLYLINE), indexed where the text is large enough
// to be split among threads, so that a pass over a large drawing makes one
// lookup an entity; and with them what the polyface pass needs of each
// POLYLINE that is no mesh, read by the thread that finds it while its bytes
// are at hand: a large drawing's plans and contours hold tens of thousands
// of 2D polylines, which the pass only passes over, entering their layers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/scan_text.h"
#include "runtime/text/word_index.h"

namespace facetor {

// Eight bytes a POLYLINE, as its entry in the index.
struct PlainPolyline {
    std::uint32_t layerName = 0;  // where its layer name starts, after the POLYLINE
    bool plain = false;           // its "8" and "70" lie before the next POLYLINE, and its flags are not 64
    bool repeatsLayer = false;    // an earlier POLYLINE of its share names the same layer
    bool firstOfShare = false;
};

struct EntityKeywords {
    WordIndex index;
    // One for each indexed POLYLINE, in order; a share is the POLYLINEs one
    // thread found.
    std::vector<PlainPolyline> polylines;
};

// Nothing where the text is too small to be split.
std::unique_ptr<EntityKeywords> indexEntityKeywords(const ScanText& text);

}  // namespace facetor
