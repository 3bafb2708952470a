// The 3DFACE pass: every 3DFACE entity becomes one surface.
#pragma once

#include "converter/core/conversion.h"

namespace facetor {

// Reads every 3DFACE from the start of the input text, in file order.
void read3DFaces(Conversion& conversion);

}  // namespace facetor
