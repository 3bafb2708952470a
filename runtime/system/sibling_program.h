// Programs of the same installation that a tool hands a run on to, where
// the run needs a library that the tool itself is not linked with (so that
// the tool starts as fast as it always has).
#pragma once

namespace facetor {

// Replaces this process by the program `name` with the same arguments: the
// one beside this program (a build), else the one in libexec/facetor/ of
// the same installation. Returns only where there is none.
void runSiblingProgram(const char* name, char** argv);

}  // namespace facetor
