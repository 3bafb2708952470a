// Runs one of the built programs as a separate process, as a user would.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/wildcards.h"

namespace facetor::testing {

struct ProgramResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    bool timedOut = false;  // killed after RunOptions::timeoutSeconds
    std::string out;
    std::string err;
};

struct RunOptions {
    // Resource limits (RLIMIT_...) set in the program's process.
    std::vector<std::pair<int, rlim_t>> limits;
    // Called with the program's process id while it runs, before the wait.
    std::function<void(pid_t)> whileRunning;
    // Where not 0, a program still running after this many seconds is
    // killed (SIGKILL) and reported as timed out: a hang fails its test
    // instead of stopping the suite.
    unsigned timeoutSeconds = 0;
    // The program of this build even where the tools are wrapped: the run
    // that a wrapped one is compared with.
    bool unwrapped = false;
};

// Runs `program` with `arguments` in `directory`, with no standard input.
// Where FACETOR_TEST_PROGRAM_WRAPPER names a program, the tools are run
// through it (`wrapper tool arguments...`): scripts/windows-program runs
// the Windows build under wine that way.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const RunOptions& options = {});

// Whether the tools run through a wrapper, and whether they read mesh files.
bool toolsAreWrapped();
bool toolsReadMeshFiles();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// A fresh, empty directory that is removed with the object.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// How many entries a directory holds.
std::size_t entries(const TemporaryDirectory& directory);
bool contains(const std::string& text, const std::string& part);

}  // namespace facetor::testing
