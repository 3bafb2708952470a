// facestrip: copies a DXF text and leaves out every 3DFACE entity, keeping
// all other text byte for byte.
#pragma once

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/system/file_system.h"

namespace facetor {

// Runs one stripping with the arguments after the program name; gives the
// exit status (0 on success, 1 after an error, the output then left as it was).
int runStripper(const std::vector<std::string>& arguments, FileSystem& files, Console& console);

}  // namespace facetor
