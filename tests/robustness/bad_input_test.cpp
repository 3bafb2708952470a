// Every input ends in a result or in one of the tools' messages: prefixes
// of real files cut at every byte, garbage, NUL bytes, huge lines and
// numbers. A crash or hang here fails the whole test program.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "converter/driver.h"
#include "converter/model/messages.h"
#include "stripper/face_stripper.h"
#include "viewer/viewer_run.h"
#include "tests/support/run_program.h"

namespace facetor {
namespace {

namespace fs = std::filesystem;

// Lies outside the source directory and may be absent, so sweepFiles looks for each corpus file
// before taking it.
const fs::path kCorpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus";
const fs::path kExamples = fs::path(FACETOR_SOURCE_DIR) / "examples";

// The messages a fatal conversion may end with. One that the converter gains must be added here,
// or the inputs that reach it fail as unknown.
const char* const kConverterMessages[] = {
    messages::kTooManyPoints, messages::kTooManySurfaces, messages::kTooManyLayers, messages::kNoFacesInDxf,
    messages::kUnknownDxfParts, messages::kNothingInPlg, messages::kBadPlgFile,
};

// Converts `input` in memory and checks that the run ended cleanly: exit
// status 0 or 1, and a fatal run with one of the documented messages.
void expectOrderlyConversion(const std::string& input, const std::string& inputName,
                             const std::vector<std::string>& options = {}) {
    MemoryFileSystem files;
    files.files[inputName] = input;
    // There for the runs given "-mm.txt"; the other runs carry it too.
    files.files["m.txt"] = "0 1,shade\nA 2,map:RND\n";
    std::vector<std::string> arguments = {inputName, "out.inc"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Console console;
    const int status = runConverter(arguments, files, console);
    // Asked with count, since indexing the map would itself create the entry and make a missing
    // output look written.
    const bool written = files.files.count("out.inc") != 0;
    if (status == 0) {
        ASSERT_TRUE(written);
        ASSERT_NE(console.out.find("Done.\r\n"), std::string::npos);
        return;
    }
    ASSERT_EQ(status, 1);
    ASSERT_FALSE(written);
    bool known = false;
    for (const char* message : kConverterMessages) {
        // The message must fill a line of its own, with a line end on both sides, so the same
        // words inside a longer line don't count.
        known = known || console.out.find(std::string("\r\n") + message + "\r\n") != std::string::npos;
    }
    ASSERT_TRUE(known) << console.out;
}

// Strips `input` in memory. A good run prints nothing and writes no more bytes than it read; the
// one accepted failure prints exactly the text below and leaves no output file.
void expectOrderlyStripping(const std::string& input) {
    MemoryFileSystem files;
    files.files["in.dxf"] = input;
    Console console;
    const int status = runStripper({"in.dxf", "out.dxf"}, files, console);
    if (status == 0) {
        ASSERT_EQ(console.out, "");
        ASSERT_LE(files.files["out.dxf"].size(), input.size());
        return;
    }
    ASSERT_EQ(console.out, "\n\rIncomplete 3DFACE Entity!\r\n\n\rBye!\n\r");
    ASSERT_EQ(files.files.count("out.dxf"), 0u);
}

// Draws `input` in memory. It must give either a picture with an empty error stream, or status 1
// with an error that opens with the program and file name, and no picture.
void expectOrderlyDrawing(const std::string& input) {
    MemoryFileSystem files;
    files.files["object.inc"] = input;
    Console console;
    const int status = viewer::runViewer({"object.inc", "picture.svg"}, files, console);
    if (status == 0) {
        ASSERT_EQ(console.err, "");
        // rfind with position 0 can match only at the very start, which makes it a test for a
        // prefix.
        ASSERT_EQ(files.files["picture.svg"].rfind("<?xml", 0), 0u);
        return;
    }
    ASSERT_EQ(status, 1);
    ASSERT_EQ(console.err.rfind("faceview: object.inc:", 0), 0u) << console.err;
    ASSERT_EQ(files.files.count("picture.svg"), 0u);
}

// The two examples are required, while corpus files join only where present, so the sweep still
// runs without the corpus.
std::vector<fs::path> sweepFiles() {
    std::vector<fs::path> files = {kExamples / "cube.dxf", kExamples / "wedge.plg"};
    for (const char* name : {"dxf/gdal/3dface.dxf", "dxf/ezdxf/Minimal_DXF_AC1006.dxf", "dxf/ezdxf/POLI-ALL210_12.DXF",
                             "dxf/libdxf/all_R10_entities.dxf", "dxf/libdxf/blender-monkey_head_example_R12.dxf",
                             "plg/simplesoftwarerenderer/cube2.plg"}) {
        if (fs::exists(kCorpus / name)) files.push_back(kCorpus / name);
    }
    return files;
}

TEST(BadInput, EveryPrefixOfRealFiles) {
    for (const fs::path& path : sweepFiles()) {
        const std::string bytes = testing::readFile(path.string());
        std::string extension = path.extension().string();
        // Corpus names come in both cases, such as ".DXF". The cast to unsigned char is needed
        // because tolower is undefined for negative values other than EOF.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool plg = extension == ".plg";
        // Every length for the smaller files, a spread of lengths for the larger.
        const std::size_t step = bytes.size() <= 10000 ? 1 : bytes.size() / 5000;
        // Runs from the empty input up to the whole file. A file of 12,000 bytes gets step 12000 /
        // 5000 = 2 and so 6,001 prefixes; above 10,000 bytes the step is at least 2, so the loop
        // always advances.
        for (std::size_t length = 0; length <= bytes.size(); length += step) {
            const std::string prefix = bytes.substr(0, length);
            // An ASSERT in a helper returns from that helper only. This wrapper ends the test at
            // the first bad prefix and names the length that reproduces it.
            ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(prefix, plg ? "in.plg" : "in.dxf"))
                << path << " cut at " << length;
            if (!plg) {
                ASSERT_NO_FATAL_FAILURE(expectOrderlyStripping(prefix)) << path << " cut at " << length;
            }
        }
        if (!plg) {
            // The options are tried on the whole file only, once per file, to keep the sweep
            // short.
            ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(bytes, "in.dxf", {"-mm.txt", "-l", "-s999", "-n", "-i"}));
        }
    }
}

// Cuts the expected object files at every byte and hands them to the viewer, which reads that
// format.
TEST(BadInput, EveryPrefixOfObjectFiles) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kExamples / "expected")) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".inc") continue;
        const std::string bytes = testing::readFile(entry.path().string());
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            ASSERT_NO_FATAL_FAILURE(expectOrderlyDrawing(bytes.substr(0, length))) << entry.path() << " cut at " << length;
        }
        ++files;
    }
    // Keeps the test from passing on a directory with few or no object files.
    EXPECT_GE(files, 5);
}

