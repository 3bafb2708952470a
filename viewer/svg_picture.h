// The preview picture of an object: four panels (top, isometric, front,
// side) at one common scale, a caption with the object's name and counts,
// and a legend of the material colours.
//
// Within a panel every surface is drawn back to front by the mean depth of
// its points: rings of three or more edges as filled polygons, two-edge
// rings as lines, one-edge rings as dots, mapped surfaces as small squares
// at their point.
#pragma once

#include <string>

#include "viewer/object_file.h"

namespace facetor::viewer {

std::string drawPicture(const ObjectFile& object);

}  // namespace facetor::viewer
