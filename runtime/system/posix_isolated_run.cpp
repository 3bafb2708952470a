/*
 * Forks a child that runs the work and sends its string back through a pipe, while the parent
 * reads until the pipe ends or the deadline passes. The parent then reaps the child and derives
 * the outcome from its wait status. Bytes travel only through the pipe; the kind of failure
 * travels only through the exit status or signal.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

#include "runtime/system/isolated_run.h"

namespace facetor {

namespace {

// Must differ from 0 and from the 3 used for other exceptions, as the parent tells them apart by
// number.
constexpr int kOutOfMemoryStatus = 4;

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

[[noreturn]] void childRuns(const std::function<std::string()>& work, int fd) {
    // The run's own handlers remove its temporaries: not the child's to do.
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) ::signal(ending, SIG_DFL);
    int status = 0;
    try {
        writeAll(fd, work());
    } catch (const std::bad_alloc&) {
        status = kOutOfMemoryStatus;
    } catch (...) {
        status = 3;  // an exit without output: counted as a crash
    }
    // Needed because _exit does not flush stdio buffers, so anything the work printed would be
    // lost.
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

bool isolatesWork() { return true; }

IsolatedResult runIsolated(const std::function<std::string()>& work, unsigned seconds) {
    int ends[2];
    // Output still buffered would be written twice, by each process.
    std::fflush(nullptr);
    if (::pipe(ends) != 0) return {IsolatedResult::Ended::here, work(), 0};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return {IsolatedResult::Ended::here, work(), 0};
    }
    if (child == 0) {
        ::close(ends[0]);
        childRuns(work, ends[1]);
    }
    ::close(ends[1]);
    IsolatedResult result;
    // Fixed once, so interrupted polls and partial reads do not extend the wait. With `seconds` 0
    // the loop ends before its first read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    bool outOfTime = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outOfTime = true;
            break;
        }
        pollfd wait{ends[0], POLLIN, 0};
        // The cap keeps the value within int. With 90 seconds given, a silent child makes the
        // first poll return 0 after 60000 ms, and the next waits the remaining 30000 or so.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child is done with the pipe
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    // Must come before waitpid, which would otherwise block for as long as the child keeps
    // working.
    if (outOfTime) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested first: the parent's own SIGKILL would otherwise be taken for the system's and
    // reported as outOfMemory.
    if (outOfTime) {
        result.ended = IsolatedResult::Ended::outOfTime;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        // Not this run's doing: the system's, for want of memory.
        result.ended = IsolatedResult::Ended::outOfMemory;
        result.signal = SIGKILL;
    } else if (WIFSIGNALED(status)) {
        result.ended = IsolatedResult::Ended::crashed;
        result.signal = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus) {
        result.ended = IsolatedResult::Ended::outOfMemory;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Exit status 3 lands here, with `signal` left at 0.
        result.ended = IsolatedResult::Ended::crashed;
    }
    return result;
}

}  // namespace facetor
