// What the POSIX file layer does about signals, so that a run's output
// promises hold: a write past the file-size limit fails as a write (no
// SIGXFSZ), and a run ended by SIGTERM, SIGINT or SIGHUP first removes the
// named temporaries it has open and ends the child process it waits for.
// SIGKILL cannot be caught: a named temporary then stays (only where the
// file system has no unnamed ones).
#pragma once

#include <string>

namespace facetor {

// Installs the handlers, once per process. SIGTERM, SIGINT and SIGHUP are
// handled only where they would otherwise end the process (an ignored one
// stays ignored).
void installOutputSignals();

// A named temporary to remove if such a signal ends the run; the number
// to give back to forgetTemporary, or -1 when there is no room (it is then
// not removed).
int rememberTemporary(const std::string& path);
void forgetTemporary(int slot);

// The child process to end if such a signal ends the run (one at a time),
// and its end of being one.
void rememberChild(int pid);
void forgetChild();

}  // namespace facetor
