// The polyface pass: every POLYLINE whose flags are exactly 64 is a mesh of
// vertex records and face records; each face record becomes one surface.
#pragma once

#include "converter/model/reading.h"
#include "converter/dxf/entity_keywords.h"

namespace facetor {

// Reads every polyface mesh from the start of the input text, in file
// order; surface numbers continue after those of the 3DFACE pass.
// `keywords` (indexEntityKeywords) answers its searches for the entities.
void readPolyfaceMeshes(Reading& reading, const EntityKeywords* keywords = nullptr);

}  // namespace facetor
