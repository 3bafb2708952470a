// The 3DFACE pass: every 3DFACE entity becomes one surface.
#pragma once

#include <array>
#include <cstdint>

#include "converter/model/reading.h"
#include "runtime/text/word_index.h"

namespace facetor {

// Reads every 3DFACE from the start of the input text, in file order;
// `keywords` (indexEntityKeywords) answers its searches for the entities.
void read3DFaces(Reading& reading, const WordIndex* keywords = nullptr);


}  // namespace facetor