TEST(BadInput, GarbageAndExtremes) {
    // A fixed seed, and plain remainders in place of a library distribution, give the same garbage
    // on every platform, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> inputs;
    for (int i = 0; i < 200; ++i) {
        std::string garbage(random() % 3000, '\0');
        for (char& c : garbage) c = static_cast<char>(random());
        inputs.push_back(garbage);
    }
    inputs.push_back(std::string(100000, '\0'));
    inputs.push_back(std::string(1 << 20, 'A') + "\n3DFACE\n8\n" + std::string(1 << 20, 'B'));
    inputs.push_back("3DFACE 8 " + std::string(1 << 20, '9'));
    std::string codes;
    // Group codes with no values between them, 180,000 lines in all, placed below after a face
    // name, a polyline name and a full polyline header.
    for (int i = 0; i < 20000; ++i) codes += " 10\n 20\n 30\n  8\n 70\n 71\n 72\n 73\n 74\n";
    inputs.push_back("3DFACE\n" + codes);
    inputs.push_back("POLYLINE\n" + codes);
    // The header announces a mesh of 2999 vertices and 3000 faces, but no VERTEX record follows;
    // the text ends in a run of that word's first letter.
    inputs.push_back(" 0\nPOLYLINE\n 8\nA\n 70\n64\n 71\n2999\n 72\n3000\n" + codes + std::string(1000, 'V'));
    const std::string hundredDigits(100, '7');
    // A complete face whose layer name and first corner are a hundred digits long: past any 64-bit
    // integer and past float, though still within double.
    inputs.push_back(" 0\n3DFACE\n 8\n" + hundredDigits + "\n 10\n" + hundredDigits + "." + hundredDigits + "\n 20\n-" +
                     hundredDigits + "\n 30\n." + hundredDigits + "\n 11\n1\n 21\n2\n 31\n3\n 12\n4\n 22\n5\n 32\n6\n 13\n7\n 23\n8\n 33\n9\n");
    inputs.push_back(hundredDigits + " " + hundredDigits + " " + hundredDigits);
    // Each input goes to every reader, whatever format it resembles, since a user may pass any
    // file under any name.
    for (const std::string& input : inputs) {
        ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(input, "in.dxf"));
        ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(input, "in.plg"));
        ASSERT_NO_FATAL_FAILURE(expectOrderlyStripping(input));
        ASSERT_NO_FATAL_FAILURE(expectOrderlyDrawing(input));
    }
}

TEST(BadInput, ManyEntitiesBeforeAFarGroupStayLinear) {
    // A hundred thousand POLYLINE headers whose flags are found only at the
    // very end: every header searches for the same far "70".
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "  0\nPOLYLINE\n  8\nA\n";
    // The headers take 19 bytes each, 1.9 MB together. Scanning from each one to this line would
    // read about 95 billion bytes, so a search repeated per header shows as a hang; no time is
    // measured.
    text += " 70\n8\n";
    ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(text, "in.dxf"));
    // Many face records before one far VERTEX, without SEQEND.
    std::string mesh = " 0\nPOLYLINE\n 8\nA\n 70\n64\n 71\n1\n 72\n2999\n 0\nVERTEX\n 10\n1\n 20\n1\n 30\n1\n";
    for (int i = 0; i < 2999; ++i) mesh += " 71\n1\n 72\n1\n";
    // The next VERTEX lies two million bytes behind the 2999 face records, so looking for it
    // afresh from each record would read some six billion bytes.
    mesh += std::string(2000000, 'x') + "\n 0\nVERTEX\n";
    ASSERT_NO_FATAL_FAILURE(expectOrderlyConversion(mesh, "in.dxf"));
    // Faces whose group codes have no leading space, so that facestrip's
    // searches for " 8" find nothing: once per code, not once per face.
    std::string unspaced;
    for (int i = 0; i < 160000; ++i) {
        // One face takes 73 bytes, so the text is about 11.7 MB, and a failed search runs to its
        // end each time it is made.
        unspaced += "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n";
    }
    ASSERT_NO_FATAL_FAILURE(expectOrderlyStripping(unspaced));
    std::string faceNames;
    // Entity names alone, 8.4 MB of them, with no group code after any. Either ending that
    // expectOrderlyStripping accepts will do, as long as it comes soon.
    for (int i = 0; i < 1200000; ++i) faceNames += "3DFACE\n";
    ASSERT_NO_FATAL_FAILURE(expectOrderlyStripping(faceNames));
}

}  // namespace
}  // namespace facetor
