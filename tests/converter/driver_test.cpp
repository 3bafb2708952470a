/*
 * Runs the converter from its argument list to its exit status over an in-memory file system and
 * checks console text, status and output files, mostly byte for byte. A test fills the files of a
 * Runner, calls it with the arguments, then reads its console and files. The files stay from one
 * call to the next while the console starts empty, so later steps of a test build on earlier ones.
 * Expected console texts are put together from kBanner, the layer names and fatal(), so whether
 * the banner stands in front also tells how far a run came before it failed.
 */
#include "converter/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dxf_builder.h"

namespace facetor {
namespace {

using testing::Corner;
using testing::drawing;
using testing::faceEntity;

// Printed once the input, the materials and the output name have passed the start-up checks. The
// errors of those checks are therefore expected without it, and reader errors with it.
constexpr char kBanner[] =
    "\r\nFACETOR Converter V0.4 - This conversion conforms to version POLYKIT35\r\n"
    "\r\nMaterials Found (Layers):\r\n";

// A fatal error as the console shows it: the usage text follows the message, so a comparison with
// this also pins that nothing is printed after it.
std::string fatal(const std::string& message) { return "\r\n" + message + "\r\n" + kUsageText; }

// One in-memory machine for several runs. Files written or marked unreadable, uncreatable or full
// by one step are still so in the next; a test that needs a clean start makes a new Runner.
struct Runner {
    MemoryFileSystem files;
    Console console;
    // No run gives -1, so a status read before the first call cannot pass for success or failure.
    int status = -1;
    int operator()(const std::vector<std::string>& arguments) {
        // Without a new console the text of earlier runs would stay in front, and the exact
        // comparisons and the searches for absent words would fail.
        console = Console{};
        status = runConverter(arguments, files, console);
        return status;
    }
};

// Four different corners in the plane y = 0, none at the origin: one surface with four numbered
// points.
const std::string kQuad = drawing(faceEntity("WALL", {{{"1", "0", "0"}, {"2", "0", "0"}, {"2", "0", "1"}, {"1", "0", "1"}}}));

TEST(RunConverter, UsageTextByteForByte) {
    const std::string expected =
        "\r\n"
        "AutoCAD .DXF to POLYKIT converter by Kestrel V0.4 (also does .PLG)\r\n"
        "FACETOR inputname outputname [-s# -x# -y# -z# -mfilename -u# -v# -w# -l -n -q]\n\r\r\n"
        " -x  x translation for object (before scale) - can be floating point, +z = up\r\n"
        " -y  y translation for object (before scale) - can be floating point, +z = up\r\n"
        " -z  z translation for object (before scale) - can be floating point, +z = up\r\n"
        " -s  scale factor" + std::string(28, ' ') + "- can be floating point\r\n"
        " -u  x translation for object (after scale)  - integer only, +y = down\r\n"
        " -v  y translation for object (after scale)  - integer only, +y = down\r\n"
        " -w  z translation for object (after scale)  - integer only, +y = down\r\n"
        " -m  materials list filename (corresponds to layer names)\r\n"
        " -l  selective layer processing (only process layers that are found\r\n"
        "     in materials file)\r\n"
        " -n  output true calculated surface normal (otherwise 0,0,0), useless option\r\n"
        " -q  negate Y output axis\r\n"
        " -b  sort surfaces based on surface normal (default=sort)\r\n"
        "\r\n"
        "Use 3DFACE and PFACE to define your ACAD object.\r\n"
        "Enter your 3DFACEs and PFACEs in Counter-Clockwise order.\r\n";
    EXPECT_EQ(kUsageText, expected);
}

// Each call mends the mistake of the call before and leaves the next one in, so the message shows
// which check comes first.
TEST(RunConverter, StartUpErrorsInTheOrderOfTheSteps) {
    Runner run;
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(run.console.out, fatal("Missing Filename!"));
    // Options do not count as file names. mat.txt does not exist yet, so this message also shows
    // that the input name is asked for before the materials are loaded.
    run({"-l", "-mmat.txt"});
    EXPECT_EQ(run.console.out, fatal("Missing Filename!"));

    // A missing input is reported before the output name is looked at.
    run({"missing.dxf"});
    EXPECT_EQ(run.console.out, fatal("Error Opening File!"));
    run.files.files["in.dxf"] = kQuad;
    // The file has content but cannot be read; the user sees the same message as for a missing
    // one.
    run.files.unreadable.insert("locked.dxf");
    run.files.files["locked.dxf"] = kQuad;
    run({"locked.dxf", "out.inc"});
    EXPECT_EQ(run.console.out, fatal("Error Opening File!"));

    // The materials file is loaded before the output name is missing.
    run({"in.dxf", "-mnone.txt"});
    EXPECT_EQ(run.console.out, fatal("Error Loading Materials File!"));
    // With a list that loads, the same command line gets one step further, to the missing output
    // name.
    run.files.files["mat.txt"] = "WALL 1,shade\n";
    run({"in.dxf", "-mmat.txt"});
    EXPECT_EQ(run.console.out, fatal("Missing Filename!"));

    run.files.uncreatable.insert("out.inc");
    run({"in.dxf", "out.inc"});
    EXPECT_EQ(run.console.out, fatal("Error Creating File!"));
    EXPECT_EQ(run.files.files.count("out.inc"), 0u);
}

TEST(RunConverter, SuccessfulRunConsole) {
    Runner run;
    // Two whole drawings, one after the other: reading goes on past the end of the first. Their
    // eight corners join to 4 points because equal corners share a number, but equal surfaces are
    // both kept, giving 2, and the layer is listed once.
    run.files.files["in.dxf"] = kQuad + kQuad;
    EXPECT_EQ(run({"in.dxf", "out.inc"}), 0);
    EXPECT_EQ(run.console.out, std::string(kBanner) +
                                   "WALL\r\n"
                                   "\r\nConversion Complete.\r\n  Points: 4   Surfaces: 2\r\n\r\n"
                                   "Sorting...\r\n"
                                   "Writing...\r\n"
                                   "Done.\r\n");
    EXPECT_EQ(run.console.err, "");
    // Pins only how the file begins; the tests of options and materials look at the points and
    // surfaces.
    EXPECT_EQ(run.files.files["out.inc"].substr(0, 12), ";FACETOR Con");

    run({"in.dxf", "out.inc", "-b"});
    EXPECT_EQ(run.console.out.find("Sorting"), std::string::npos);
    run({"in.dxf", "out.inc", "-b", "-i"});  // -i keeps the ordering on
    EXPECT_NE(run.console.out.find("Sorting"), std::string::npos);
}

// The search for surfaces fails only after the banner, yet the output must not have been touched
// by then: an old file keeps its text and a new name does not appear.
TEST(RunConverter, NothingFound) {
    Runner run;
    run.files.files["empty.dxf"] = drawing("");
    run.files.files["out.inc"] = "old";
    EXPECT_EQ(run({"empty.dxf", "out.inc"}), 1);
    EXPECT_EQ(run.console.out, kBanner + fatal("Error:No 3DFACEs or PFACEs Found in DXF!"));
    EXPECT_EQ(run.files.files["out.inc"], "old");  // an existing output is kept intact

    // The numbers after the name count points and faces, both 0 here.
    run.files.files["empty.plg"] = "x 0 0";
    run({"empty.plg", "new.inc"});
    EXPECT_EQ(run.console.out, kBanner + fatal("Error:Nothing to do in .PLG!"));
    EXPECT_EQ(run.files.files.count("new.inc"), 0u);
}

TEST(RunConverter, ReaderChosenByTheInputName) {
    Runner run;
    // Three points, one face, the nine coordinates, then the face: colour 7, three corners, points
    // 0 1 2. The colour serves as the layer name, so a line with 7 on the console proves that the
    // .PLG reader ran.
    const std::string plg = "tri 3 1 1 0 0 0 1 0 0 0 1 7 3 0 1 2";
    // Case does not matter, letters after .plg are allowed, and dots in directory names are passed
    // over.
    for (const char* name : {"CUBE.PLG", "cube.Plg", "ABCDEFGH.PLG", "cube.plgx", "dir.d/cube.plg", "./cube.plg"}) {
        run.files.files[name] = plg;
        EXPECT_EQ(run({name, "out.inc"}), 0) << name;
        EXPECT_NE(run.console.out.find("\r\n7\r\n"), std::string::npos) << name;
    }
    // The first dot of the file name decides, so cube.dxf.plg is read as DXF. The same text then
    // holds no face, and the run fails.
    for (const char* name : {"CUBE.DXF", "CUBE", "CUBE.PL", "cube.dxf.plg"}) {
        run.files.files[name] = plg;
        EXPECT_EQ(run({name, "out.inc"}), 1) << name;
        EXPECT_NE(run.console.out.find("No 3DFACEs"), std::string::npos) << name;
    }
}

TEST(RunConverter, OptionsReachTheModel) {
    Runner run;
    run.files.files["in.dxf"] = drawing(faceEntity("0", {{{"1", "2", "3"}, {"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}}));
    // Gives the coordinates of point 1 as written. They end right before the label: three fields
    // of six characters and two commas make 20. If the label is missing, substr throws and the
    // test fails.
    const auto firstPoint = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"in.dxf", "out.inc"});
        run(options);
        const std::string& file = run.files.files["out.inc"];
        const auto at = file.find("  ; point 1");
        return file.substr(at - 20, 20);
    };
    // The corner (1, 2, 3) comes out as (1, -3, 2): the height z becomes a negated y, since y
    // points down in the output, and y becomes z.
    EXPECT_EQ(firstPoint({}), "     1,    -3,     2");
    EXPECT_EQ(firstPoint({"-S2"}), "     1,    -3,     2");  // value letters are lower case only
    EXPECT_EQ(firstPoint({"-s2"}), "     2,    -6,     4");
    EXPECT_EQ(firstPoint({"-u-5"}), "     1,    -3,     2");  // no sign is read
    EXPECT_EQ(firstPoint({"-x-5"}), "    -4,    -3,     2");
    // /q turns -3 into 3 and -v1 then adds 1, giving 4; shifting first would give 2. An option may
    // begin with a slash too.
    EXPECT_EQ(firstPoint({"-u5", "-v1", "-w2", "/q"}), "     6,     4,     4");
    // These shifts are in the drawing's axes: z 3 + 1.5 = 4.5 is written as -5, and y 2 - 0.5 =
    // 1.5 as 2, so halves round away from zero.
    EXPECT_EQ(firstPoint({"-z1.5", "-y-.5"}), "     1,    -5,     2");
}

TEST(RunConverter, MaterialsAndSelectiveLayers) {
    Runner run;
    // ROOF shares no corner with WALL, so if it were converted its first corner would be point 5.
    run.files.files["in.dxf"] = kQuad + drawing(faceEntity("ROOF", {{{"5", "0", "0"}, {"6", "0", "0"}, {"6", "0", "1"}, {"5", "0", "1"}}}));
    run.files.files["mat.txt"] = "WALL 7,shade,2,colour,1\n";
    EXPECT_EQ(run({"in.dxf", "out.inc", "-mmat.txt", "-L"}), 0);
    const std::string& file = run.files.files["out.inc"];
    // The text after the layer name is copied as it stands; then come the points, the first one
    // again to close the outline, and the normal, zero without -n.
    EXPECT_NE(file.find("dw 7,shade,2,colour,1,1,2,3,4,1,0,0,0\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("point 5"), std::string::npos);
    // Layers left out by the selection are still listed.
    EXPECT_NE(run.console.out.find("WALL\r\nROOF\r\n"), std::string::npos);

    run.files.files["empty.txt"] = "";
    EXPECT_EQ(run({"in.dxf", "out.inc", "-mempty.txt", "-l"}), 1);  // an empty list is no list
}

TEST(RunConverter, CapacityErrorsLeaveNoOutput) {
    Runner run;
    std::string entities;
    // A strip of quads in which neighbours share two corners. 1001 quads have 4004 edges, above
    // the 4,000 that --info gives as the limit, while their 2004 points and 1001 surfaces stay
    // below the limits for those.
    for (int i = 0; i < 1001; ++i) {
        const std::string a = std::to_string(i + 1), b = std::to_string(i + 2);
        entities += faceEntity("0", {{{a, "1", "0"}, {b, "1", "0"}, {b, "1", "1"}, {a, "1", "1"}}});
    }
    run.files.files["big.dxf"] = drawing(entities);
    EXPECT_EQ(run({"big.dxf", "out.inc"}), 1);
    EXPECT_EQ(run.console.out, std::string(kBanner) + "0\r\n" + fatal("Error:Too Many Surfaces in File!"));
    EXPECT_EQ(run.files.files.count("out.inc"), 0u);
}

TEST(RunConverter, WriteFailureIsReported) {
    Runner run;
    run.files.files["in.dxf"] = kQuad;
    // The file can be created but not written, so the failure comes after "Writing..." and must
    // keep "Done." from being printed.
    run.files.full.insert("full.inc");
    EXPECT_EQ(run({"in.dxf", "full.inc"}), 1);
    const std::string& out = run.console.out;
    EXPECT_NE(out.find("Writing...\r\n" + fatal("Error Writing File!")), std::string::npos);
    EXPECT_EQ(out.find("Done."), std::string::npos);
}

TEST(RunConverter, WrappedCoordinatesAreReportedOnStandardError) {
    Runner run;
    run.files.files["in.dxf"] = kQuad;
    // Two of the four points have x = 2, and 2 * 20000 = 40000 exceeds 32767; 20000 itself still
    // fits. The run succeeds, and the warning stays off the console's normal output.
    EXPECT_EQ(run({"in.dxf", "out.inc", "-s20000"}), 0);
    EXPECT_EQ(run.console.err, "Warning: 2 coordinates did not fit in 16 bits and were wrapped.\n");
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

TEST(RunConverter, ReaderErrorsLeaveNoOutput) {
    Runner run;
    // One point and one face of two corners, the second naming point 1 where only point 0 exists.
    // The layer 5 is listed before the face is refused.
    run.files.files["bad.plg"] = "x 1 1 1 1 1 5 2 0 1";
    EXPECT_EQ(run({"bad.plg", "out.inc"}), 1);
    EXPECT_EQ(run.console.out, std::string(kBanner) + "5\r\n" + fatal("Error:Bad .PLG File!"));
    // Flag 64 marks a polyface mesh and 71 announces three vertices, but the text ends before
    // them.
    run.files.files["mesh.dxf"] = " 0\nPOLYLINE\n 8\nM\n 70\n64\n 71\n3\n";
    EXPECT_EQ(run({"mesh.dxf", "out.inc"}), 1);
    EXPECT_EQ(run.console.out, std::string(kBanner) + "M\r\n" + fatal("Dont Know How To Handle Parts Of This DXF!"));
    EXPECT_EQ(run.files.files.count("out.inc"), 0u);
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

// A macro because the rows below join it to the literals before it at compile time, which a
// constant could not do.
#define kNoReducer "facetor: -r needs meshoptimizer, which this facetor is built without; the model is read as it is\n"

// A command line probably not meant as written: one line on standard error,
// and the run exactly as the same reading without the mistake gives it.
TEST(OptionWarnings, OneLineEachAndTheRunUnchanged) {
    const std::string quad = drawing(faceEntity("WALL", {{{"1", "0", "0"}, {"2", "0", "0"}, {"2", "0", "1"}, {"1", "0", "1"}}}));
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> equivalent;  // the same run, written as meant
        const char* warning;
    } cases[] = {
        {{"-m", "m.txt"}, {}, "facetor: -m has no value, so it is not used; the value follows the letter directly, as in -mcube.mat\n"
                              "facetor: 'm.txt' is a third file name; only the input and the output are read, and it is ignored\n"},
        {{"-s"}, {}, "facetor: -s has no value, so it is not used; the value follows the letter directly, as in -s2\n"},
        {{"-k"}, {}, "facetor: -k is not an option of facetor; it is ignored (facetor --help lists them)\n"},
        {{"extra.dxf"}, {}, "facetor: 'extra.dxf' is a third file name; only the input and the output are read, and it is ignored\n"},
        {{"-s1e1"}, {"-s441"}, "facetor: -s1e1 is not a plain decimal number; it is read as -s441 (write numbers as 2, -1.5 or .25)\n"},
        // Every byte from '0' up counts as a digit: 2x is 61.
        {{"-s2x"}, {"-s61"}, "facetor: -s2x is not a plain decimal number; it is read as -s61 (write numbers as 2, -1.5 or .25)\n"},
        {{"-u-5"}, {}, "facetor: -u-5 is not a whole number without a sign; it is read as -u0\n"},
        {{"-s0"}, {"-s0"}, "facetor: -s0 scales every point to the origin\n"},
        {{"-s100000"}, {"-s100000"},
         "facetor: -s100000 is 0 in the 16.16 numbers of the default reading, which then scales every point to the origin; "
         "-g and mesh files take it whole\n"},
        // -r's number, or none: -r1x would reduce a model to almost nothing.
        // (These runs have no simplifier, and say so after.)
        {{"-r1x"}, {"-r51"}, "facetor: -r1x is not a whole number without a sign; it is read as -r51\n" kNoReducer},
        {{"-r-5"}, {"-r"}, "facetor: -r-5 is not a whole number without a sign; it is read as -r, which sets no number\n" kNoReducer},
        {{"-r0"}, {"-r"}, "facetor: -r0 is read as -r, which sets no number\n" kNoReducer},
        {{"-s2", "-mm.txt", "-l", "-N", "/b"}, {"-s2", "-mm.txt", "-l", "-N", "/b"}, ""},  // nothing to say
    };
    // The warning must be the whole of standard error, so an empty one demands silence. Status and
    // console are compared between the two runs, not with fixed values, so a row also holds where
    // both runs fail.
    for (const auto& row : cases) {
        // Separate file systems, so the output of one run cannot stand in for that of the other.
        Runner mistaken, meant;
        for (Runner* runner : {&mistaken, &meant}) runner->files.files = {{"in.dxf", quad}, {"m.txt", "WALL 1,shade,2\n"}};
        std::vector<std::string> arguments = {"in.dxf", "out.inc"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        std::vector<std::string> meantArguments = {"in.dxf", "out.inc"};
        meantArguments.insert(meantArguments.end(), row.equivalent.begin(), row.equivalent.end());
        mistaken(arguments);
        meant(meantArguments);
        const std::string line = row.options.front();
        EXPECT_EQ(mistaken.console.err, row.warning) << line;
        EXPECT_EQ(mistaken.status, meant.status) << line;
        EXPECT_EQ(mistaken.console.out, meant.console.out) << line;
        EXPECT_EQ(mistaken.files.files["out.inc"].substr(0, 300), meant.files.files["out.inc"].substr(0, 300)) << line;
    }
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

// The label is h and the object name, filled up to eleven characters; a longer name gets one
// space. By default the name is the first seven characters of the output name, so house-walls
// gives house-w, while -o takes it whole.
TEST(ObjectNames, LabelsThatAnAssemblerReadsAndOptionO) {
    const std::string quad = drawing(faceEntity("WALL", {{{"1", "0", "0"}, {"2", "0", "0"}, {"2", "0", "1"}, {"1", "0", "1"}}}));
    const struct {
        // The output name must stay second: the loop finds the written file by it.
        std::vector<std::string> arguments;
        const char* header;  // the first label line
        const char* warning;
    } cases[] = {
        {{"in.dxf", "cube.inc"}, "hcube      dd -1", ""},
        {{"in.dxf", "house-walls.inc"}, "hhouse-w   dd -1",
         "facetor: the object name 'house-w' is not an assembler label (a letter or _ first, then letters, digits and _); "
         "name it with -o, as in -ocube\n"},
        {{"in.dxf", "teapot_big.inc"}, "hteapot_   dd -1",
         "facetor: the object name is cut to 'teapot_' (the output name's first seven characters); -o names it whole\n"},
        {{"in.dxf", "house-walls.inc", "-ohouse_walls"}, "hhouse_walls dd -1", ""},
        {{"in.dxf", "x.inc", "-oship"}, "hship      dd -1", ""},
        {{"in.dxf", "x.inc", "-o2d"}, "h2d        dd -1",
         "facetor: the object name '2d' is not an assembler label (a letter or _ first, then letters, digits and _); "
         "name it with -o, as in -ocube\n"},
    };
    for (const auto& row : cases) {
        Runner run;
        run.files.files = {{"in.dxf", quad}};
        EXPECT_EQ(run(row.arguments), 0);
        const std::string& file = run.files.files[row.arguments[1]];
        // The line ends on both sides make this match a whole line, so blanks after the label line
        // would fail.
        EXPECT_NE(file.find(std::string("\r\n") + row.header + "\r\n"), std::string::npos) << file.substr(0, 200);
        EXPECT_EQ(run.console.err, row.warning) << row.arguments[1];
    }
}

}  // namespace
}  // namespace facetor

namespace facetor {
namespace {

TEST(Info, DescribesTheInputAndWritesNothing) {
    Runner run;
    // ROOF repeats its last corner, which makes it a triangle: 4 + 3 = 7 edges. Two of its corners
    // are WALL's, so it adds one point to four.
    run.files.files = {{"two.dxf", drawing(faceEntity("WALL", {{{"1", "0", "0"}, {"2", "0", "0"}, {"2", "0", "1"}, {"1", "0", "1"}}}) +
                                           faceEntity("ROOF", {{{"1", "0", "1"}, {"2", "0", "1"}, {"1.5", "0.5", "2"}, {"1.5", "0.5", "2"}}}))}};
    // -s2 does not change the size, which is in the file's units, nor the proposed scale: 1000 / 2
    // = 500.
    EXPECT_EQ(run({"--info", "two.dxf", "-s2"}), 0);
    EXPECT_EQ(run.console.out,
              "two.dxf: DXF drawing, the default reading\n"
              "entities: SECTION 1, 3DFACE 2, ENDSEC 1, EOF 1\n"
              "layers (surfaces): WALL 1, ROOF 1\n"
              "size in the file's units: x 1 to 2, y 0 to 0.5, z 0 to 2; largest extent 2\n"
              "the conversion needs 5 of 2,999 points, 2 of 3,000 surfaces, 7 of 4,000 edges: it fits\n"
              "-f1000 makes the largest extent 1000 output units: -s500\n");
    EXPECT_EQ(run.console.err, "");
    EXPECT_EQ(run.files.files.size(), 1u);  // nothing written
    EXPECT_EQ(run({"--info", "none.dxf"}), 1);
}

// A model less than a unit across: at scale 1 the grid joins all its
// corners. -f sizes it from the model as read, --info describes it, and
// without either the grid's joining is said.
TEST(Fitting, AModelSmallerThanAUnitIsSizedFromItsReading) {
    const std::string tiny = drawing(faceEntity("WING", {{{"0", "0", "0"}, {"0.4", "0", "0"}, {"0", "0.3", "0"}, {"0", "0.3", "0"}}}) +
                                     faceEntity("TAIL", {{{"0", "0", "0.01"}, {"0.02", "0", "0.01"}, {"0", "0.02", "0.01"}, {"0", "0.02", "0.01"}}}));
    Runner run;
    run.files.files = {{"tiny.dxf", tiny}};
    // The default reading and -g must give the same lines. The empty entry stands for no option
    // and is not passed on.
    for (const char* reading : {"", "-g"}) {
        std::vector<std::string> fitted = {"tiny.dxf", "tiny.inc", "-f1000"};
        if (*reading != 0) fitted.emplace_back(reading);
        ASSERT_EQ(run(fitted), 0) << reading << run.console.out;
        EXPECT_EQ(run.console.err, "") << reading;
        const std::string& object = run.files.files["tiny.inc"];
        // The largest extent is 0.4, so -f1000 scales by 2500 and the corner at x = 0.4 lands on
        // 1000.
        EXPECT_NE(object.find("   1000,     0,     0  ; point"), std::string::npos) << object;
        // TAIL begins at point 3 because the origin, a corner of WING, takes no number from the
        // list: WING's other two corners are 1 and 2.
        EXPECT_NE(object.find("\r\n           dw 0,shade,0,colour,0,3,4,5,3,0,0,0\r\n"), std::string::npos) << object;

        std::vector<std::string> plain = {"tiny.dxf", "plain.inc"};
        if (*reading != 0) plain.emplace_back(reading);
        // Joined corners are only a warning; the file is still written and the status stays 0.
        EXPECT_EQ(run(plain), 0) << reading;
        EXPECT_EQ(run.console.err, "facetor: at this scale the whole-number grid joins corners of 2 of 2 faces; "
                                   "-f (say -f1000) sizes the model so that they stay apart\n")
            << reading;
    }
    // Without -f the needs are counted at scale 1, where all corners round to the origin, hence 0
    // points. The top of z reads 0.01001 because the default reading holds numbers in steps of
    // 1/65536, and 656 steps are 0.01001.
    EXPECT_EQ(run({"--info", "tiny.dxf"}), 0);
    EXPECT_EQ(run.console.out,
              "tiny.dxf: DXF drawing, the default reading\n"
              "entities: SECTION 1, 3DFACE 2, ENDSEC 1, EOF 1\n"
              "layers (surfaces): WING 1, TAIL 1\n"
              "size in the file's units: x 0 to 0.4, y 0 to 0.3, z 0 to 0.01001; largest extent 0.4\n"
              "the conversion needs 0 of 2,999 points, 2 of 3,000 surfaces, 2 of 4,000 edges: it fits\n"
              "-f1000 makes the largest extent 1000 output units: -s2500\n");
}

}  // namespace
}  // namespace facetor
