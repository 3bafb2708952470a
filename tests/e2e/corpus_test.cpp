// Real drawings and polygon files from ../shared/corpus. Two of them are
// checked against outputs worked out by hand; every file is also checked
// against the reference reading in tests/reference (a second, plain
// implementation of the same rules). Skipped where the corpus is absent.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus";
const fs::path kReference = fs::path(FACETOR_SOURCE_DIR) / "tests" / "reference" / "facetor_reference.py";

#define REQUIRE_CORPUS()                                                                   \
    do {                                                                                   \
        if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string(); \
    } while (0)

const char kBanner[] =
    "\r\nFACETOR Converter V0.4 - This conversion conforms to version POLYKIT35\r\n"
    "\r\nMaterials Found (Layers):\r\n";

std::string header(const std::string& label, const std::string& counts) {
    return ";FACETOR Converter V0.4 - This conversion conforms to version POLYKIT35\r\n\r\nh" + label +
           "dd -1\r\n           dd offset o" + label.substr(0, label.find(' ')) + " - offset $ - 4\r\n\r\no" + label +
           "dw " + counts + "\r\n           dw 25 dup (0)\r\n\r\n";
}

TEST(Corpus, GdalFacesWhoseValuesAreTheirGroupCodes) {
    REQUIRE_CORPUS();
    TemporaryDirectory run;
    fs::copy_file(kCorpus / "dxf" / "gdal" / "3dface.dxf", run / "in.dxf");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"in.dxf", "OUT.INC"}, run.path());
    EXPECT_EQ(result.status, 0);
    // Layer 0; the first face's fourth corner repeats its third (a
    // triangle), the second face has four. Drawing (x, y, z) is model
    // (x, -z, y); all corners lie on one line, so no normal, no reordering.
    EXPECT_EQ(result.out, std::string(kBanner) + "0\r\n\r\nConversion Complete.\r\n  Points: 4   Surfaces: 2\r\n\r\n"
                                                 "Sorting...\r\nWriting...\r\nDone.\r\n");
    EXPECT_EQ(readFile(run / "OUT.INC"), header("OUT       ", "4,2") +
                                             "           dw     10,   -30,    20  ; point 1\r\n"
                                             "           dw     11,   -31,    21  ; point 2\r\n"
                                             "           dw     12,   -32,    22  ; point 3\r\n"
                                             "           dw     13,   -33,    23  ; point 4\r\n"
                                             "\r\n"
                                             "           dw 0,shade,0,colour,0,1,2,3,1,0,0,0\r\n"
                                             "           dw 0,shade,0,colour,0,1,2,3,4,1,0,0,0\r\n"
                                             "\r\n");
}

TEST(Corpus, MinimalDrawingOfHalfUnits) {
    REQUIRE_CORPUS();
    TemporaryDirectory run;
    fs::copy_file(kCorpus / "dxf" / "ezdxf" / "Minimal_DXF_AC1006.dxf", run / "in.dxf");
    const ProgramResult result = runProgram(FACETOR_BINARY, {"in.dxf", "OUT.INC", "-n"}, run.path());
    EXPECT_EQ(result.status, 0);
    // -0.5 rounds to 0 and 0.5 to 1 (halves go up). The first face is a
    // quadrilateral from the origin with the normal +Y (down in the model),
    // the second a triangle (its last two corners coincide) facing -Z.
    EXPECT_EQ(readFile(run / "OUT.INC"), header("OUT       ", "4,2") +
                                             "           dw      0,     0,     1  ; point 1\r\n"
                                             "           dw      1,     0,     1  ; point 2\r\n"
                                             "           dw      1,     0,     0  ; point 3\r\n"
                                             "           dw      0,    -1,     0  ; point 4\r\n"
                                             "\r\n"
                                             "           dw 0,shade,0,colour,0,0,1,2,3,0,0,256,0\r\n"
                                             "           dw 0,shade,0,colour,0,0,3,4,0,0,0,-256\r\n"
                                             "\r\n");
}

