// Faults of a mesh file that the library would not survive, found before
// it reads the file: a PLY header that it never finds the end of (it looks
// for ever), a PLY or OFF header that claims more elements than the file
// has bytes (it allocates for them all first), an ASCII PLY cut short (it
// reads the missing elements as zeros).
//
// Each check reads the text as the library's own reader does, lines and
// numbers alike, so that what it passes the library reads the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace facetor::mesh {

// The fault, as a reason for standard error; none for a file the library
// may be given.
std::optional<std::string> faultBeforeImport(std::string_view file);

}  // namespace facetor::mesh
