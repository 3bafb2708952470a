// Finding a sibling program through /proc/self/exe and handing the run to it.
#include "runtime/system/sibling_program.h"

#include <limits.h>
#include <unistd.h>

#include <string>

namespace facetor {

namespace {

// execv comes back just when it fails, so a return from here sends the caller on to its next
// place.
void tryProgram(const std::string& path, char** argv) {
    if (::access(path.c_str(), X_OK) != 0) return;
    argv[0] = const_cast<char*>(path.c_str());
    ::execv(path.c_str(), argv);
}

}  // namespace

void runSiblingProgram(const char* name, char** argv) {
    char self[PATH_MAX + 1];
    const ssize_t length = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (length <= 0) return;
    // readlink writes no terminator, so its result bounds the string.
    std::string folder(self, static_cast<std::size_t>(length));
    // /opt/bin/tool becomes /opt/bin/, ready for a name to be added.
    folder.erase(folder.find_last_of('/') + 1);
    tryProgram(folder + name, argv);
    tryProgram(folder + FACETOR_LIBEXEC_FROM_BINDIR + "/" + name, argv);
}

}  // namespace facetor