TEST(Corpus, PlgFilesWithCommentsAreNotPlgToTheDefaultReader) {
    REQUIRE_CORPUS();
    // Every file opens with '#' lines: the point count is read from "#" (0)
    // and the first polygon's vertex number is then out of range.
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "plg")) {
        if (!entry.is_regular_file()) continue;
        TemporaryDirectory run;
        fs::copy_file(entry.path(), run / "in.plg");
        const ProgramResult result = runProgram(FACETOR_BINARY, {"in.plg", "out.inc"}, run.path());
        EXPECT_EQ(result.status, 1) << entry.path();
        EXPECT_NE(result.out.find("\r\nError:Bad .PLG File!\r\n"), std::string::npos) << entry.path();
        EXPECT_NE(result.err.find("which only -g reads; convert it with -g"), std::string::npos) << entry.path();
        EXPECT_FALSE(fs::exists(run / "out.inc"));
    }
}

// Entity names (the values of group 0) and how often each occurs, read as
// group-code and value line pairs.
std::map<std::string, int> entityCounts(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
        lines.push_back(line);
        start = end + 1;
    }
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "0") {
            std::string name = lines[i + 1];
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ++counts[name];
        }
    }
    return counts;
}

TEST(Corpus, StrippingKeepsEveryOtherEntity) {
    REQUIRE_CORPUS();
    int stripped = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "dxf")) {
        if (!entry.is_regular_file()) continue;
        TemporaryDirectory run;
        fs::copy_file(entry.path(), run / "in.dxf");
        const ProgramResult result = runProgram(FACESTRIP_BINARY, {"in.dxf", "out.dxf"}, run.path());
        const std::string input = readFile(run / "in.dxf");
        if (result.status != 0) {
            // Drawings whose group codes stand without leading spaces have
            // no " 8" line: the first 3DFACE is incomplete to the stripper.
            EXPECT_EQ(result.out, "\n\rIncomplete 3DFACE Entity!\r\n\n\rBye!\n\r") << entry.path();
            EXPECT_NE(input.find("\n8\n"), std::string::npos) << entry.path();
            EXPECT_FALSE(fs::exists(run / "out.dxf"));
            continue;
        }
        std::map<std::string, int> expected = entityCounts(input);
        expected.erase("3DFACE");
        std::map<std::string, int> actual = entityCounts(readFile(run / "out.dxf"));
        EXPECT_EQ(actual, expected) << entry.path();
        ++stripped;
    }
    EXPECT_GE(stripped, 10);
}

bool havePython() { return runProgram("/usr/bin/env", {"python3", "-c", "pass"}, ".").status == 0; }

// Converts `input` (placed as `name`) with both the program and the
// reference reading and compares the outcome.
void expectSameAsReference(const fs::path& input, const std::string& name, std::string_view transform = {}) {
    TemporaryDirectory run;
    std::string bytes = readFile(input.string());
    if (transform == "strip-comments") {
        std::string kept;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            end = (end == std::string::npos) ? bytes.size() : end + 1;
            if (bytes[start] != '#') kept += bytes.substr(start, end - start);
            start = end;
        }
        bytes = kept;
    }
    writeFile(run / name, bytes);
    const ProgramResult program = runProgram(FACETOR_BINARY, {name, "OUT.INC"}, run.path());
    const ProgramResult reference = runProgram("/usr/bin/env", {"python3", kReference.string(), name, "OUT.INC"}, run.path());
    ASSERT_EQ(program.status, reference.status) << input << "\n" << program.out << reference.err;
    if (program.status == 0) {
        std::string expected = reference.out;
        std::string actual = readFile(run / "OUT.INC");
        ASSERT_EQ(actual.size(), expected.size()) << input;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] == '#' && actual[i] >= '0' && actual[i] <= '9') actual[i] = '#';
        }
        EXPECT_TRUE(actual == expected) << input;
    } else {
        const std::string message = reference.err.substr(0, reference.err.find('\n'));
        EXPECT_NE(program.out.find("\r\n" + message + "\r\n"), std::string::npos) << input << ": " << message;
    }
}

TEST(Corpus, EveryFileAgreesWithTheReferenceReading) {
    REQUIRE_CORPUS();
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".dxf") {
            expectSameAsReference(entry.path(), "in.dxf");
            ++files;
        } else if (extension == ".plg") {
            expectSameAsReference(entry.path(), "in.plg", "strip-comments");
            ++files;
        }
    }
    EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace facetor::testing
