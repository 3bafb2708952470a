// Every example that the documentation and the gallery show is converted
// here and compared with what they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

// Both tests replay commands in a fresh temporary directory and compare the files or captured
// output with stored text. The gallery test reads its commands from a list and its expected files
// from a folder, while the documentation test takes inputs, commands and outputs from markers in
// each Markdown page, in page order. Each ends with a minimum count, so a run that finds too few
// examples fails.
const fs::path kSource = fs::path(FACETOR_SOURCE_DIR);

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

// Runs one command, or several joined by "&&" up to the first that fails.
ProgramResult runCommand(const std::string& command, const std::string& directory) {
    // Splitting at the first "&&" and recursing on the rest turns "a && b && c" into a, then "b &&
    // c". The result returned is that of the last command run; earlier output is dropped.
    if (const std::size_t join = command.find("&&"); join != std::string::npos) {
        const ProgramResult first = runCommand(command.substr(0, join), directory);
        return first.status != 0 ? first : runCommand(command.substr(join + 2), directory);
    }
    // No shell is involved: words split on whitespace alone, so quotes would reach the program as
    // they stand. The command needs at least one word, because front() on an empty vector is
    // undefined.
    std::vector<std::string> arguments = words(command);
    const std::string program = arguments.front() == "facestrip" ? FACESTRIP_BINARY
                                : arguments.front() == "faceview" ? FACEVIEW_BINARY
                                                                   : FACETOR_BINARY;
    arguments.erase(arguments.begin());
    return runProgram(program, arguments, directory);
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

TEST(Gallery, EveryExampleConvertsAsShown) {
    const fs::path examples = kSource / "examples";
    std::istringstream commands(readFile((examples / "commands.txt").string()));
    int checked = 0;
    for (std::string line; std::getline(commands, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (!toolsReadMeshFiles() && line.find(".obj") != std::string::npos) continue;
        // The first colon divides the line: "a.inc:facetor a.dxf a.inc" checks a.inc after running
        // the rest.
        const std::string output = line.substr(0, line.find(':'));
        TemporaryDirectory run;
        for (const auto& entry : fs::directory_iterator(examples)) {
            if (entry.is_regular_file()) fs::copy_file(entry.path(), run / entry.path().filename().string());
        }
        const ProgramResult result = runCommand(line.substr(line.find(':') + 1), run.path());
        EXPECT_EQ(result.status, 0) << line << "\n" << result.out;
        EXPECT_TRUE(matchesWithDigitWildcards(readFile((examples / "expected" / output).string()), readFile(run / output)))
            << line;
        ++checked;
    }
    EXPECT_GE(checked, 9);
}

TEST(Documentation, EveryExampleConvertsAsShown) {
    // The fenced block is optional because a command stands in the marker itself. Group 4 is the
    // block's text without its fences, and is empty when there is no block.
    const std::regex marker(R"(<!-- (input|command|output): ([^>]*?) -->\n(```\n([\s\S]*?)```)?)");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "docs")) {
        if (entry.path().extension() != ".md") continue;
        if (!toolsReadMeshFiles() && entry.path().filename() == "mesh-files.md") continue;
        const std::string text = readFile(entry.path().string());
        // The directory and the last result belong to the whole page, so a later command can read
        // earlier files, and "stdout" means the most recent command.
        TemporaryDirectory run;
        ProgramResult last;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
            const std::string kind = (*it)[1], name = (*it)[2], body = (*it)[4];
            if (kind == "input") {
                writeFile(run / name, body);
            } else if (kind == "command") {
                last = runCommand(name, run.path());
            } else if (name == "stdout") {
                EXPECT_EQ(withoutCarriageReturns(last.out), body) << entry.path();
                ++checked;
            } else {
                EXPECT_EQ(withoutCarriageReturns(readFile(run / name)), body) << entry.path() << ": " << name;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace facetor::testing
