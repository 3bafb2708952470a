// What a run printed, to the process's standard output and standard error:
// standard output first and flushed, then standard error, so that the two
// come out in that order where they go to one place.
#pragma once

#include "runtime/console.h"

namespace facetor {

void writeConsole(const Console& console);

}  // namespace facetor
