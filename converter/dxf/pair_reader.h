// Option -g: a drawing read as group-code pairs, as DXF defines it, for the
// drawings of today's CAD programs (handles, subclass markers, corners in
// any order, exponents, invisible-edge signs, blocks, binary files) that
// the default scanning reads wrongly. What is read is the model space as
// a CAD program shows it. On a plain R12 drawing the model is built by the
// same operations, in the same order, as the default readers make it.
#pragma once

#include "converter/model/reading.h"

namespace facetor {

// Every 3DFACE of the model space in file order, blocks placed by INSERT
// expanded where they are placed; then every POLYLINE mesh and MESH of it
// in file order, the same way. Solids and surfaces that DXF keeps without
// a mesh (ACIS) are left out with a word on standard error.
void readDrawingAsPairs(Reading& reading);

// Whether the first 64 KiB of a text drawing hold entity handles (group 5)
// or subclass markers (group 100): signs of a newer CAD program.
bool looksLikeNewerDrawing(const ScanText& text);

}  // namespace facetor
