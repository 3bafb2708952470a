// Runs one command and reports its wall time and peak resident memory:
//
//   timed_run REPORT command [argument...]
//
// writes "SECONDS KIB STATUS" to REPORT, where SECONDS is the time from just
// before the command's process is made until it has been reaped, KIB its
// peak resident set and STATUS its exit status (128 + the signal when a
// signal ended it). The command inherits the standard streams.
//
// bench/run measures every command through this small program, so that the
// figures hold the command's own process and nothing of the harness: the
// Python interpreter that starts it is large and slow to fork, and a
// timing program with a dynamic loader of its own adds a millisecond to
// every run, which is a large part of a run on a small model.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: timed_run REPORT command [argument...]\n");
        return 2;
    }
    timespec start{}, stop{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 2;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &stop);
    const double seconds =
        static_cast<double>(stop.tv_sec - start.tv_sec) + static_cast<double>(stop.tv_nsec - start.tv_nsec) * 1e-9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    std::fprintf(report, "%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    return std::fclose(report) == 0 ? 0 : 2;
}
