// faceview run as a user runs it: on converted examples and corpus files,
// with its pictures checked by an XML parser and one of them rasterised.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = FACETOR_SOURCE_DIR;
// The corpus lies beside the source tree, not in it, so it can be absent; the test that walks it
// skips in that case.
const fs::path kCorpus = kSource / ".." / "shared" / "corpus";
const std::string kCheck = (kSource / "tests" / "viewer" / "svg_check.py").string();

// The shell's "command -v" exits with 0 only when it finds the name. The name goes into the script
// unquoted, so it must be a plain word.
bool haveProgram(const std::string& name) {
    return runProgram("/bin/sh", {"-c", "command -v " + name}, ".").status == 0;
}

// Converts an example into `run` and gives the object file's name.
std::string convertExample(const TemporaryDirectory& run, const std::string& input,
                           const std::vector<std::string>& options = {}) {
    // All the examples are copied whatever the input is, so that an option such as -mcube.mat
    // finds its file in the run's directory. Overwriting lets a test convert twice in the same
    // directory.
    for (const char* name : {"cube.dxf", "cube.mat", "wedge.plg", "house.dxf", "house.mat"}) {
        fs::copy_file(kSource / "examples" / name, run / name, fs::copy_options::overwrite_existing);
    }
    std::vector<std::string> arguments = {input, "object.inc"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramResult converted = runProgram(FACETOR_BINARY, arguments, run.path());
    // EXPECT and not ASSERT, because an ASSERT returns without a value and works only in a void
    // function. After a failed conversion the name is still returned, and the caller's own checks
    // then run on it.
    EXPECT_EQ(converted.status, 0) << converted.out;
    return "object.inc";
}

// Returns what the checking script prints about a picture: one line per panel with its counts of
// shapes. A script that fails is reported here, and the caller still gets whatever it printed.
std::string census(const TemporaryDirectory& run, const std::string& picture) {
    const ProgramResult result = runProgram("/usr/bin/env", {"python3", kCheck, "census", picture}, run.path());
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

TEST(Faceview, PanelsHoldOneShapePerSurface) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* panel;  // polygons, lines, dots, squares in each panel
    } cases[] = {
        {"cube.dxf", {"-mcube.mat"}, "6 0 0 0"},
        {"wedge.plg", {}, "1 1 0 0"},  // a triangle, and a two-edge surface
        {"house.dxf", {"-mhouse.mat"}, "2 1 0 1"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory run;
        const std::string object = convertExample(run, c.input, c.options);
        const ProgramResult result = runProgram(FACEVIEW_BINARY, {object, "picture.svg"}, run.path());
        EXPECT_EQ(result.status, 0) << result.err;
        // Joining the two streams checks with one comparison that a successful run prints nothing
        // on either.
        EXPECT_EQ(result.out + result.err, "");
        const std::string p = c.panel;
        // The same counts are expected in all four panels, so a surface dropped from just one view
        // is caught. For the cube each panel must read "6 0 0 0", hidden faces included.
        EXPECT_EQ(census(run, "picture.svg"),
                  "top " + p + "\nisometric " + p + "\nfront " + p + "\nside " + p + "\n")
            << c.input;
    }
}

TEST(Faceview, TheCubeLooksLit) {
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    if (!haveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    TemporaryDirectory run;
    const std::string object = convertExample(run, "cube.dxf", {"-mcube.mat"});
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {object, "cube.svg"}, run.path()).status, 0);
    ASSERT_EQ(runProgram("/bin/sh", {"-c", "rsvg-convert cube.svg -o cube.png"}, run.path()).status, 0);
    const ProgramResult shades =
        runProgram("/usr/bin/env", {"python3", kCheck, "shades", "cube.svg", "cube.png", "isometric"}, run.path());
    ASSERT_EQ(shades.status, 0) << shades.err;
    std::istringstream words(shades.out);
    std::string pixelsWord, shadesWord;
    long pixels = 0, distinct = 0;
    // The script's line is read as word, number, word, number. If it has another form the numbers
    // don't arrive, and the checks below fail instead of passing by chance.
    words >> pixelsWord >> pixels >> shadesWord >> distinct;
    EXPECT_GT(pixels, 100000) << "the picture is blank";
    // The top, front and right faces of the box, each in its own light.
    EXPECT_EQ(distinct, 3) << shades.out;
}

