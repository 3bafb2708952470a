// The real programs against the file system: paths, devices, read-only
// and missing places, and what every failure leaves on disk.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

// The programs run inside temporary directories, so each test first copies what it needs from here
// and the examples themselves are not written to.
const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

// Dashes stand inside directory and file names here, and both names must still be taken as paths,
// not as options.
TEST(Paths, AbsoluteAndDashedPathsWork) {
    TemporaryDirectory run;
    fs::create_directories(run / "3d-models/x-wing");
    fs::copy_file(kExamples / "cube.dxf", run / "3d-models/x-wing/my cube.dxf");
    // The program starts in the root directory, so only the full paths lead to the two files.
    const ProgramResult result =
        runProgram(FACETOR_BINARY, {run / "3d-models/x-wing/my cube.dxf", run / "3d-models/x-wing/cube-1.inc"}, "/");
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string file = readFile(run / "3d-models/x-wing/cube-1.inc");
    // The label is the output's stem, padded to ten columns: cube-1 has six characters and gets
    // four blanks.
    EXPECT_TRUE(contains(file, "\r\nhcube-1    dd -1\r\n")) << file;  // the directory is not part of the name
}

TEST(Paths, InputThatIsADirectory) {
    TemporaryDirectory run;
    fs::create_directories(run / "dir.dxf");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"dir.dxf", "out.inc"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.out, "\r\nError Opening File!\r\n"));
    // Only dir.dxf is left. The count takes in names with a leading dot too, so a forgotten
    // temporary would show.
    EXPECT_EQ(entries(run), 1u);
}

TEST(Paths, OutputThatCannotBeCreated) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    // A directory under the output's name cannot be replaced by a file; the other name in the loop
    // fails because its parent directory does not exist.
    fs::create_directories(run / "taken.inc");
    for (const std::string output : {"missing/out.inc", "taken.inc"}) {
        const ProgramResult result = runProgram(FACETOR_BINARY, {"cube.dxf", output}, run.path());
        EXPECT_EQ(result.status, 1) << output;
        EXPECT_TRUE(contains(result.out, "\r\nError Creating File!\r\n")) << output;
        const ProgramResult strip = runProgram(FACESTRIP_BINARY, {"cube.dxf", output}, run.path());
        EXPECT_EQ(strip.status, 1) << output;
        // Compared whole, since the stripper prints just the error and its farewell; facetor's
        // text is only searched for the message.
        EXPECT_EQ(strip.out, "\n\rError Creating File!\r\n\n\rBye!\n\r") << output;
    }
    EXPECT_EQ(entries(run), 2u);
}

TEST(Devices, FullDeviceFailsNullDeviceWorks) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    const ProgramResult null = runProgram(FACETOR_BINARY, {"cube.dxf", "/dev/null"}, run.path());
    EXPECT_EQ(null.status, 0);
    EXPECT_TRUE(contains(null.out, "Done.\r\n"));
    const ProgramResult stripNull = runProgram(FACESTRIP_BINARY, {"cube.dxf", "/dev/null"}, run.path());
    EXPECT_EQ(stripNull.status, 0);
    // Skipping ends the test at this point, so the null device checks above count on every system.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const ProgramResult full = runProgram(FACETOR_BINARY, {"cube.dxf", "/dev/full"}, run.path());
    EXPECT_EQ(full.status, 1);
    // The full device opens normally and refuses the data with "no space left", so the failure
    // comes after Writing... and is a writing error, not a creating one.
    EXPECT_TRUE(contains(full.out, "Writing...\r\n\r\nError Writing File!\r\n"));
    EXPECT_FALSE(contains(full.out, "Done."));
    const ProgramResult stripFull = runProgram(FACESTRIP_BINARY, {"cube.dxf", "/dev/full"}, run.path());
    EXPECT_EQ(stripFull.status, 1);
    EXPECT_EQ(stripFull.out, "\n\rError Writing File!\r\n\n\rBye!\n\r");
}

