// Option -g: a drawing read as group-code pairs, as DXF defines it, for the
// drawings of today's CAD programs (handles, subclass markers, corners in
// any order, exponents, invisible-edge signs) that the default scanning
// reads wrongly. The model is built by the same operations, in the same
// order, as the default readers, so a plain R12 drawing converts alike.
#pragma once

#include "converter/model/conversion.h"

namespace facetor {

// Every 3DFACE in file order (block definitions included), then every
// POLYLINE in file order, its polyface mesh read when flag 64 is set.
void readDrawingAsPairs(Conversion& conversion);

// Whether the first 64 KiB of a drawing hold entity handles (group 5)
// or subclass markers (group 100): signs of a newer CAD program.
bool looksLikeNewerDrawing(const ScanText& text);

}  // namespace facetor
