/*
 * Starts a program in a forked child, keeps what it prints and reports how it ended. For each run,
 * runProgram owns a TemporaryDirectory: the child writes its output into files there, and the
 * parent waits, then reads them back before the directory goes. The wrapper is looked up in the
 * environment at each call, by runProgram and toolsAreWrapped alike.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace facetor::testing {

namespace {

bool isTool(const std::string& program) {
    return program == FACETOR_BINARY || program == FACESTRIP_BINARY || program == FACEVIEW_BINARY;
}

}  // namespace

bool toolsAreWrapped() { return std::getenv("FACETOR_TEST_PROGRAM_WRAPPER") != nullptr; }

bool toolsReadMeshFiles() {
#ifdef FACETOR_HAVE_MESH
    return true;  // the Windows programs read them as well
#else
    return false;
#endif
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const RunOptions& options) {
    // Output goes to files so that large outputs cannot block the child.
    TemporaryDirectory capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit runs no destructors, so the child cannot remove the parent's capture directory.
        // Status 127 stands for a failed set-up or a failed execv, 126 for a refused limit.
        if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Set after the capture files are open and kept across execv; the soft and the hard limit
        // are the same.
        for (const auto& [resource, limit] : options.limits) {
            const rlimit value{limit, limit};
            if (::setrlimit(resource, &value) != 0) ::_exit(126);
        }
        std::vector<char*> argv;
        const char* wrapper =
            isTool(program) && !options.unwrapped ? std::getenv("FACETOR_TEST_PROGRAM_WRAPPER") : nullptr;
        // With a wrapper, argv[0] and so the program executed is the wrapper, and the tool becomes
        // its first argument. A relative path counts from `directory`, because of the chdir above.
        if (wrapper != nullptr) argv.push_back(const_cast<char*>(wrapper));
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The deadline is set only after this returns, so time spent here does not count against the
    // timeout.
    if (options.whileRunning) options.whileRunning(child);
    int status = 0;
    ProgramResult result;
    if (options.timeoutSeconds == 0) {
        while (::waitpid(child, &status, 0) < 0) {
        }
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
        for (;;) {
            // Asked before the clock, so a program that has already ended is not marked as timed
            // out.
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                while (::waitpid(child, &status, 0) < 0) {
                }
                result.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Exit 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal 9.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "facetor-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // Takes the failure of the removal, which would otherwise be thrown out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::size_t entries(const TemporaryDirectory& directory) {
    namespace fs = std::filesystem;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace facetor::testing
