// The .PLG reader: one object of points and polygons, each polygon's colour
// serving as its layer name.
#pragma once

#include "converter/model/reading.h"

namespace facetor {

void readPlgFile(Reading& reading);

}  // namespace facetor
