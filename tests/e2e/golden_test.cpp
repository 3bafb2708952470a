// End-to-end goldens: each folder of tests/golden/ holds one run of a real
// program in a fresh directory, compared byte for byte.
//
//   args            the program (facetor or facestrip), then one argument a line
//   in/             files placed in the run directory before the run
//   from-examples   names of files of examples/ placed there too
//   expected/       files that must be in the directory after the run (a file
//                   of in/ that is not listed here must be there unchanged);
//                   a '#' in an expected file stands for any digit
//   stdout, status  the exact standard output and exit status
//   stderr          the exact standard error (empty when absent)
// Nothing else may be left in the directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenRoot = fs::path(FACETOR_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

std::map<std::string, std::string> filesIn(const fs::path& directory) {
    std::map<std::string, std::string> files;
    if (!fs::exists(directory)) return files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        files[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return files;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, RunMatches) {
    const fs::path golden = kGoldenRoot / GetParam();
    TemporaryDirectory run;

    std::map<std::string, std::string> before = filesIn(golden / "in");
    if (fs::exists(golden / "from-examples")) {
        for (const std::string& name : lines(readFile((golden / "from-examples").string()))) {
            before[name] = readFile((fs::path(FACETOR_SOURCE_DIR) / "examples" / name).string());
        }
    }
    for (const auto& [name, bytes] : before) writeFile(run / name, bytes);

    std::vector<std::string> arguments = lines(readFile((golden / "args").string()));
    ASSERT_FALSE(arguments.empty());
    const std::string program = arguments.front() == "facestrip" ? FACESTRIP_BINARY : FACETOR_BINARY;
    arguments.erase(arguments.begin());

    const ProgramResult result = runProgram(program, arguments, run.path());
    EXPECT_EQ(result.status, std::stoi(readFile((golden / "status").string())));
    EXPECT_EQ(result.out, readFile((golden / "stdout").string()));
    EXPECT_EQ(result.err, fs::exists(golden / "stderr") ? readFile((golden / "stderr").string()) : "");

    std::map<std::string, std::string> expected = before;
    for (const auto& [name, bytes] : filesIn(golden / "expected")) expected[name] = bytes;
    const std::map<std::string, std::string> after = filesIn(run.path());
    for (const auto& [name, bytes] : expected) {
        const auto found = after.find(name);
        if (found == after.end()) {
            ADD_FAILURE() << name << " is missing after the run";
        } else {
            EXPECT_TRUE(matchesWithDigitWildcards(bytes, found->second))
                << name << " differs; it holds:\n" << found->second;
        }
    }
    for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(expected.count(name)) << name << " was left in the directory";
    }
}

std::vector<std::string> goldenNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kGoldenRoot)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, ::testing::ValuesIn(goldenNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace facetor::testing
