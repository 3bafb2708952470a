// Builds without sibling programs (Windows): the tool carries on itself.
#include "runtime/system/sibling_program.h"

namespace facetor {

void runSiblingProgram(const char*, char**) {}

}  // namespace facetor
