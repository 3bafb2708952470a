// Option -g end to end: the same result as the default reading on plain R12
// drawings, the drawings of newer programs as the ezdxf library reads
// them, the PLG files in use with their comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

// Runs the converter on drawings and polygon files and judges -g in three ways: against the
// default reading, against what ezdxf reads through a Python script, and against text fixed in the
// test. convert() does one run in its own directory and hands back status, streams and object file
// together, so two readings can be compared after both directories are gone. Where the script
// needs the files themselves, a test keeps its own directory and saves the console text there.
const fs::path kCorpus = fs::path(FACETOR_SOURCE_DIR) / ".." / "shared" / "corpus";
const fs::path kSource = fs::path(FACETOR_SOURCE_DIR);

// file holds the text of OUT.INC and stays empty when the run wrote none.
struct Conversion {
    ProgramResult result;
    std::string file;
};

// options comes by value because the two file names are put in front of it. The input is copied to
// the name given, so that two runs on one drawing can print the same messages and labels.
Conversion convert(const fs::path& input, const std::string& name, std::vector<std::string> options) {
    TemporaryDirectory run;
    fs::copy_file(input, run / name);
    options.insert(options.begin(), {name, "OUT.INC"});
    Conversion conversion{runProgram(FACETOR_BINARY, options, run.path()), {}};
    if (fs::exists(run / "OUT.INC")) conversion.file = readFile(run / "OUT.INC");
    return conversion;
}

TEST(GroupPairs, PlainDrawingsConvertAsByDefault) {
    // The cube belongs to the source tree, so the test has a drawing to work on even without the
    // corpus.
    std::vector<fs::path> drawings = {kSource / "examples" / "cube.dxf"};
    for (const char* name : {"dxf/libdxf/blender-monkey_head_example_R12.dxf", "dxf/gdal/3dface.dxf",
                             "dxf/ezdxf/Minimal_DXF_AC1006.dxf"}) {
        if (fs::exists(kCorpus / name)) drawings.push_back(kCorpus / name);
    }
    for (const fs::path& drawing : drawings) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-n", "-s3.5", "-q"}}) {
            std::vector<std::string> withPairs = options;
            withPairs.push_back("-g");
            const Conversion plain = convert(drawing, "in.dxf", options);
            const Conversion pairs = convert(drawing, "in.dxf", withPairs);
            EXPECT_EQ(plain.result.status, 0) << drawing;
            EXPECT_EQ(pairs.result.out, plain.result.out) << drawing;
            EXPECT_EQ(pairs.file, plain.file) << drawing;
            EXPECT_EQ(pairs.result.err, plain.result.err) << drawing;  // the grid's word, where it joins corners
        }
    }
}

// Python ends with 0 if the import works and with another status if the module is not installed.
bool haveEzdxf() {
    return runProgram("/usr/bin/python3", {"-c", "import ezdxf"}, ".").status == 0;
}

TEST(GroupPairs, EveryCorpusDrawingAsEzdxfReadsIt) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string();
    if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "dxf")) {
        if (!entry.is_regular_file()) continue;
        TemporaryDirectory run;
        fs::copy_file(entry.path(), run / "in.dxf");
        const ProgramResult result = runProgram(FACETOR_BINARY, {"in.dxf", "OUT.INC", "-g"}, run.path());
        // A refused drawing may have one reason only, too many surfaces, and is not counted as
        // compared.
        if (result.status != 0) {
            // More edges than the object format holds (4,000).
            EXPECT_NE(result.out.find("\r\nError:Too Many Surfaces in File!\r\n"), std::string::npos) << entry.path();
            continue;
        }
        // The script works on files, so what the converter printed is saved next to the drawing
        // and the object file.
        writeFile(run / "console.txt", result.out);
        const ProgramResult check =
            runProgram("/usr/bin/python3",
                       {(kSource / "tests" / "reference" / "ezdxf_compare.py").string(), "in.dxf", "OUT.INC", "console.txt"},
                       run.path());
        EXPECT_EQ(check.status, 0) << entry.path() << "\n" << check.out << check.err;
        ++compared;
    }
    // Refused drawings skip the comparison, so without this floor a converter that refused them
    // all as too large would pass.
    EXPECT_GE(compared, 13);
}

