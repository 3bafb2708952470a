// Work that may crash, hang or run away done in a child process, so that
// the run itself survives it and says what happened.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace facetor {

struct IsolatedResult {
    enum class Ended {
        finished,     // `output` is what the work handed back
        here,         // no child process could be made: the work ran in this one
        crashed,      // ended by `signal` (or an exit without its output)
        outOfMemory,  // the work ran out of memory (std::bad_alloc, or the
                      // system ended it with SIGKILL)
        outOfTime,    // still at work after the seconds given, and ended
    };
    Ended ended = Ended::finished;
    std::string output;
    int signal = 0;
    std::size_t memoryLimit = 0;  // the bytes the child could take beyond this process's; 0: no limit was set
};

// Runs `work` in a child process (POSIX) and gives back the bytes it
// returns, or how it ended; at most `seconds` of waiting, and at most
// `memory` bytes of memory beyond what this process has mapped (less where
// the machine has less; 0: no limit of its own). The child ends with this
// process, whatever ends it. Where the platform has no child processes
// (Windows, the page), or none can be made, `work` runs in this process.
IsolatedResult runIsolated(const std::function<std::string()>& work, unsigned seconds, std::size_t memory = 0);

// Whether runIsolated makes a child process here at all: where it does not,
// a caller may as well do the work itself, its result kept as it is.
bool isolatesWork();

}  // namespace facetor
