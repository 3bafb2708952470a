// --help and --version, as whole arguments, for every tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "runtime/program_info.h"
#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

// Asks each tool for both options and holds the help text to a common shape and the version to an
// exact first line. One temporary directory serves all the runs, as no file is named in any of
// them.
TEST(ProgramInfo, HelpAndVersionForEveryTool) {
    TemporaryDirectory run;
    const struct {
        const char* program;
        const char* name;
    } tools[] = {{FACETOR_BINARY, "facetor"}, {FACESTRIP_BINARY, "facestrip"}, {FACEVIEW_BINARY, "faceview"}};
    for (const auto& tool : tools) {
        const ProgramResult help = runProgram(tool.program, {"--help"}, run.path());
        EXPECT_EQ(help.status, 0) << tool.name;
        // With position 0, rfind can match only at the very start, so this is a prefix test. The
        // space after the name keeps a longer program name from passing.
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + tool.name + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "") << tool.name;
        for (std::size_t line = 0, next; line < help.out.size(); line = next + 1) {
            next = help.out.find('\n', line);
            // next is the position of the newline, so the difference leaves it out: a line of
            // exactly 80 characters passes.
            EXPECT_LE(next - line, 80u) << tool.name << ": " << help.out.substr(line, next - line);
        }
        const ProgramResult version = runProgram(tool.program, {"--version"}, run.path());
        EXPECT_EQ(version.status, 0) << tool.name;
        const std::string first = std::string(tool.name) + " " + kVersion + "\n";
        // The names are C strings; without the std::string, != would compare addresses instead of
        // text.
        if (std::string(tool.name) != "facetor") {
            EXPECT_EQ(version.out, first);
            continue;
        }
        // facetor names the libraries built into it, with their versions.
        ASSERT_EQ(version.out.rfind(first, 0), 0u) << version.out;
        // The ASSERT before this has shown that the output starts with first, so the offset lies
        // within it and substr cannot throw.
        const std::string libraries = version.out.substr(first.size());
        if (toolsReadMeshFiles()) {
            // regex_match has to cover the whole remainder, so anything printed after this one
            // line fails the test.
            EXPECT_TRUE(std::regex_match(libraries, std::regex("built in: assimp [0-9]+\\.[0-9]+\\.[0-9]+, zlib [0-9.]+, "
                                                               "meshoptimizer [0-9]+\\.[0-9]+\n")))
                << libraries;
        } else {
            EXPECT_EQ(libraries, "built without mesh files and -r (assimp and meshoptimizer)\n");
        }
    }
    // A word that only starts like them is not one of them.
    EXPECT_EQ(runProgram(FACETOR_BINARY, {"--helpme"}, run.path()).status, 1);
}

}  // namespace
}  // namespace facetor::testing

namespace facetor::testing {
namespace {

// Every file error names the file and the system's reason on standard
// error, after the message of standard output as it always was.
TEST(FileErrors, NameTheFileAndTheReason) {
    TemporaryDirectory run;
    // A drawing with no entities, but readable: the rows that use it get past opening the input
    // and fail later, at the materials list or at the output.
    writeFile(run / "in.dxf", "  0\r\nEOF\r\n");
    // Stands as the input of one row and the output of another. It exists, so the reason given
    // must be its kind and not a missing file.
    std::filesystem::create_directory(run / "folder");
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        const char* out;  // within standard output
        const char* err;  // all of standard error
    } cases[] = {
        {FACETOR_BINARY, {"none.dxf", "out.inc"}, "\r\nError Opening File!\r\n",
         "facetor: cannot open 'none.dxf': No such file or directory\n"},
        {FACETOR_BINARY, {"folder", "out.inc"}, "\r\nError Opening File!\r\n", "facetor: cannot open 'folder': Is a directory\n"},
        {FACETOR_BINARY, {"in.dxf", "out.inc", "-mnone.mat"}, "\r\nError Loading Materials File!\r\n",
         "facetor: cannot read the materials list 'none.mat': No such file or directory\n"},
        {FACETOR_BINARY, {"in.dxf", "no/out.inc"}, "\r\nError Creating File!\r\n",
         "facetor: cannot create 'no/out.inc': No such file or directory\n"},
        {FACETOR_BINARY, {"in.dxf", "folder"}, "\r\nError Creating File!\r\n", "facetor: cannot create 'folder': Is a directory\n"},
        {FACESTRIP_BINARY, {"none.dxf", "out.dxf"}, "\n\rError Opening File!\r\n",
         "facestrip: cannot open 'none.dxf': No such file or directory\n"},
        {FACESTRIP_BINARY, {"in.dxf", "no/out.dxf"}, "\n\rError Creating File!\r\n",
         "facestrip: cannot create 'no/out.dxf': No such file or directory\n"},
    };
    for (const auto& row : cases) {
        const ProgramResult result = runProgram(row.program, row.arguments, run.path());
        EXPECT_EQ(result.status, 1) << row.arguments[0];
        EXPECT_NE(result.out.find(row.out), std::string::npos) << result.out;
        EXPECT_EQ(result.err, row.err) << row.arguments[0] << " " << row.arguments[1];
    }
    if (std::filesystem::exists("/dev/full")) {
        // This device can be opened but refuses every write for lack of space, so the run gets
        // past creation and reaches the write error, which no row above does.
        const ProgramResult full = runProgram(FACESTRIP_BINARY, {"in.dxf", "/dev/full"}, run.path());
        EXPECT_EQ(full.err, "facestrip: cannot write '/dev/full': No space left on device\n");
    }
}

}  // namespace
}  // namespace facetor::testing
