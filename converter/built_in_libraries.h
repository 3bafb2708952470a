// What a program of the converter hands the driver beyond the drawing and
// PLG readers: the mesh-file reader and the reducer (-r), where the build
// has their libraries, each run with standard output pointed at standard
// error while the library works.
#pragma once

#include "converter/driver.h"

namespace facetor {

Libraries builtInLibraries();

}  // namespace facetor
