// The real programs under conditions that no in-memory run meets: an input
// shortened while it is mapped, resource limits, names that the system
// treats specially. Each run must end by exit with a documented message,
// the old output kept and nothing left behind; never by a signal.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/sanitizer.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

// A drawing of `lines` LINE entities with one 3DFACE at the end.
std::string drawingOfLines(std::size_t lines) {
    std::string drawing = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    const std::string line = "  0\r\nLINE\r\n  8\r\nWALL\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n";
    drawing.reserve(lines * line.size() + 400);
    for (std::size_t k = 0; k < lines; ++k) drawing += line;
    drawing += "  0\r\n3DFACE\r\n  8\r\nA\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n 31\r\n0\r\n"
               " 12\r\n1\r\n 22\r\n1\r\n 32\r\n0\r\n 13\r\n0\r\n 23\r\n1\r\n 33\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return drawing;
}

// Whether process `pid` has `path` mapped.
bool hasMapped(pid_t pid, const std::string& path) {
    return contains(readFile("/proc/" + std::to_string(pid) + "/maps"), path);
}

// Runs `program` on `in.dxf` with its output the FIFO `out`: the program
// maps its input and then waits for a reader of the FIFO. Meanwhile the
// input is cut to `keep` bytes; then the FIFO is read to its end.
ProgramResult runWithInputCut(const std::string& program, const TemporaryDirectory& run, std::size_t keep) {
    const std::string input = fs::canonical(run / "in.dxf").string();
    const std::string fifo = run / "out";
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    std::atomic<bool> exited{false};
    std::thread reader;
    RunOptions options;
    options.whileRunning = [&](pid_t pid) {
        for (int wait = 0; wait < 4000 && !hasMapped(pid, input); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::truncate(input.c_str(), static_cast<off_t>(keep));
        reader = std::thread([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            char buffer[65536];
            for (;;) {
                if (::read(fd, buffer, sizeof buffer) > 0) continue;
                if (exited.load()) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::close(fd);
        });
    };
    ProgramResult result = runProgram(program, {"in.dxf", "out"}, run.path(), options);
    exited.store(true);
    if (reader.joinable()) reader.join();
    return result;
}

TEST(ShrunkInput, EndsWithTheInputsReadErrorNotASignal) {
    const struct {
        const char* program;
        const char* expected;  // on standard output
    } tools[] = {
        {FACETOR_BINARY, "\r\nError Opening File!\r\n"},
        {FACESTRIP_BINARY, "\n\rError Opening File!\r\n\n\rBye!\n\r"},
    };
    const std::string drawing = drawingOfLines(200'000);
    for (const auto& tool : tools) {
        for (const std::size_t keep : {std::size_t{0}, drawing.size() / 3}) {
            TemporaryDirectory run;
            writeFile(run / "in.dxf", drawing);
            const ProgramResult result = runWithInputCut(tool.program, run, keep);
            EXPECT_EQ(result.signal, 0) << tool.program << " keep " << keep;
            EXPECT_EQ(result.status, 1) << tool.program << " keep " << keep;
            EXPECT_TRUE(contains(result.out, tool.expected)) << result.out;
            EXPECT_TRUE(contains(result.err, "'in.dxf' changed while it was read")) << result.err;
        }
    }
}

// Every run under a tight memory limit ends by exit: with its result, or
// with "Not Enough Memory!" (the limits span both).
TEST(ResourceLimits, RunningOutOfMemoryIsAMessageNotAnAbort) {
#ifdef FACETOR_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#else
    TemporaryDirectory run;
    std::string faces;
    const std::string face = "  0\r\n3DFACE\r\n  8\r\nA\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n"
                             " 31\r\n0\r\n 12\r\n1\r\n 22\r\n1\r\n 32\r\n0\r\n 13\r\n0\r\n 23\r\n1\r\n 33\r\n0\r\n";
    while (faces.size() < 40'000'000) faces += face;
    faces += "  0\r\nEOF\r\n";
    writeFile(run / "faces.dxf", faces);
    writeFile(run / "lines.dxf", drawingOfLines(100'000));
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        int resource;
        rlim_t from, to, step;
    } sweeps[] = {
        {FACESTRIP_BINARY, {"faces.dxf", "out.dxf"}, RLIMIT_AS, 8 << 20, 200 << 20, 8 << 20},
        {FACESTRIP_BINARY, {"faces.dxf", "out.dxf"}, RLIMIT_DATA, 4 << 20, 160 << 20, 12 << 20},
        // Below about 12 MiB facetor, which carries the mesh and reduction
        // libraries, cannot even be mapped (the system ends the start).
        {FACETOR_BINARY, {"lines.dxf", "out.inc"}, RLIMIT_AS, 12 << 20, 50 << 20, 2 << 20},
    };
    for (const auto& sweep : sweeps) {
        int finished = 0, outOfMemory = 0;
        for (rlim_t limit = sweep.from; limit <= sweep.to; limit += sweep.step) {
            writeFile(run / sweep.arguments[1], "old output");
            RunOptions options;
            options.limits = {{sweep.resource, limit}};
            const ProgramResult result = runProgram(sweep.program, sweep.arguments, run.path(), options);
            const std::string where = std::string(sweep.program) + " at " + std::to_string(limit >> 20) + " MiB";
            ASSERT_EQ(result.signal, 0) << where << "\n" << result.err;
            ASSERT_TRUE(result.status == 0 || result.status == 1) << where;
            if (result.status == 1) {
                EXPECT_TRUE(contains(result.out, "Not Enough Memory!") || contains(result.out, "Error Opening File!"))
                    << where << ": " << result.out;
                EXPECT_EQ(readFile(run / sweep.arguments[1]), "old output") << where;
            }
            EXPECT_EQ(entries(run), 3u) << where;
            ++(result.status == 0 ? finished : outOfMemory);
        }
        fs::remove(run / sweep.arguments[1]);
        std::cout << sweep.program << ": " << finished << " runs finished, " << outOfMemory << " ran out of memory\n";
        EXPECT_GT(outOfMemory, 0) << sweep.program;
    }
#endif
}

TEST(ResourceLimits, AnOutputPastTheFileSizeLimitIsAWriteError) {
    TemporaryDirectory run;
    writeFile(run / "in.dxf", drawingOfLines(10'000));
    writeFile(run / "out.dxf", "old output");
    RunOptions options;
    options.limits = {{RLIMIT_FSIZE, 4096}};
    const ProgramResult result = runProgram(FACESTRIP_BINARY, {"in.dxf", "out.dxf"}, run.path(), options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "\n\rError Writing File!\r\n\n\rBye!\n\r");
    EXPECT_EQ(readFile(run / "out.dxf"), "old output");
    EXPECT_EQ(entries(run), 2u);
}

TEST(OutputNames, TheLongestNameTheSystemAllows) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    const std::string object = std::string(251, 'a') + ".inc";  // 255 bytes
    const std::string picture = std::string(251, 'p') + ".svg";
    const std::string stripped = std::string(251, 's') + ".dxf";
    EXPECT_EQ(runProgram(FACETOR_BINARY, {"cube.dxf", object}, run.path()).status, 0);
    EXPECT_EQ(runProgram(FACEVIEW_BINARY, {object, picture}, run.path()).status, 0);
    EXPECT_EQ(runProgram(FACESTRIP_BINARY, {"cube.dxf", stripped}, run.path()).status, 0);
    EXPECT_TRUE(fs::is_regular_file(run / object) && fs::is_regular_file(run / picture) && fs::is_regular_file(run / stripped));
    EXPECT_EQ(entries(run), 4u);
}

TEST(OutputNames, ASymbolicLinkLoopIsNotReplaced) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::create_symlink("self", run / "self");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"cube.dxf", "self"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.out, "\r\nError Creating File!\r\n"));
    EXPECT_TRUE(fs::is_symlink(run / "self"));
    EXPECT_EQ(entries(run), 2u);
}

// /dev/stdout and its kin are written through standard output itself, so
// that the shell's redirection decides where the bytes go.
TEST(OutputNames, StandardOutputByName) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    ASSERT_EQ(runProgram(FACESTRIP_BINARY, {"cube.dxf", "stripped.dxf"}, run.path()).status, 0);
    const std::string stripped = readFile(run / "stripped.dxf");
    const auto shell = [&](const std::string& script) { return runProgram("/bin/sh", {"-c", script}, run.path()); };

    writeFile(run / "log.txt", "log\n");
    EXPECT_EQ(shell("exec " + std::string(FACESTRIP_BINARY) + " cube.dxf /dev/stdout >> log.txt").status, 0);
    EXPECT_EQ(readFile(run / "log.txt"), "log\n" + stripped);

    const std::string strip = std::string(FACESTRIP_BINARY) + " cube.dxf /dev/stdout";
    EXPECT_EQ(shell("(" + strip + "; " + strip + "; " + strip + ") > all.dxf").status, 0);
    EXPECT_EQ(readFile(run / "all.dxf"), stripped + stripped + stripped);

    // Standard output on a file that is gone: nothing new appears.
    EXPECT_EQ(shell("exec 3> gone.txt; rm gone.txt; exec " + strip + " >&3").status, 0);
    EXPECT_FALSE(fs::exists(run / "gone.txt"));
    EXPECT_EQ(entries(run), 4u);  // cube.dxf, stripped.dxf, log.txt, all.dxf
}

// The mesh path too: what the libraries print goes to standard error, the
// object file to standard output.
TEST(OutputNames, StandardOutputByNameForAMeshFile) {
    if (!toolsReadMeshFiles()) GTEST_SKIP() << "this build reads no mesh file";
    TemporaryDirectory run;
    fs::copy_file(kExamples / "obelisk.obj", run / "obelisk.obj");
    fs::copy_file(kExamples / "obelisk.mtl", run / "obelisk.mtl");
    ASSERT_EQ(runProgram(FACETOR_BINARY, {"obelisk.obj", "obelisk.inc", "-r"}, run.path()).status, 0);
    const std::string object = readFile(run / "obelisk.inc");
    for (const char* reduce : {"", " -r"}) {
        const ProgramResult result = runProgram(
            "/bin/sh", {"-c", "exec " + std::string(FACETOR_BINARY) + " obelisk.obj /dev/stdout -oobelisk" + reduce + " > out.txt"},
            run.path());
        EXPECT_EQ(result.status, 0) << reduce;
        const std::string out = readFile(run / "out.txt");
        EXPECT_TRUE(contains(out, object.substr(0, object.find("; point 1")))) << reduce << "\n" << out;
        EXPECT_TRUE(contains(out, "\r\nDone.\r\n")) << reduce;
    }
}

}  // namespace
}  // namespace facetor::testing