TEST(Faceview, FaultsLeaveNoPicture) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "faceview: object.inc:1: the file ends before the header \"h<name> dd -1\"\n"},
        {"hA dd -1\r\n dd offset oA - offset $ - 4\r\noA dw 1,1\r\n dw 25 dup (0)\r\n dw 0,0,0\r\n"
         " dw 0,shade,0,colour,0,1,2,3,1,0,0,0\r\n",
         "faceview: object.inc:6: surface record 1 names point 2, but the object has 1 points\n"},
        {"hA dd -1\r\n dd offset oA - offset $ - 4\r\noA dw 1,2\r\n dw 25 dup (0)\r\n dw 0,0,0\r\n"
         " dw 0,0,0,colour,0,1,1\r\n",
         "faceview: object.inc:6: the file ends before surface record 2 of 2\n"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory run;
        writeFile(run / "object.inc", c.text);
        writeFile(run / "old.svg", "old picture");
        // One name is new and the other is taken, so a failed run is shown both to create nothing
        // and to leave an earlier picture as it was.
        for (const char* picture : {"new.svg", "old.svg"}) {
            const ProgramResult result = runProgram(FACEVIEW_BINARY, {"object.inc", picture}, run.path());
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, c.message);
        }
        EXPECT_FALSE(fs::exists(run / "new.svg"));
        EXPECT_EQ(readFile(run / "old.svg"), "old picture");
        // Only object.inc and old.svg may remain; a temporary file left by any of the failed runs
        // would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(run.path()), fs::directory_iterator()), 2);
    }
}

TEST(Faceview, CommandLineFaults) {
    TemporaryDirectory run;
    const std::string object = convertExample(run, "wedge.plg");
    const std::string usage = "Usage: faceview OBJECT.INC PREVIEW.SVG|PREVIEW.PNG|PREVIEW.PDF [--size WIDTH]\n";
    const ProgramResult none = runProgram(FACEVIEW_BINARY, {}, run.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.find("faceview: expected an object file and a picture file\n" + usage), 0u);
    const ProgramResult help = runProgram(FACEVIEW_BINARY, {"--help"}, run.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(usage), 0u);
    const ProgramResult missing = runProgram(FACEVIEW_BINARY, {"missing.inc", "out.svg"}, run.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "faceview: cannot open 'missing.inc': No such file or directory\n");
    const std::string before = readFile(run / object);
    // The two names differ as text but lead to the same file, so comparing the strings would not
    // be enough to notice it.
    const ProgramResult same = runProgram(FACEVIEW_BINARY, {object, "./" + object}, run.path());
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(same.err, "faceview: the picture ./object.inc would replace the object file\n");
    EXPECT_EQ(readFile(run / object), before);
    // A drawing's materials list is an output too: X.mat beside X.dxf, by
    // its name or through a link, never the object file.
    fs::copy_file(run / object, run / "object.mat");
    // The link's target is relative and is resolved from the link's own directory, so link.mat
    // leads to object.inc in this run.
    fs::create_symlink(object, run / "link.mat");
    for (const char* drawing : {"object.dxf", "link.dxf"}) {
        // Each drawing is paired with the input its list would overwrite: object.dxf has
        // object.mat beside it, which is the input itself, while link.dxf has link.mat, which
        // reaches object.inc through the link.
        const std::string input = std::string(drawing) == "object.dxf" ? "object.mat" : object;
        const std::string kept = readFile(run / input);
        const ProgramResult replaced = runProgram(FACEVIEW_BINARY, {input, drawing}, run.path());
        EXPECT_EQ(replaced.status, 1) << drawing;
        EXPECT_EQ(replaced.err, "faceview: the materials list " + fs::path(drawing).stem().string() +
                                    ".mat would replace the object file\n");
        EXPECT_EQ(readFile(run / input), kept) << drawing;
        EXPECT_FALSE(fs::exists(run / drawing)) << drawing;
    }
    const ProgramResult noDirectory = runProgram(FACEVIEW_BINARY, {object, "no/such/dir.svg"}, run.path());
    EXPECT_EQ(noDirectory.status, 1);
    EXPECT_EQ(noDirectory.err, "faceview: cannot create 'no/such/dir.svg': No such file or directory\n");
    const ProgramResult full = runProgram(FACEVIEW_BINARY, {object, "/dev/full"}, run.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "faceview: cannot write '/dev/full': No space left on device\n");
}

