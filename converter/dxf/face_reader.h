// The 3DFACE pass: every 3DFACE entity becomes one surface.
#pragma once

#include <array>
#include <cstdint>

#include "converter/model/conversion.h"
#include "runtime/word_index.h"

namespace facetor {

// Reads every 3DFACE from the start of the input text, in file order;
// `keywords` (indexEntityKeywords) answers its searches for the entities.
void read3DFaces(Conversion& conversion, const WordIndex* keywords = nullptr);

// Records one face from its four pooled corners: a point (p0 = p2), a
// triangle (p3 repeats p0 or p2) or a quadrilateral.
void recordFace(Conversion& conversion, const std::array<std::uint32_t, 4>& corners, std::uint32_t layer);

}  // namespace facetor
