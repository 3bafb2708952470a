// The model turned so that its up axis is up: the axis that -a names, else
// the one its reader found in the file (a mesh file's), else none (a
// drawing's +Z and a PLG file's +Y are up already). The turn is a rotation
// (no mirror, so a face counter-clockwise from outside stays so), of the
// numbers as the file means them and of their 16.16 values alike.
#pragma once

#include <string>

#include "converter/model/exact_model.h"

namespace facetor {

// `named` is -a's text, empty where it is not given. Where `read` (the
// reader read the whole file; of one it could not read, its error is all
// that is said), says on standard error (the model's warnings) where -a
// names no axis, and where the file does not say which way is up and -a
// chooses none. A model turned before is left as it is.
void turnUpright(ExactModel& exact, const std::string& named, bool read);

}  // namespace facetor