TEST(GroupPairs, ModelSpaceOfDrawingsMadeByEzdxf) {
    if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TemporaryDirectory run;
    const fs::path reference = kSource / "tests" / "reference";
    // The script writes its drawings into the directory given, here the run's own. Without them
    // the rest has nothing to work on, hence ASSERT.
    ASSERT_EQ(runProgram("/usr/bin/python3", {(reference / "model_space_drawings.py").string(), "."}, run.path()).status, 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(run.path())) {
        const std::string name = entry.path().filename().string();
        const ProgramResult result = runProgram(FACETOR_BINARY, {name, "OUT.INC", "-g"}, run.path());
        ASSERT_EQ(result.status, 0) << name << result.out << result.err;
        EXPECT_EQ(result.err, "") << name;
        writeFile(run / "console.txt", result.out);
        // The script must see the OUT.INC of the -g run, so this comparison comes before the run
        // without -g, which writes to the same name.
        const ProgramResult check = runProgram(
            "/usr/bin/python3", {(reference / "ezdxf_compare.py").string(), name, "OUT.INC", "console.txt"}, run.path());
        EXPECT_EQ(check.status, 0) << name << "\n" << check.out << check.err;
        ++compared;
        // Without -g: the blocks are read where they are defined, and the
        // user is told; a binary drawing is not read at all.
        const ProgramResult plain = runProgram(FACETOR_BINARY, {name, "OUT.INC"}, run.path());
        // The expectation hangs on the file name, so a binary drawing must have "binary" in its
        // name and a text drawing must not.
        if (name.find("binary") != std::string::npos) {
            EXPECT_EQ(plain.status, 1) << name;
            EXPECT_NE(plain.out.find("\r\nError:No 3DFACEs or PFACEs Found in DXF!\r\n"), std::string::npos) << name;
            EXPECT_EQ(plain.err, "facetor: '" + name + "' is a binary DXF drawing, which only -g reads; convert it with -g\n");
        } else {
            EXPECT_NE(plain.err.find("Warning: read pair by pair (-g) this drawing gives "), std::string::npos) << name;
        }
    }
    EXPECT_EQ(compared, 6);
}

TEST(GroupPairs, PlgFilesWithComments) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string();
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus / "plg")) {
        if (!entry.is_regular_file()) continue;
        const Conversion conversion = convert(entry.path(), "in.plg", {"-g"});
        EXPECT_EQ(conversion.result.status, 0) << entry.path() << conversion.result.out;
    }
    // Worked out by hand: eight corners of a cube of side 20 (Y negated),
    // twelve triangles in file order (-b), their colour the one layer.
    const Conversion cube = convert(kCorpus / "plg" / "simplesoftwarerenderer" / "poly_data.plg", "in.plg", {"-g", "-b"});
    EXPECT_NE(cube.result.out.find("Layers):\r\n0xcddd\r\n\r\nConversion Complete.\r\n  Points: 8   Surfaces: 12\r\n"),
              std::string::npos);
    const char* const points[] = {"    10,   -10,    10", "   -10,   -10,    10", "   -10,   -10,   -10",
                                  "    10,   -10,   -10", "    10,    10,    10", "   -10,    10,    10",
                                  "   -10,    10,   -10", "    10,    10,   -10"};
    for (int n = 0; n < 8; ++n) {
        EXPECT_NE(cube.file.find("dw " + std::string(points[n]) + "  ; point " + std::to_string(n + 1) + "\r\n"),
                  std::string::npos) << n;
    }
    const char* const rings[] = {"1,2,3", "1,3,4", "1,8,5", "1,4,8", "5,8,7", "5,7,6",
                                 "2,7,3", "2,6,7", "4,7,8", "4,3,7", "1,5,6", "1,6,2"};
    std::string records;
    for (const char* ring : rings) {
        // A ring is closed by repeating its first point: "1,2,3" gives "1,2,3,1" and then 0,0,0.
        // Taking one character for that point is enough because the eight points have one-digit
        // numbers.
        records += "           dw 0,shade,0,colour,0," + std::string(ring) + "," + std::string(ring).substr(0, 1) + ",0,0,0\r\n";
    }
    // The records are looked for as one block between blank lines, which also checks their order
    // and that no other record stands among them.
    EXPECT_NE(cube.file.find("\r\n\r\n" + records + "\r\n"), std::string::npos) << cube.file;
}

TEST(GroupPairs, MisreadDrawingsWarnWithoutIt) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string();
    const fs::path teapot = kCorpus / "dxf" / "libdxf" / "zcad-teapot_R2000.dxf";
    // The teapot is a few units large: at scale 1 the grid joins its corners.
    const std::string joined = "facetor: at this scale the whole-number grid joins corners of 1128 of 1152 faces; "
                               "-f (say -f1000) sizes the model so that they stay apart\n";
    EXPECT_EQ(convert(teapot, "in.dxf", {}).result.err,
              joined + "Warning: read pair by pair (-g) this drawing gives 2 layers where the default reading gives 3; "
                       "convert it with -g.\n");
    EXPECT_EQ(convert(teapot, "in.dxf", {"-g"}).result.err, joined);
    EXPECT_FALSE(contains(convert(teapot, "in.dxf", {"-g", "-f1000"}).result.err, "joins corners"));
    // This drawing is read alike both ways, so no warning may appear.
    EXPECT_EQ(convert(kCorpus / "dxf" / "gdal" / "3dface.dxf", "in.dxf", {}).result.err, "");
    // Beyond the size that is read twice, the signs of a newer program
    // give the hint instead.
    TemporaryDirectory run;
    // Group 999 is a DXF comment, so the 5 x 1,048,576 = 5,242,880 characters add size without
    // geometry, and the counts of joined corners stay those of the teapot.
    writeFile(run / "big.dxf", readFile(teapot) + "999\n" + std::string(std::size_t{5} << 20, 'x') + "\n");
    // Here the hint comes before the grid's note, while the warning above follows it; comparing
    // the whole text fixes both orders.
    EXPECT_EQ(runProgram(FACETOR_BINARY, {"big.dxf", "OUT.INC"}, run.path()).err,
              "Warning: this drawing comes from a newer CAD program; if layers or corners look wrong, convert it with "
              "-g.\n" + joined);
}

}  // namespace
}  // namespace facetor::testing
