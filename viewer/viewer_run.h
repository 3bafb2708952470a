// faceview as a whole: an object include file in, its preview picture out.
// The program's main() is a thin shell around it.
#pragma once

#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/file_system.h"

namespace facetor::viewer {

extern const char kViewerUsage[];

// Runs one drawing with the arguments after the program name. Gives the
// exit status: 0 on success (or after --help), 1 after an error, which is
// reported on the console's error stream; no picture is written then, and
// an old one stays as it was.
int runViewer(const std::vector<std::string>& arguments, FileSystem& files, Console& console);

}  // namespace facetor::viewer
