// Inputs that only -g reads: the default reading fails as it always has,
// and standard error says why and that -g reads them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace facetor::testing {
namespace {

TEST(Hints, APlgFileWithCommentsNamesG) {
    TemporaryDirectory run;
    // Apart from its first line this is a whole model: "3 1" announces three points and one
    // polygon, whose line lists 3 corners, points 0, 1 and 2. The comment alone therefore
    // separates the two runs below.
    writeFile(run / "wedge.plg", "# a comment line, as modelling tools write them\n3 1\n0 0 0\n10 0 0\n0 10 0\n0x11 3 0 1 2\n");
    const ProgramResult plain = runProgram(FACETOR_BINARY, {"wedge.plg", "out.inc"}, run.path());
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.out.find("\r\nError:Bad .PLG File!\r\n"), std::string::npos) << plain.out;
    // Compared whole, unlike the console text above, so an extra line on standard error fails the
    // test too.
    EXPECT_EQ(plain.err, "facetor: 'wedge.plg' has comments ('#' or ';'), which only -g reads; convert it with -g\n");
    const ProgramResult withG = runProgram(FACETOR_BINARY, {"wedge.plg", "out.inc", "-g"}, run.path());
    EXPECT_EQ(withG.status, 0) << withG.out;
    // A bad PLG file without comments gets no such line.
    writeFile(run / "bad.plg", "3 1\n0 0 0\n");
    // The counts promise three points and a polygon but one point follows, so the file is bad for
    // a reason that -g does not cure.
    EXPECT_EQ(runProgram(FACETOR_BINARY, {"bad.plg", "out.inc"}, run.path()).err, "");
}

TEST(Hints, ADrawingOfSolidsOnlySaysWhyInTheDefaultReading) {
    TemporaryDirectory run;
    writeFile(run / "solid.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DSOLID\r\n  8\r\nWALLS\r\n  1\r\nACIS DATA\r\n"
                                 "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    // The count is 1 because the drawing's single entity is a 3DSOLID.
    const std::string solids = "facetor: 1 solids, regions or surfaces (3DSOLID, BODY, REGION, SURFACE) were left out: "
                               "DXF keeps them without a mesh; the CAD program can turn them into meshes first (polyface "
                               "meshes or MESH entities)\n";
    // The first element names its type so that the braced list can be deduced; {"-g"} then
    // converts to it. Both readings must fail alike.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-g"}}) {
        std::vector<std::string> arguments = {"solid.dxf", "out.inc"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramResult result = runProgram(FACETOR_BINARY, arguments, run.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find("\r\nError:No 3DFACEs or PFACEs Found in DXF!\r\n"), std::string::npos) << result.out;
        // A failure prints 0 for the default reading and 1 for -g.
        EXPECT_EQ(result.err, solids) << options.size();
    }
}

}  // namespace
}  // namespace facetor::testing
