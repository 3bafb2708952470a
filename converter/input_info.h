// facetor --info: the input described from its reading, for the user
// deciding how to convert it.
#pragma once

#include <cstdint>
#include <string>

#include "converter/grid/grid_model.h"
#include "converter/model/layer_table.h"
#include "converter/model/model_store.h"
#include "runtime/scan_text.h"

namespace facetor {

// The reader used, the entities by name (of a drawing, where `drawingText`
// is given), the layers with their surface counts, a mesh file's up axis
// (where `upAxis` is not empty), the size in the file's units along each
// axis, what the conversion needs of the format's capacities, and the -s
// that -f`size` would use (`fixedScale`: where -s is read by the 16.16
// rule, which takes less than 32,768, a larger one is said to be -f's).
std::string describeInput(const std::string& inputName, const char* reader, const ScanText* drawingText,
                          const LayerTable& layers, const ModelStore& model, const Extent& box, std::int32_t size,
                          const std::string& upAxis = {}, bool fixedScale = false);

}  // namespace facetor