// Every corpus file that the converter takes (as it stands, or with -g)
// draws, and the picture parses as XML.
TEST(Faceview, DrawsEveryConvertedCorpusFile) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus.string();
    if (!haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    int drawn = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        std::string extension = entry.path().extension().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold in a name outside ASCII.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || (extension != ".dxf" && extension != ".plg")) continue;
        TemporaryDirectory run;
        // The copy gets a fixed name with the extension in lower case, so the corpus file's own
        // name has no part in the result.
        const std::string input = "in" + extension;
        fs::copy_file(entry.path(), run / input);
        // The second conversion, with -g, starts only if the first has failed; the file is passed
        // over when both do.
        if (runProgram(FACETOR_BINARY, {input, "object.inc"}, run.path()).status != 0 &&
            runProgram(FACETOR_BINARY, {input, "object.inc", "-g"}, run.path()).status != 0) {
            continue;  // more surfaces than the object format holds
        }
        const ProgramResult result = runProgram(FACEVIEW_BINARY, {"object.inc", "picture.svg"}, run.path());
        EXPECT_EQ(result.status, 0) << entry.path() << ": " << result.err;
        EXPECT_NE(census(run, "picture.svg"), "") << entry.path();
        ++drawn;
    }
    // A lower bound, so that the test cannot pass by skipping nearly every file as not
    // convertible.
    EXPECT_GE(drawn, 20);
}

}  // namespace
}  // namespace facetor::testing

namespace facetor::testing {
namespace {

// The width and height of a PNG, from its header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    // Reads four bytes as a big-endian number, the order PNG uses: 00 00 02 B0 gives 2 * 256 + 176
    // = 688. Without the cast, a byte above 127 could be sign-extended and set all the higher
    // bits.
    const auto word = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(png[at + k]);
        return value;
    };
    // The signature takes 8 bytes and the length and type of the first chunk 8 more, so the width
    // is at 16, the height at 20, and both end at 24. Shorter data gives 0 x 0, and word is then
    // never called.
    return png.size() < 24 ? std::pair<std::uint32_t, std::uint32_t>{0, 0} : std::pair{word(16), word(20)};
}

TEST(FaceviewPictures, PngAndPdfByTheNameAndItsSize) {
    TemporaryDirectory run;
    // Takes the stored object file, so this test does not depend on a run of the converter.
    fs::copy_file(fs::path(FACETOR_SOURCE_DIR) / "examples" / "expected" / "cube.inc", run / "cube.inc");
    const ProgramResult unknown = runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.bmp"}, run.path());
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "faceview: cannot tell the kind of picture of 'cube.bmp': name it .svg, .png or .pdf (or .obj, "
                           ".gltf, .glb or .dxf for the object itself)\n");
    const ProgramResult badSize = runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.png", "--size", "huge"}, run.path());
    EXPECT_EQ(badSize.status, 1);
    EXPECT_EQ(badSize.err.rfind("faceview: --size huge is no width from 16 to 16384\n", 0), 0u) << badSize.err;
#ifndef FACETOR_HAVE_RASTER
    // The skip comes after the two command line faults, so those are checked in builds without
    // raster support too.
    GTEST_SKIP() << "this build draws no PNG or PDF pictures (librsvg and cairo were not installed)";
#else
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.png"}, run.path()).status, 0);
    const std::string png = readFile(run / "cube.png");
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(pngSize(png), (std::pair<std::uint32_t, std::uint32_t>{688, 780}));  // the SVG picture's own size
    // Also covers an extension in capitals and the --size=WIDTH form. 344 is half of 688, so the
    // height must halve as well, from 780 to 390.
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "small.PNG", "--size=344"}, run.path()).status, 0);
    EXPECT_EQ(pngSize(readFile(run / "small.PNG")), (std::pair<std::uint32_t, std::uint32_t>{344, 390}));
    ASSERT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "cube.pdf"}, run.path()).status, 0);
    const std::string pdf = readFile(run / "cube.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    // The widest PNG of a picture taller than wide has more pixels than are
    // drawn: refused before any is, with nothing written. A PDF has no
    // pixels.
    const ProgramResult tooLarge = runProgram(FACEVIEW_BINARY, {"cube.inc", "large.png", "--size", "16384"}, run.path());
    EXPECT_EQ(tooLarge.status, 1);
    // The height keeps the proportions: 16384 * 780 / 688 is 18574.9, rounded to 18575. That makes
    // about 304 million pixels, far over the limit, although the width alone is still allowed.
    EXPECT_EQ(tooLarge.err, "faceview: cannot draw 'large.png': a picture of 16384 x 18575 pixels is more than the "
                            "67,108,864 pixels faceview draws; a smaller --size draws it\n");
    EXPECT_FALSE(fs::exists(run / "large.png"));
    EXPECT_EQ(runProgram(FACEVIEW_BINARY, {"cube.inc", "large.pdf", "--size", "16384"}, run.path()).status, 0);
#endif
}

}  // namespace
}  // namespace facetor::testing
