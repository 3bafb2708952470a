// The child process that reads a mesh file lives no longer than facetor:
// whatever ends facetor while the library reads (SIGTERM, SIGHUP, SIGINT,
// SIGKILL), the child ends too, and no temporary of the output stays.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// The first process whose parent is `parent`, or 0.
pid_t childOf(pid_t parent) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("PPid:", 0) != 0) continue;
            if (std::stol(line.substr(5)) == parent) return static_cast<pid_t>(std::stol(name));
            break;
        }
    }
    return 0;
}

// Whether the process runs still: not gone, and no zombie that waits for
// a parent to collect it.
bool runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// A grid of quadrilaterals that the library takes seconds to read (86 MB).
std::string slowModel() {
    std::string obj;
    constexpr int kSide = 1400;
    obj.reserve(std::size_t{90} << 20);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) obj.append("v ").append(std::to_string(x)).append(" ").append(std::to_string(y)).append(" 0\n");
    }
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const int a = y * kSide + x + 1;
            obj.append("f ").append(std::to_string(a)).append(" ").append(std::to_string(a + 1)).append(" ");
            obj.append(std::to_string(a + kSide + 1)).append(" ").append(std::to_string(a + kSide)).append("\n");
        }
    }
    return obj;
}

TEST(MeshChild, EndsWithFacetorWhateverEndsIt) {
    if (!toolsReadMeshFiles() || toolsAreWrapped()) GTEST_SKIP() << "this build reads no mesh file in a child process";
    TemporaryDirectory run;
    writeFile(run / "slow.obj", slowModel());
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        writeFile(run / "out.inc", "old output");
        const pid_t facetor = ::fork();
        if (facetor == 0) {
            if (::chdir(run.path().c_str()) != 0) ::_exit(127);
            ::execl(FACETOR_BINARY, FACETOR_BINARY, "slow.obj", "out.inc", "-f1000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pid_t reader = 0;
        for (const auto until = Clock::now() + std::chrono::seconds(60); reader == 0 && Clock::now() < until;) {
            reader = childOf(facetor);
            if (reader == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(reader, 0) << "no reading child seen";
        ::kill(facetor, signal);
        int status = 0;
        ::waitpid(facetor, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        bool ended = false;
        // At once, not when the reading is done (seconds later).
        for (const auto until = Clock::now() + std::chrono::seconds(1); !ended && Clock::now() < until;) {
            ended = !runs(reader);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(ended) << "the reading child runs on after signal " << signal;
        if (!ended) ::kill(reader, SIGKILL);
        EXPECT_EQ(readFile(run / "out.inc"), "old output") << signal;
        EXPECT_EQ(entries(run), 2u) << signal;
    }
}

}  // namespace
}  // namespace facetor::testing
