// --help and --version, as whole arguments, for every tool.
#include <gtest/gtest.h>

#include <string>

#include "runtime/program_info.h"
#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

TEST(ProgramInfo, HelpAndVersionForEveryTool) {
    TemporaryDirectory run;
    const struct {
        const char* program;
        const char* name;
    } tools[] = {{FACETOR_BINARY, "facetor"}, {FACESTRIP_BINARY, "facestrip"}, {FACEVIEW_BINARY, "faceview"}};
    for (const auto& tool : tools) {
        const ProgramResult help = runProgram(tool.program, {"--help"}, run.path());
        EXPECT_EQ(help.status, 0) << tool.name;
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + tool.name + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "") << tool.name;
        for (std::size_t line = 0, next; line < help.out.size(); line = next + 1) {
            next = help.out.find('\n', line);
            EXPECT_LE(next - line, 80u) << tool.name << ": " << help.out.substr(line, next - line);
        }
        const ProgramResult version = runProgram(tool.program, {"--version"}, run.path());
        EXPECT_EQ(version.status, 0) << tool.name;
        EXPECT_EQ(version.out, std::string(tool.name) + " " + kVersion + "\n");
    }
    // A word that only starts like them is not one of them.
    EXPECT_EQ(runProgram(FACETOR_BINARY, {"--helpme"}, run.path()).status, 1);
}

}  // namespace
}  // namespace facetor::testing
