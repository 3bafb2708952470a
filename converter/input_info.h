// facetor --info: the input described from its reading, for the user
// deciding how to convert it.
#pragma once

#include <cstdint>
#include <string>

#include "converter/model/conversion.h"
#include "runtime/scan_text.h"

namespace facetor {

// The reader used, the entities by name (of a drawing, where `drawingText`
// is given), the layers with their surface counts, the size in the file's
// units, what the conversion needs of the format's capacities, and the -s
// that -f`size` would use.
std::string describeInput(const std::string& inputName, const char* reader, const ScanText* drawingText,
                          const Conversion& conversion, std::int32_t size);

}  // namespace facetor