TEST(Replacing, OutputNameEqualToTheInputName) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    // Stripping in place is allowed, unlike converting in place: the result is again a drawing. It
    // works only if the input has been read before its name is replaced.
    const ProgramResult strip = runProgram(FACESTRIP_BINARY, {"cube.dxf", "cube.dxf"}, run.path());
    EXPECT_EQ(strip.status, 0);
    EXPECT_TRUE(contains(readFile(run / "cube.dxf"), "ENDSEC"));
    EXPECT_FALSE(contains(readFile(run / "cube.dxf"), "\r\n3DFACE\r\n"));

    EXPECT_EQ(entries(run), 1u);
}

// facetor's output is another kind of file than its inputs: one that would
// replace the drawing or the materials list, by any name, is refused.
TEST(Replacing, AnObjectFileNeverReplacesWhatItIsMadeOf) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::copy_file(kExamples / "cube.mat", run / "cube.mat");
    // The link's target is relative to its own directory. Its name differs from the input's, so
    // comparing names alone would not find that both are one file.
    fs::create_symlink("cube.dxf", run / "link.inc");
    const struct {
        std::vector<std::string> arguments;
        const char* detail;
    } cases[] = {
        {{"cube.dxf", "cube.dxf"}, "'cube.dxf': it is the input ('cube.dxf')"},
        {{"cube.dxf", "./cube.dxf", "-mcube.mat"}, "'./cube.dxf': it is the input ('cube.dxf')"},
        {{"cube.dxf", "link.inc"}, "'link.inc': it is the input ('cube.dxf')"},
        {{"cube.dxf", "cube.mat", "-mcube.mat"}, "'cube.mat': it is the materials list ('cube.mat')"},
    };
    const std::string drawing = readFile(run / "cube.dxf"), materials = readFile(run / "cube.mat");
    for (const auto& row : cases) {
        const ProgramResult result = runProgram(FACETOR_BINARY, row.arguments, run.path());
        EXPECT_EQ(result.status, 1) << row.detail;
        // Position 0 means the refusal is the first thing printed, ahead of the banner and any
        // conversion.
        EXPECT_EQ(result.out.find("\r\nError Creating File!\r\n"), 0u) << result.out;
        EXPECT_EQ(result.err, std::string("facetor: cannot create ") + row.detail + ", which the object file would replace\n");
        EXPECT_EQ(readFile(run / "cube.dxf"), drawing);
        EXPECT_EQ(readFile(run / "cube.mat"), materials);
    }
    EXPECT_EQ(entries(run), 3u);
}

TEST(Replacing, FailedRunKeepsTheOldOutput) {
    TemporaryDirectory run;
    // A drawing with an end but no faces, which makes the conversion fail.
    writeFile(run / "empty.dxf", "  0\r\nEOF\r\n");
    writeFile(run / "out.inc", "precious");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"empty.dxf", "out.inc"}, run.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(readFile(run / "out.inc"), "precious");
    EXPECT_EQ(entries(run), 2u);
}

TEST(Replacing, ConcurrentRunsLeaveOneWholeResult) {
    TemporaryDirectory run;
    fs::copy_file(kExamples / "cube.dxf", run / "cube.dxf");
    fs::copy_file(kExamples / "wedge.plg", run / "wedge.plg");
    // The comma runs the program first and reads the file after. Both expected texts are made
    // under the name cube.inc because the label inside comes from the output name.
    const std::string cube = (runProgram(FACETOR_BINARY, {"cube.dxf", "cube.inc", "-b"}, run.path()), readFile(run / "cube.inc"));
    const std::string wedge = (runProgram(FACETOR_BINARY, {"wedge.plg", "cube.inc"}, run.path()), readFile(run / "cube.inc"));
    std::vector<pid_t> children;
    for (int i = 0; i < 16; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Even numbers convert the cube and odd ones the wedge, eight runs each. The child
            // leaves through _exit, so it neither continues with the parent's checks nor runs
            // destructors on its copy of the directory object.
            const int status = runProgram(FACETOR_BINARY, {i % 2 ? "wedge.plg" : "cube.dxf", "cube.inc", "-b"}, run.path()).status;
            ::_exit(status);
        }
        // Waiting starts only after all sixteen are launched; a wait in this loop would run them
        // one after another.
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string result = readFile(run / "cube.inc");
    // Which run renames last is open, so either text is right, but a mixture is not.
    EXPECT_TRUE(result == cube || result == wedge);
    EXPECT_EQ(entries(run), 3u);
}

