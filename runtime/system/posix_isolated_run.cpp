// The child process of runIsolated: it reads the pipe's other end, lives
// no longer than its parent (a death signal where the system has one, and
// the parent's handlers of the ending signals), and runs under an address-
// space limit of its own.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>

#include "runtime/system/isolated_run.h"
#include "runtime/system/posix_signals.h"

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

// The sanitizers reserve far more address space than they use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The address space this process has mapped, and the machine's memory; 0
// where the system does not say.
std::size_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return 0;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t machineMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(size) : 0;
}

// The child's own memory: the bytes it may take beyond what it inherits
// (`wanted`, at most the machine's memory), and the address-space limit
// that gives it; none where no limit can be set here, or where a limit of
// the user's own is as low (it holds, and is no limit of ours).
struct ChildMemory {
    std::size_t beyond = 0;
    rlim_t addressSpace = 0;
};

ChildMemory childMemory(std::size_t wanted) {
    const std::size_t mapped = mappedBytes();
    if (wanted == 0 || kSanitized || mapped == 0) return {};
    const std::size_t machine = machineMemory();
    const std::size_t memory = machine != 0 && machine < wanted ? machine : wanted;
    const auto limit = static_cast<rlim_t>(mapped + memory);
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || (space.rlim_cur != RLIM_INFINITY && space.rlim_cur <= limit)) return {};
    return {memory, limit};
}

[[noreturn]] void childRuns(const std::function<std::string()>& work, int fd, pid_t parent, const ChildMemory& memory) {
    // The run's own handlers remove its temporaries: not the child's to do.
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) ::signal(ending, SIG_DFL);
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // A parent that ended before the death signal was asked for.
    if (::getppid() != parent) ::_exit(3);
    // Only the soft limit, at most the hard one.
    rlimit space{};
    if (memory.addressSpace != 0 && ::getrlimit(RLIMIT_AS, &space) == 0) {
        space.rlim_cur = space.rlim_max != RLIM_INFINITY && memory.addressSpace > space.rlim_max ? space.rlim_max
                                                                                                 : memory.addressSpace;
        ::setrlimit(RLIMIT_AS, &space);
    }
    int status = 0;
    try {
        writeAll(fd, work());
    } catch (const std::bad_alloc&) {
        status = kOutOfMemoryStatus;
    } catch (...) {
        status = 3;  // an exit without output: counted as a crash
    }
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

bool isolatesWork() { return true; }

IsolatedResult runIsolated(const std::function<std::string()>& work, unsigned seconds, std::size_t wanted) {
    const ChildMemory memory = childMemory(wanted);
    const pid_t parent = ::getpid();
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
        childRuns(work, ends[1], parent, memory);
    }
    rememberChild(child);
    ::close(ends[1]);
    IsolatedResult result;
    result.memoryLimit = memory.beyond;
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
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child is done with the pipe
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (outOfTime) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    forgetChild();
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
        result.ended = IsolatedResult::Ended::crashed;
    }
    return result;
}

}  // namespace facetor