TEST(Replacing, KilledRunLeavesTheOldOutput) {
    TemporaryDirectory run;
    std::string drawing;
    // This entity survives stripping and keeps the output large. One repeat is 32 bytes of LINE
    // and 117 of 3DFACE, so 60,000,000 bytes take 402,685 repeats, and about 12.9 million bytes
    // remain, above the 10,000,000 asked for below.
    const std::string line = "  0\r\nLINE\r\n  8\r\nWALL\r\n 10\r\n0.0\r\n";
    const std::string face = "  0\r\n3DFACE\r\n  8\r\nA\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n"
                             " 31\r\n0\r\n 12\r\n1\r\n 22\r\n1\r\n 32\r\n0\r\n 13\r\n0\r\n 23\r\n1\r\n 33\r\n0\r\n";
    while (drawing.size() < 60'000'000) drawing += line + face;
    // The closing EOF is also the mark by which a complete output is told from a cut one.
    drawing += "  0\r\nEOF\r\n";
    writeFile(run / "in.dxf", drawing);
    writeFile(run / "out.dxf", "old output");
    int completed = 0, named = 0;
    // An undisturbed run gives the full size, against which a leftover temporary is measured.
    std::size_t stripped = runProgram(FACESTRIP_BINARY, {"in.dxf", "out.dxf"}, run.path()).status == 0
                               ? readFile(run / "out.dxf").size() : 0;
    writeFile(run / "out.dxf", "old output");
    for (int delay = 0; delay < 16; ++delay) {
        // Forked by hand because the test needs the process number, both for the kill and for the
        // temporary's name. Delays go from 0 to 750 ms in steps of 50.
        const pid_t child = ::fork();
        if (child == 0) {
            ::chdir(run.path().c_str());
            ::execl(FACESTRIP_BINARY, FACESTRIP_BINARY, "in.dxf", "out.dxf", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::usleep(static_cast<useconds_t>(delay * 50000));
        ::kill(child, SIGKILL);
        // A child that finished early keeps its number until this wait, so the kill cannot hit
        // another process. Its status is not checked, as both endings are allowed.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string output = readFile(run / "out.dxf");
        // Either the old file or the whole result, never a part of it.
        const bool whole = output.size() > 10'000'000 && output.find("3DFACE") == std::string::npos &&
                           output.substr(output.size() - 5) == "EOF\r\n";
        EXPECT_TRUE(output == "old output" || whole) << "after " << delay * 50 << " ms: " << output.size() << " bytes";
        // A kill between naming the finished output and renaming it over
        // the old one leaves the named temporary, and only then: the next
        // run for the same output removes it.
        const std::string leftover = ".out.dxf." + std::to_string(child) + ".0.tmp";
        // Any other third entry does not match this name and fails the count below.
        if (entries(run) == 3u && fs::exists(run / leftover)) {
            ++named;
            // The temporary gets its name only once it is completely written, so it must have the
            // full size.
            EXPECT_EQ(readFile(run / leftover).size(), stripped);
            EXPECT_EQ(runProgram(FACESTRIP_BINARY, {"in.dxf", "out.dxf"}, run.path()).status, 0);
        }
        EXPECT_EQ(entries(run), 2u) << "after " << delay * 50 << " ms";
        if (whole) stripped = output.size();
        completed += whole ? 1 : 0;
        // Without the old text back in place, the next round could not tell an untouched output
        // from a finished one.
        writeFile(run / "out.dxf", "old output");
    }
    // The delays span the run time here, so some runs finish before the kill.
    std::cout << completed << " of 16 runs finished before the kill, " << named << " between naming and renaming\n";
}

}  // namespace
}  // namespace facetor::testing
